// The world's links as a picture (brasswhirl --graph). A world small enough
// to lay out whole is drawn whole: each server a box titled with its
// directory line, each module a node with its label and description, the
// links between two modules one arrow with their kinds and counts on it
// ("GO", "SEL x2"), each label no module has a red node, and a module no
// other module's link reaches drawn dashed. A larger world is drawn as an
// overview: each server one box with its module counts, the links between
// two servers one arrow with their count, the servers in directory order;
// one server is drawn whole on asking (GraphOptions::server).
#pragma once
#include <string>

#include "platform/Files.h"
#include "platform/GraphLayout.h"

namespace bw {

struct GraphOptions {
    // A server's address ("010.010.000.1", "#" in front or not): only that
    // server's modules, in full, with the servers their links lead to and
    // come from. Empty: the whole world.
    std::string server;
};

struct WorldGraph {
    Graph graph;
    int modules = 0;
    int links = 0;
    int broken = 0;     // links to a label no module has (or to none)
    int unreached = 0;  // modules no other module's link leads to
    int servers = 0;
    bool overview = false;      // drawn as servers, the world being too large to draw whole
    bool serverFound = true;    // false: no server has the address asked for
    std::string title;          // the server's directory line, when one server is drawn
};

// The most modules and arrows drawn as a laid-out picture: past them the
// layout's time grows too fast, and the modules are drawn in rows instead
// (one server) or the world as an overview.
inline constexpr size_t kLaidOutNodes = 150;
inline constexpr size_t kLaidOutArrows = 300;

// Reads the game text file at `path` (read only) once.
WorldGraph BuildWorldGraph(FileServices& files, const std::string& path, const GraphOptions& options = {});

// The form an output name asks for by its extension (".svg", ".png",
// ".dot", any case); false when it asks for none of them.
bool GraphFormOf(const std::string& outName, GraphForm& form);

// Lays the graph out and puts it at `outPath` through a temporary file
// beside it and a rename, so a failure leaves whatever stood there whole.
void WriteGraphFile(FileServices& files, const WorldGraph& world, GraphForm form, const std::string& outPath);

}  // namespace bw
