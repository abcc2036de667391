// The command line, as desktop programs have it:
//   brasswhirl [WORLD-FOLDER]          open the world in that folder (default: here)
//   brasswhirl --default-world [WORLD-FOLDER]
//                                      the launcher's way: without a folder, the
//                                      author's own world in the data folder
//   brasswhirl --check [WORLD-FOLDER]  report what the editor would trip over
//   brasswhirl --graph OUT [--server ADDRESS] [WORLD-FOLDER]
//                                      draw the world's links (or one server's) into OUT
//   brasswhirl --merge BASE OURS THEIRS [PATH] | --diff OLD NEW  (app/MergeCommands.h)
//   brasswhirl --help | --version
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace bw {

struct CommandLine {
    enum class Action { Edit, Check, Graph, Merge, Diff, Help, Version, Wrong } action = Action::Edit;
    std::string folder = ".";  // the world folder
    std::string error;         // for Wrong: one line saying what is wrong
    std::string graphOut = {}; // for Graph: the picture to write
    std::string graphServer = {};  // for Graph: the one server to draw (--server), or empty
    bool folderGiven = false;
    // --default-world: with no folder named, the author's own world.
    bool defaultWorld = false;
    // --merge and --diff: every argument after the option, for app/MergeCommands.h.
    std::vector<std::string> rest = {};
};

// args without the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text, several lines ending in a line end.
std::string UsageText();

// Makes `folder` the current folder. When it cannot, one line on `err` says
// why and the answer is false.
bool EnterWorldFolder(const std::string& folder, std::ostream& err);

// --check: enters the world folder, reads gametext.dat and prints every
// finding and the count to out; returns 0 when clean, 1 when anything was
// found, 2 when the folder or the file cannot be read (said on err).
int RunWorldCheck(const std::string& folder, std::ostream& out, std::ostream& err);

// --graph: draws the links of the world in `folder` into `outName` (named
// from the folder the program was started in) as SVG, PNG or Graphviz
// source by its extension; one line on out says what was drawn. Returns 0,
// 1 when some links name no module, 2 when the world cannot be read or the
// picture not written (said on err). Never writes over the world's files.
// A world too large to draw whole is drawn as an overview of its servers;
// `server` (an address) draws that server's modules in full instead.
int RunWorldGraph(const std::string& folder, const std::string& outName, std::ostream& out, std::ostream& err,
                  const std::string& server = "");

}  // namespace bw
