// Drawing a graph: boxes of nodes, loose nodes and arrows, laid out and
// written as SVG, PNG or Graphviz source. The layout engine stays behind
// this one call; what is drawn is built from these plain types above it.
#pragma once
#include <string>
#include <vector>

#include "platform/Fatal.h"

namespace bw {

struct GraphNode {
    std::string id;    // unique within the graph
    std::string text;  // code page 437; lines separated by '\n'
    bool missing = false;  // drawn red: something named that is not there
    bool unreached = false;  // drawn dashed and grey: nothing leads to it
    // Where the node stands, in points from the top left, when the caller
    // places the nodes itself (`Graph::placed`).
    double x = 0, y = 0;
};

struct GraphGroup {
    std::string title;  // code page 437
    std::vector<GraphNode> nodes;
};

struct GraphArrow {
    std::string from, to;  // node ids
    std::string label = {};  // written beside the arrow (code page 437)
};

struct Graph {
    std::vector<GraphGroup> groups;  // each drawn as a titled box
    std::vector<GraphNode> loose;    // outside every box
    std::vector<GraphArrow> arrows;
    std::string title = {};          // above the picture (code page 437)
    // The nodes stand where their x and y say and arrows are drawn straight
    // between them: no layout is searched for, so the time grows with the
    // number of arrows alone. Groups are not drawn as boxes then.
    bool placed = false;
};

enum class GraphForm { Svg, Png, Dot };

// No layout engine to draw a picture with (the Windows build, where the
// engine is Graphviz's dot program and none is on the PATH): what() says
// so. Graphviz source (GraphForm::Dot) can always be written.
class GraphEngineMissing : public FatalError {
public:
    using FatalError::FatalError;
};

// The laid-out picture's bytes. Throws FatalError ("Graph layout failed",
// with the engine's word as the detail) when the engine cannot, and when a
// PNG would come out shrunk to fit the largest bitmap the renderer makes
// (the detail says so: an SVG draws it at full size); GraphEngineMissing
// when there is no engine at all.
std::string DrawGraph(const Graph& graph, GraphForm form);

}  // namespace bw
