/*
 * Turns the program's arguments into one CommandLine value and carries out two of its actions,
 * checking a world and drawing its links. Parsing touches no files and hands back a bad line as a
 * value, Action::Wrong with its text, instead of throwing. Both runs enter the world folder before
 * they read the world, which changes the current folder of the whole process: from then on the
 * bare name gametext.dat means that world's file, and a path given from the starting folder must
 * already be absolute. Results go to out and failures to err, and the returned number tells the
 * outcomes apart.
 */
#include "app/CommandLine.h"

#include <exception>

#include "catalogue/LastWrite.h"
#include "catalogue/WorldCheck.h"
#include "catalogue/WorldGraph.h"
#include "platform/Fatal.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/GraphLayout.h"

namespace bw {

// Flags are gathered in one pass and weighed against each other after it. A fault met in the pass
// returns at once, so "--help --bogus" is Wrong, while "--help --check --graph a.svg" is Help,
// because the clash of --check and --graph is looked at last.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool check = false, graph = false, help = false, version = false, optionsOver = false, server = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsOver && arg == "--") {
            // From here on an argument is taken as the world folder even when it begins with "-",
            // so "-- --check" opens a folder named "--check".
            optionsOver = true;
        } else if (!optionsOver && (arg == "--help" || arg == "-h")) {
            help = true;
        } else if (!optionsOver && arg == "--version") {
            version = true;
        } else if (!optionsOver && arg == "--check") {
            check = true;
        } else if (!optionsOver && (arg == "--merge" || arg == "--diff") && i == 0) {
            // The rest are file names, which may begin with "-".
            line.action = arg == "--merge" ? CommandLine::Action::Merge : CommandLine::Action::Diff;
            // Taken over unread, a "--" or "-L" among them included. This holds for the first
            // argument alone: a later --merge or --diff ends up as an unknown option.
            line.rest.assign(args.begin() + 1, args.end());
            return line;
        } else if (!optionsOver && arg == "--default-world") {
            line.defaultWorld = true;
        } else if (!optionsOver && arg == "--graph") {
            if (graph) return {CommandLine::Action::Wrong, ".", "--graph given twice"};
            if (i + 1 >= args.size() || args[i + 1].empty())
                return {CommandLine::Action::Wrong, ".", "--graph needs the picture's name (OUT.svg, OUT.png or OUT.dot)"};
            graph = true;
            // Stepping i past the name keeps the next turn from reading it as the world folder:
            // "--graph a.svg w" gives graphOut "a.svg" and folder "w".
            line.graphOut = args[++i];
        } else if (!optionsOver && arg == "--server") {
            if (server) return {CommandLine::Action::Wrong, ".", "--server given twice"};
            if (i + 1 >= args.size() || args[i + 1].empty())
                return {CommandLine::Action::Wrong, ".", "--server needs a server's address (010.010.000.1)"};
            server = true;
            line.graphServer = args[++i];
        } else if (!optionsOver && arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is one character long, so it is not an option and goes on to be the
            // folder.
            return {CommandLine::Action::Wrong, ".", "unknown option '" + arg + "'"};
        } else if (line.folderGiven) {
            return {CommandLine::Action::Wrong, ".", "one world folder only ('" + line.folder + "', then '" + arg + "')"};
        } else {
            // folderGiven is kept apart from the text because "." is also the default: the text
            // alone could not tell "." typed from nothing typed.
            line.folder = arg;
            line.folderGiven = true;
        }
    }
    // The order is the precedence: help, then version, then the clashes, then the action itself.
    // With none of these flags the action stays Edit, its default.
    if (help) line.action = CommandLine::Action::Help;
    else if (version) line.action = CommandLine::Action::Version;
    else if (check && graph) return {CommandLine::Action::Wrong, ".", "--check or --graph, not both"};
    else if (server && !graph) return {CommandLine::Action::Wrong, ".", "--server goes with --graph"};
    else if (check) line.action = CommandLine::Action::Check;
    else if (graph) line.action = CommandLine::Action::Graph;
    return line;
}

