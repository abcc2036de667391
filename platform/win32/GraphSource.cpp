// The graph on Windows, where Debian builds no Graphviz library: the graph
// is written as Graphviz source (the same graph the library is given on
// POSIX), which Graphviz's dot program lays out. A picture (SVG or PNG)
// cannot be drawn here, and the failure says how to get one.
#include "platform/Fatal.h"
#include "platform/GraphLayout.h"
#include "platform/Platform.h"

namespace bw {
namespace {

// A quoted Graphviz string: UTF-8, quotes and backslashes escaped, each
// line end as \n.
std::string Quoted(const std::string& cp437) {
    std::string out = "\"";
    for (char c : Cp437ToUtf8(cp437)) {
        if (c == '\n') out += "\\n";
        else if (c == '"' || c == '\\') (out += '\\') += c;
        else if (c != '\r') out += c;
    }
    return out + "\"";
}

void WriteNode(std::string& out, const GraphNode& node, const char* indent) {
    out += indent + Quoted(node.id) + " [label=" + Quoted(node.text);
    if (node.missing) out += ", color=red, fillcolor=red, fontcolor=white, style=filled";
    out += "];\n";
}

}  // namespace

std::string DrawGraph(const Graph& graph, GraphForm form) {
    if (form != GraphForm::Dot)
        throw FatalError("Graph layout failed",
                         "no Graphviz library in the Windows build: name a .dot file, then run Graphviz's dot -Tsvg on it");
    std::string out = "digraph world {\n  rankdir=LR;\n  fontname=Helvetica;\n"
                      "  node [shape=box, fontname=Helvetica, fontsize=10];\n";
    int box = 0;
    for (const GraphGroup& group : graph.groups) {
        // Only subgraphs named "cluster..." are drawn as boxes.
        out += "  subgraph cluster" + std::to_string(++box) + " {\n    label=" + Quoted(group.title) +
               ";\n    labeljust=l;\n";
        for (const GraphNode& node : group.nodes) WriteNode(out, node, "    ");
        out += "  }\n";
    }
    for (const GraphNode& node : graph.loose) WriteNode(out, node, "  ");
    for (const GraphArrow& arrow : graph.arrows) out += "  " + Quoted(arrow.from) + " -> " + Quoted(arrow.to) + ";\n";
    return out + "}\n";
}

}  // namespace bw
