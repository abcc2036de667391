#include "app/CommandLine.h"

#include <exception>

#include "catalogue/WorldCheck.h"
#include "platform/Files.h"
#include "platform/Folders.h"

namespace bw {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool check = false, help = false, version = false, folderGiven = false, optionsOver = false;
    for (const std::string& arg : args) {
        if (!optionsOver && arg == "--") {
            optionsOver = true;
        } else if (!optionsOver && (arg == "--help" || arg == "-h")) {
            help = true;
        } else if (!optionsOver && arg == "--version") {
            version = true;
        } else if (!optionsOver && arg == "--check") {
            check = true;
        } else if (!optionsOver && arg.size() > 1 && arg[0] == '-') {
            return {CommandLine::Action::Wrong, ".", "unknown option '" + arg + "'"};
        } else if (folderGiven) {
            return {CommandLine::Action::Wrong, ".", "one world folder only ('" + line.folder + "', then '" + arg + "')"};
        } else {
            line.folder = arg;
            folderGiven = true;
        }
    }
    if (help) line.action = CommandLine::Action::Help;
    else if (version) line.action = CommandLine::Action::Version;
    else if (check) line.action = CommandLine::Action::Check;
    return line;
}

std::string UsageText() {
    return "usage: brasswhirl [WORLD-FOLDER]          edit the world in WORLD-FOLDER (default: the current folder)\n"
           "       brasswhirl --check [WORLD-FOLDER]  report what the editor would misread in its gametext.dat\n"
           "       brasswhirl --help | --version\n";
}

bool EnterWorldFolder(const std::string& folder, std::ostream& err) {
    std::string why;
    if (EnterFolder(folder, why)) return true;
    err << "brasswhirl: world folder '" << folder << "': " << why << "\n";
    return false;
}

int RunWorldCheck(const std::string& folder, std::ostream& out, std::ostream& err) {
    if (!EnterWorldFolder(folder, err)) return 2;
    const std::string name = "gametext.dat";
    const std::string shown = folder == "." ? name : folder + "/" + name;
    WorldCheck check;
    try {
        // Each finding goes out as it is found: the report of a file of
        // millions of lines is never held whole.
        check = CheckWorldFile(SystemFiles(), name,
                               [&](const WorldFinding& finding) { out << FormatFinding(name, finding) << "\n"; });
    } catch (const std::exception& e) {
        // Out of memory, or a fault of the checker's own: still a message and exit 2.
        err << "brasswhirl: cannot check " << shown << ": " << e.what() << "\n";
        return 2;
    }
    if (!check.readable) {
        err << "brasswhirl: cannot read " << shown << ": " << check.error << "\n";
        return 2;
    }
    out << name << ": " << FindingCount(check.count) << "\n";
    return check.count == 0 ? 0 : 1;
}

}  // namespace bw