// Only returns the text, so the caller chooses the stream. An option added to ParseCommandLine has
// to be added here by hand.
std::string UsageText() {
    return "usage: brasswhirl [WORLD-FOLDER]          edit the world in WORLD-FOLDER (default: the current folder)\n"
           "       brasswhirl --default-world [WORLD-FOLDER]\n"
           "                                          as above, but with no WORLD-FOLDER your own world,\n"
           "                                          $XDG_DATA_HOME/brasswhirl/world (first made from the demo)\n"
           "       brasswhirl --check [WORLD-FOLDER]  report what the editor would misread in its gametext.dat\n"
           "       brasswhirl --graph OUT [WORLD-FOLDER]  draw the world's links into OUT (.svg, .png or .dot)\n"
           "       brasswhirl --graph OUT --server ADDRESS [WORLD-FOLDER]\n"
           "                                          draw one server's modules and links in full\n"
           "       brasswhirl --merge [-L OURS -L BASE -L THEIRS] BASE OURS THEIRS [PATH]\n"
           "                                          merge three versions of a world by servers and modules,\n"
           "                                          over OURS (git's merge driver: %O %A %B %P)\n"
           "       brasswhirl --diff OLD NEW          the changes by server and module (also as git's external diff)\n"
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
    // The bare name is for opening the file, now that its folder is the current one; shown is for
    // messages. "worlds/a" and "worlds/a/" both show worlds/a/gametext.dat, and "." shows
    // gametext.dat.
    const std::string name = "gametext.dat";
    // Every line names the file as the author gave its folder, so that an
    // editor or terminal that follows "file:line" finds it from where the
    // check was started.
    const std::string shown = folder == "." || folder == "./" ? name
                              : folder.back() == '/'         ? folder + name
                                                             : folder + "/" + name;
    // A swap a kill stopped is finished first, as a start would: the check
    // reads the world the editor will show.
    if (std::string said = FinishUnfinishedSwap(SystemFiles(), name); !said.empty()) out << shown << ": " << said << "\n";
    WorldCheck check;
    try {
        // Each finding goes out as it is found: the report of a file of
        // millions of lines is never held whole.
        check = CheckWorldFile(SystemFiles(), name,
                               [&](const WorldFinding& finding) { out << FormatFinding(shown, finding) << "\n"; });
    } catch (const std::exception& e) {
        // Out of memory, or a fault of the checker's own: still a message and exit 2.
        err << "brasswhirl: cannot check " << shown << ": " << e.what() << "\n";
        // Findings already printed stay on out, so with exit 2 the list may be incomplete, and no
        // count line follows it.
        return 2;
    }
    // A file that cannot be read is reported in the result, not by an exception, so it needs this
    // test besides the catch above.
    if (!check.readable) {
        err << "brasswhirl: cannot read " << shown << ": " << check.error << "\n";
        return 2;
    }
    // A notice only: it is not in the count and does not change the exit status.
    if (!check.leadsTo.empty()) out << shown << ": leads to " << check.leadsTo << ", out of the world folder\n";
    out << shown << ": " << FindingCount(check.count) << "\n";
    return check.count == 0 ? 0 : 1;
}

namespace {
// The world's own files, which a picture must never take the place of.
constexpr const char* kWorldFiles[] = {"gametext.dat", "gamecode.dat", "company.dat", "gametext.dat.bak",
                                       "company.dat.bak", "gametext.dat.tmp", "company.dat.tmp",
                                       "gametext.dat.bak.tmp", "company.dat.bak.tmp", "gametext.dat.undo"};
}  // namespace

