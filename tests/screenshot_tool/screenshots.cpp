// Renders every screen of a world with the headless backend, one PNG each,
// for the README. Each screen is reached from a fresh start by clicks and
// keys, exactly as an author would get there.
//
//   brasswhirl_screenshots GAMETEXT ASSET-FOLDER OUT-FOLDER [SCALE]
//
// The world is copied into a temporary folder first: the demo file itself
// is never written.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "core/Editor.h"
#include "app/EventLoop.h"
#include "app/Program.h"
#include "platform/Fatal.h"
#include "platform/Headless.h"
#include "platform/IndexedPng.h"
#include "platform/Keyboard.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace {

// Row r of a list or of the module editor, as MouseY at its middle.
int RowY(int r) { return 8 * r + 17 + 4; }

// The name serves as the PNG's file stem and as the prefix of error messages, so it must be unique
// and fit for a file name. The script only queues input: it runs before the editor starts and
// cannot look at what the editor shows.
struct Screen {
    const char* name;
    const char* what;
    std::function<void(bw::HeadlessPlatform&)> script;
};

// Every entry starts from the directory screen, so the deeper ones repeat the way in: the first
// click on row 1 (y = 8 + 17 + 4 = 29) opens a server's module list, the second a module in the
// editor.
const Screen kScreens[] = {
    {"directory", "the server directory", [](bw::HeadlessPlatform&) {}},
    {"module-list", "a server's module list", [](bw::HeadlessPlatform& p) { p.QueueClick(158, RowY(1)); }},
    {"new-server", "the map for a new server", [](bw::HeadlessPlatform& p) { p.QueueClick(56, 184); }},
    {"new-server-name", "naming the new server",
     [](bw::HeadlessPlatform& p) {
         p.QueueClick(56, 184);
         p.QueueClick(150, 70);
         p.QueueText("Foundry Annex");
     }},
    {"new-module", "the label prompt of a new module",
     [](bw::HeadlessPlatform& p) {
         p.QueueClick(158, RowY(1));
         p.QueueClick(66, 184);
         p.QueueText("gr05");
     }},
    {"module-editor", "the module editor",
     [](bw::HeadlessPlatform& p) {
         p.QueueClick(158, RowY(1));
         p.QueueClick(158, RowY(1));
     }},
    {"tool-strip", "a selected line: tool strip and template palette",
     [](bw::HeadlessPlatform& p) {
         p.QueueClick(158, RowY(1));
         p.QueueClick(158, RowY(1));
         p.QueueClick(158, RowY(7));
         for (int i = 0; i < 28; ++i) p.QueueClick(301, 184);
     }},
    {"line-edit", "typing a line by hand",
     [](bw::HeadlessPlatform& p) {
         p.QueueClick(158, RowY(1));
         p.QueueClick(158, RowY(1));
         p.QueueClick(158, RowY(3));
         p.QueueClick(22, 193);
         p.QueueText(" - KEEP OUT");
     }},
    {"template-list", "every template at a glance (Ctrl+T on a selected line)",
     [](bw::HeadlessPlatform& p) {
         p.QueueClick(158, RowY(1));
         p.QueueClick(158, RowY(1));
         p.QueueClick(158, RowY(3));
         p.QueueKey(bw::CtrlKeyBytes('T', false));
     }},
    {"edit-header", "EDIT: the label, held and selected",
     [](bw::HeadlessPlatform& p) {
         p.QueueClick(158, RowY(1));
         p.QueueClick(158, RowY(1));
         p.QueueClick(258, 5);
     }},
    {"go-to-line", "Ctrl+L: the line to open",
     [](bw::HeadlessPlatform& p) {
         p.QueueClick(158, RowY(1));
         p.QueueClick(158, RowY(1));
         p.QueueKey(bw::CtrlKeyBytes('L', false));
         p.QueueText("4");
     }},
    {"label-list", "a link field: the world's labels, narrowed by what is typed",
     [](bw::HeadlessPlatform& p) {
         p.QueueClick(158, RowY(1));
         p.QueueClick(158, RowY(1));
         p.QueueClick(158, RowY(9));
         p.QueueClick(301, 184);  // ">": the first template, "(GO):goto"
         p.QueueClick(150, 184);  // into the line field
         p.QueueText("G");
     }},
    {"hover-help", "the pointer resting on a tool icon: what it does",
     [](bw::HeadlessPlatform& p) {
         p.QueueClick(158, RowY(1));
         p.QueueClick(158, RowY(1));
         p.QueueClick(158, RowY(3));
         // x is passed as 86, twice column 43, while y is the plain row 194.
         p.QueuePointer((42 + 1) * 2, 193 + 1, 0);  // over ERASE LINE, no press
         p.QueueIdleFrames(1);
     }},
    {"problems-list", "F8: what the world check finds",
     [](bw::HeadlessPlatform& p) { p.QueueKey(bw::HeadlessPlatform::ExtendedKey(66)); }},
};

