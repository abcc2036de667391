// Program entry: the command line, then the editor on the real window.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DefaultWorld.h"
#include "app/MergeCommands.h"
#include "app/Program.h"
#include "platform/Folders.h"
#include "platform/ProgramStart.h"
#include "platform/SdlPlatform.h"

#ifndef BW_VERSION
#define BW_VERSION "unknown"
#endif

int main(int argc, char** argv) try {
    bw::CommandLine line = bw::ParseCommandLine(bw::StartProcess(argc, argv));
    // The launcher's way in: with no folder named, the author's own world,
    // made from the demo the first time (only the editor makes it; the
    // checker and the graph read it as it is).
    std::string startMessage;
    if (line.defaultWorld && !line.folderGiven &&
        (line.action == bw::CommandLine::Action::Check || line.action == bw::CommandLine::Action::Graph)) {
        const std::string home = bw::UserDataHome();
        if (home.empty()) {
            std::cerr << "brasswhirl: " << bw::kNoDataHome << "\n";
            return 2;
        }
        line.folder = home + "/" + bw::kDefaultWorldPlace;
    } else if (line.defaultWorld && !line.folderGiven && line.action == bw::CommandLine::Action::Edit) {
        const bw::DefaultWorld world =
            bw::PrepareDefaultWorld(bw::UserDataHome(), bw::FindArtFolder() + "/demo/gametext.dat", bw::SystemFiles());
        if (!world.ready) {
            std::cerr << "brasswhirl: " << world.error << "\n";
            return 2;
        }
        line.folder = world.folder;
        if (world.seeded) {
            startMessage = bw::kDefaultWorldMade;
            std::cerr << "brasswhirl: made " << world.folder << "/gametext.dat from the demo world\n";
        }
    }
    switch (line.action) {
        case bw::CommandLine::Action::Wrong:
            std::cerr << "brasswhirl: " << line.error << "\n" << bw::UsageText();
            return 2;
        case bw::CommandLine::Action::Help:
            std::cout << bw::UsageText();
            return 0;
        case bw::CommandLine::Action::Version:
            std::cout << "brasswhirl " << BW_VERSION << "\n";
            return 0;
        case bw::CommandLine::Action::Check:
            return bw::RunWorldCheck(line.folder, std::cout, std::cerr);
        case bw::CommandLine::Action::Graph:
            return bw::RunWorldGraph(line.folder, line.graphOut, std::cout, std::cerr, line.graphServer);
        case bw::CommandLine::Action::Merge:
            return bw::RunWorldMerge(line.rest, std::cout, std::cerr);
        case bw::CommandLine::Action::Diff:
            return bw::RunWorldDiff(line.rest, std::cout, std::cerr);
        case bw::CommandLine::Action::Edit:
            break;
    }
    // The editor works in the current folder, as it always has: entering
    // the world folder first is all a named folder needs.
    if (!bw::EnterWorldFolder(line.folder, std::cerr)) {
        std::cerr << bw::UsageText();
        return 2;
    }

    std::unique_ptr<bw::Platform> platform;
    try {
        platform = bw::CreateSdlPlatform();
    } catch (const std::exception& e) {
        // No window to show it in: the message goes to stderr only.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    try {
        return bw::RunEditor(*platform, startMessage);
    } catch (const std::exception& e) {
        // Not one of the runtime's failures: a fault of the editor itself.
        // Still end with a message and a failure status, never an abort.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
} catch (const std::exception& e) {
    // Nothing escapes as an abort: the command line's own work (the check,
    // the usage) failing is a message and exit 2.
    std::fprintf(stderr, "brasswhirl: %s\n", e.what());
    return 2;
}
