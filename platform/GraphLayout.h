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
};

struct GraphGroup {
    std::string title;  // code page 437
    std::vector<GraphNode> nodes;
};

struct GraphArrow {
    std::string from, to;  // node ids
};

struct Graph {
    std::vector<GraphGroup> groups;  // each drawn as a titled box
    std::vector<GraphNode> loose;    // outside every box
    std::vector<GraphArrow> arrows;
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
// with the engine's word as the detail) when the engine cannot, and
// GraphEngineMissing when there is none.
std::string DrawGraph(const Graph& graph, GraphForm form);

}  // namespace bw