// Makes one picture and returns false on a failure it has reported or when no temporary folder can
// be made. It changes the working directory of the whole process, so calls must not overlap, and
// the paths handed in must be absolute.
bool Render(const Screen& screen, const fs::path& gametext, const std::string& assets, const fs::path& out,
            int scale) {
    // mkdtemp overwrites the six X in place, so it needs a writable string, and the path may be
    // read from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "brasswhirl-shots-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    fs::path world = pattern;
    fs::copy_file(gametext, world / "gametext.dat");
    fs::path previous = fs::current_path();
    // StartUp is given no world path; the current folder is what leads the editor to the copy, so
    // this has to come first.
    fs::current_path(world);

    bool ok = true;
    {
        // The inner scope destroys the editor, then the platform it refers to, before the folder
        // is left and deleted.
        bw::HeadlessPlatform platform;
        platform.SetArtFallback(assets);
        bw::Editor ed(platform);
        screen.script(platform);
        try {
            bw::StartUp(ed);
            bw::OuterLoopHead(ed);
            // No condition ends this loop. It is left only by an exception, normally
            // ScriptExhausted once the queued input is used up.
            for (;;) {
                bw::EventLoop(ed);
                bw::OuterLoopHead(ed);
            }
        } catch (const bw::ScriptExhausted&) {
            // The editor waits for the next click or key: the screen is ready.
        } catch (const bw::FatalError& e) {
            std::fprintf(stderr, "%s: the editor stopped with \"%s\" %s\n", screen.name, e.what(), e.detail.c_str());
            ok = false;
        } catch (const bw::ProgramExit&) {
            std::fprintf(stderr, "%s: the editor ended\n", screen.name);
            ok = false;
        }
        fs::path png = out / (std::string(screen.name) + ".png");
        std::string error;
        // The screen belongs to the platform, so it is written out while that still exists, and
        // only if the editor ended up waiting for input.
        if (ok && !bw::WriteIndexedPng(png.string(), {platform.Screen(), bw::kScreenWidth, bw::kScreenHeight},
                                       {scale, -1}, error)) {
            std::fprintf(stderr, "%s: cannot write %s: %s\n", screen.name, png.c_str(), error.c_str());
            ok = false;
        }
        if (ok) std::printf("%s: %s\n", png.c_str(), screen.what);
    }
    // Step out of the folder before deleting it; the next call also takes its own starting folder
    // from here.
    fs::current_path(previous);
    std::error_code ignored;
    // With an error code this overload reports failure instead of throwing, so a leftover folder
    // does not spoil a finished picture.
    fs::remove_all(world, ignored);
    return ok;
}

}  // namespace

// Exits with 0 when every picture was written, 1 when one or more failed and 2 on missing
// arguments.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s GAMETEXT ASSET-FOLDER OUT-FOLDER [SCALE]\n", argv[0]);
        return 2;
    }
    // Resolved now, because Render changes the working directory and relative paths would then
    // point into the temporary folder.
    fs::path gametext = fs::absolute(argv[1]);
    std::string assets = fs::absolute(argv[2]).string();
    fs::path out = fs::absolute(argv[3]);
    int scale = argc > 4 ? std::atoi(argv[4]) : 2;
    fs::create_directories(out);
    bool ok = true;
    // Render stands left of && so that it runs even after a failure; the other way round, the
    // first failed screen would skip all later ones.
    for (const Screen& screen : kScreens) ok = Render(screen, gametext, assets, out, scale) && ok;
    return ok ? 0 : 1;
}
