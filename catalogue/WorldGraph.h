// The world's links as a picture (brasswhirl --graph): each server a box
// titled with its directory line, each module a node with its label and
// description, each link an arrow, and each link to a label no module has
// an arrow to a red node of that label.
#pragma once
#include <string>

#include "platform/Files.h"
#include "platform/GraphLayout.h"

namespace bw {

struct WorldGraph {
    Graph graph;
    int modules = 0;
    int links = 0;
    int broken = 0;  // links to a label no module has (or to none)
};

// Reads the game text file at `path` (read only) once.
WorldGraph BuildWorldGraph(FileServices& files, const std::string& path);

// The form an output name asks for by its extension (".svg", ".png",
// ".dot", any case); false when it asks for none of them.
bool GraphFormOf(const std::string& outName, GraphForm& form);

// Lays the graph out and puts it at `outPath` through a temporary file
// beside it and a rename, so a failure leaves whatever stood there whole.
void WriteGraphFile(FileServices& files, const WorldGraph& world, GraphForm form, const std::string& outPath);

}  // namespace bw