int RunWorldGraph(const std::string& folder, const std::string& outName, std::ostream& out, std::ostream& err,
                  const std::string& server) {
    GraphForm form;
    // The form is settled from the name before any folder is entered or file read, so a wrong
    // ending costs nothing.
    if (!GraphFormOf(outName, form)) {
        err << "brasswhirl: --graph '" << outName << "': the name must end in .svg, .png or .dot\n";
        return 2;
    }
    // OUT is named from where the program started; the world is read from
    // its folder.
    const std::string outPath = IsAbsolutePath(outName) ? outName : CurrentFolder() + "/" + outName;
    // Must come after outPath is made: CurrentFolder() would afterwards give the world folder, and
    // a relative OUT would land there.
    if (!EnterWorldFolder(folder, err)) return 2;
    FileServices& files = SystemFiles();
    // The name of one of the world's own files, under whatever name: "" when none.
    auto worldFileAt = [&files](const std::string& path) -> std::string {
        // Files are compared by device and inode, not by name, so a link or another spelling of
        // the path is still recognised. The names in kWorldFiles are relative, so this works only
        // once the world folder has been entered.
        const FileStamp outStamp = files.Stamp(path);
        for (const char* name : kWorldFiles) {
            const FileStamp own = files.Stamp(name);
            if (outStamp.known && own.known && outStamp.device == own.device && outStamp.inode == own.inode)
                return name;
        }
        return {};
    };
    if (const std::string taken = worldFileAt(outPath); !taken.empty()) {
        err << "brasswhirl: --graph '" << outName << "' is the world's " << taken << "; nothing written\n";
        return 2;
    }
    const std::string name = "gametext.dat";
    WorldGraph world;
    try {
        // An empty server asks for the world as a whole.
        world = BuildWorldGraph(files, name, {server});
    } catch (const FatalError& e) {
        err << "brasswhirl: cannot read " << (folder == "." ? name : folder + "/" + name) << ": " << e.what()
            << "\n";
        return 2;
    }
    if (!world.serverFound) {
        err << "brasswhirl: --server '" << server << "': no server of " << name << " has that address; nothing written\n";
        return 2;
    }
    try {
        WriteGraphFile(files, world, form, outPath);
    } catch (const GraphEngineMissing& e) {
        // No engine to draw the picture with: the graph's source goes beside
        // where the picture would have gone, and the author is told how to
        // draw it.
        const std::string dotName = outName.substr(0, outName.rfind('.')) + ".dot";
        // The name passed GraphFormOf, so its last dot starts the extension: "maps/a.svg" becomes
        // "maps/a.dot". dotName, as the user typed it, is for messages; dotPath is the absolute
        // one to write.
        const std::string dotPath = outPath.substr(0, outPath.rfind('.')) + ".dot";
        // The first test covered the picture's name only. a.svg may be free while a.dot is a link
        // to one of the world's files.
        if (const std::string taken = worldFileAt(dotPath); !taken.empty()) {
            err << "brasswhirl: " << outName << " not drawn (" << e.what() << "), and '" << dotName
                << "' is the world's " << taken << "; nothing written\n";
            return 2;
        }
        // An exception thrown inside a handler is not caught by the handlers beside it, so this
        // second write needs its own try.
        try {
            WriteGraphFile(files, world, GraphForm::Dot, dotPath);
        } catch (const FatalError& e2) {
            err << "brasswhirl: " << outName << " not drawn (" << e.what() << "); cannot write " << dotName << ": "
                << e2.what() << "\n";
            return 2;
        }
        err << "brasswhirl: " << outName << " not drawn (" << e.what() << "): wrote " << dotName
            << " instead; Graphviz's dot -T" << (form == GraphForm::Png ? "png " : "svg ") << dotName << " -o "
            << outName << " draws it\n";
        out << dotName << ": " << world.modules << (world.modules == 1 ? " module, " : " modules, ") << world.links
            << (world.links == 1 ? " link" : " links") << "\n";
        // Still a failure, although a file was written: the picture asked for does not exist.
        return 2;
    } catch (const FatalError& e) {
        err << "brasswhirl: cannot write " << outName << ": " << e.what()
            << (e.detail.empty() ? "" : std::string(" (") + e.detail + ")") << "\n";
        return 2;
    }
    // With no title, 3 modules, 5 links and 2 broken, the line reads "a.svg: 3 modules, 5 links, 2
    // naming no module (drawn red)".
    out << outName << ": " << (world.title.empty() ? "" : world.title + ": ") << world.modules << (world.modules == 1 ? " module, " : " modules, ") << world.links
        << (world.links == 1 ? " link" : " links");
    if (world.broken > 0) out << ", " << world.broken << " naming no module (drawn red)";
    if (world.overview)
        out << "; drawn as an overview of " << world.servers << (world.servers == 1 ? " server" : " servers")
            << " (--server ADDRESS draws one in full)";
    out << "\n";
    // The picture is written in both cases; 1 only tells a script that some links lead nowhere.
    return world.broken > 0 ? 1 : 0;
}

}  // namespace bw
