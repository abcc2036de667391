#include "app/CommandLine.h"

#include "catalogue/WorldCheck.h"
#include "platform/Files.h"
#include "platform/Folders.h"

namespace bw {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool check = false, help = false, version = false, optionsOver = false;
    for (const std::string& arg : args) {
        if (!optionsOver && arg == "--") {
            optionsOver = true;
        } else if (!optionsOver && (arg == "--help" || arg == "-h")) {
            help = true;
        } else if (!optionsOver && arg == "--version") {
            version = true;
        } else if (!optionsOver && arg == "--check") {
            check = true;
        } else if (!optionsOver && arg == "--default-world") {
            line.defaultWorld = true;
        } else if (!optionsOver && arg.size() > 1 && arg[0] == '-') {
            return {CommandLine::Action::Wrong, ".", "unknown option '" + arg + "'"};
        } else if (line.folderGiven) {
            return {CommandLine::Action::Wrong, ".", "one world folder only ('" + line.folder + "', then '" + arg + "')"};
        } else {
            line.folder = arg;
            line.folderGiven = true;
        }
    }
    if (help) line.action = CommandLine::Action::Help;
    else if (version) line.action = CommandLine::Action::Version;
    else if (check) line.action = CommandLine::Action::Check;
    return line;
}

std::string UsageText() {
    return "usage: brasswhirl [WORLD-FOLDER]          edit the world in WORLD-FOLDER (default: the current folder)\n"
           "       brasswhirl --default-world [WORLD-FOLDER]\n"
           "                                          as above, but with no WORLD-FOLDER your own world,\n"
           "                                          $XDG_DATA_HOME/brasswhirl/world (first made from the demo)\n"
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
    WorldCheck check = CheckWorldFile(SystemFiles(), name);
    if (!check.readable) {
        err << "brasswhirl: cannot read " << (folder == "." ? name : folder + "/" + name) << ": " << check.error
            << "\n";
        return 2;
    }
    for (const WorldFinding& finding : check.findings) out << FormatFinding(name, finding) << "\n";
    out << name << ": " << FindingCount(check.findings.size()) << "\n";
    return check.findings.empty() ? 0 : 1;
}

}  // namespace bw
