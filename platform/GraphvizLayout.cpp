// The one file that knows Graphviz: our Graph becomes a cgraph graph, the
// "dot" engine lays it out and a renderer writes it into memory.
#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <cstdio>
#include <memory>

#include "platform/Fatal.h"
#include "platform/GraphLayout.h"
#include "platform/Platform.h"

namespace bw {
namespace {

// A PNG is drawn at the renderer's 96 dots an inch; it makes no bitmap wider
// or taller than kMaxPngSide, and past kMaxPngPixels it would take more
// memory than a picture should (four bytes a pixel).
constexpr double kPngDpi = 96;
constexpr double kMaxPngSide = 32767;
constexpr double kMaxPngPixels = 40e6;
constexpr const char* kTooLargeForPng = "too large for a PNG at full size; an .svg draws it whole";

// Graphviz reads labels as UTF-8 with its own escapes ("\N", "\n", ...):
// a backslash of the world's text must stay a backslash.
// Our line breaks are taken out before the conversion, which would show
// byte 10 as the PC's picture for it.
std::string LabelOf(const std::string& cp437) {
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t end = cp437.find('\n', start);
        for (char c : Cp437ToUtf8(cp437.substr(start, end == std::string::npos ? std::string::npos : end - start))) {
            if (c == '\\') out += "\\\\";
            else out.push_back(c);
        }
        if (end == std::string::npos) return out;
        out += "\\n";
        start = end + 1;
    }
}

void Set(void* object, const char* name, const std::string& value) {
    agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()), const_cast<char*>(""));
}

Agnode_t* AddNode(Agraph_t* in, const GraphNode& node, bool placed) {
    Agnode_t* n = agnode(in, const_cast<char*>(node.id.c_str()), 1);
    Set(n, "label", LabelOf(node.text));
    if (node.missing) {
        Set(n, "color", "red");
        Set(n, "fillcolor", "red");
        Set(n, "fontcolor", "white");
        Set(n, "style", "filled");
    } else if (node.unreached) {
        Set(n, "color", "gray50");
        Set(n, "style", "dashed");
    }
    if (placed) {
        // Graphviz counts y upwards; "!" pins the node where it is put.
        char pos[64];
        std::snprintf(pos, sizeof pos, "%.1f,%.1f!", node.x, -node.y);
        Set(n, "pos", pos);
    }
    return n;
}

// What the renderer said while it worked: a bitmap too large for it comes
// out scaled down, and the only sign of that is its warning. The library
// reports through one plain function, so the words go to one place.
std::string* heard = nullptr;
int Hear(char* message) {
    if (heard && message) heard->append(message);
    return 0;
}

// The length gvRenderData reports is unsigned int in older Graphviz and
// size_t in newer: taken from the declaration itself.
template <typename F> struct LengthArg;
template <typename R, typename A, typename B, typename C, typename D, typename L>
struct LengthArg<R (*)(A, B, C, D, L*)> {
    using type = L;
};
using RenderLength = LengthArg<decltype(&gvRenderData)>::type;

struct Context {
    GVC_t* gvc = gvContext();
    Agraph_t* graph = nullptr;
    bool laidOut = false;
    ~Context() {
        if (laidOut) gvFreeLayout(gvc, graph);
        if (graph) agclose(graph);
        if (gvc) gvFreeContext(gvc);
    }
};

}  // namespace

std::string DrawGraph(const Graph& graph, GraphForm form) {
    Context c;
    if (!c.gvc) throw FatalError("Graph layout failed", "no context");
    c.graph = agopen(const_cast<char*>("world"), Agdirected, nullptr);
    Set(c.graph, "rankdir", "LR");
    Set(c.graph, "fontname", "Helvetica");
    if (!graph.title.empty()) {
        Set(c.graph, "label", LabelOf(graph.title));
        Set(c.graph, "labelloc", "t");
        Set(c.graph, "labeljust", "l");
    }
    // Arrow labels placed after the layout: as labels of their own they
    // would be nodes the layout has to rank and order as well.
    agattr(c.graph, AGEDGE, const_cast<char*>("fontname"), const_cast<char*>("Helvetica"));
    agattr(c.graph, AGEDGE, const_cast<char*>("fontsize"), const_cast<char*>("9"));
    agattr(c.graph, AGNODE, const_cast<char*>("shape"), const_cast<char*>("box"));
    agattr(c.graph, AGNODE, const_cast<char*>("fontname"), const_cast<char*>("Helvetica"));
    agattr(c.graph, AGNODE, const_cast<char*>("fontsize"), const_cast<char*>("10"));
    int box = 0;
    for (const GraphGroup& group : graph.groups) {
        // Only subgraphs named "cluster..." are drawn as boxes.
        std::string name = (graph.placed ? "group" : "cluster") + std::to_string(++box);
        Agraph_t* sub = agsubg(c.graph, name.data(), 1);
        Set(sub, "label", LabelOf(group.title));
        Set(sub, "labeljust", "l");
        for (const GraphNode& node : group.nodes) AddNode(sub, node, graph.placed);
    }
    for (const GraphNode& node : graph.loose) AddNode(c.graph, node, graph.placed);
    for (const GraphArrow& arrow : graph.arrows) {
        Agnode_t* from = agnode(c.graph, const_cast<char*>(arrow.from.c_str()), 0);
        Agnode_t* to = agnode(c.graph, const_cast<char*>(arrow.to.c_str()), 0);
        if (!from || !to) continue;
        Agedge_t* e = agedge(c.graph, from, to, nullptr, 1);
        if (!arrow.label.empty()) Set(e, "xlabel", LabelOf(arrow.label));
    }
    // Placed nodes: the engine that takes positions as given.
    const char* engine = graph.placed ? "nop" : "dot";
    if (gvLayout(c.gvc, c.graph, engine) != 0) throw FatalError("Graph layout failed", engine);
    c.laidOut = true;
    if (form == GraphForm::Png) {
        // The renderer draws a bitmap too large for it scaled down to fit,
        // unreadable; and a very large one takes gigabytes. Such a picture
        // is refused before it is drawn.
        const boxf bounds = GD_bb(c.graph);
        const double width = (bounds.UR.x - bounds.LL.x) * kPngDpi / 72.0, height = (bounds.UR.y - bounds.LL.y) * kPngDpi / 72.0;
        if (width > kMaxPngSide || height > kMaxPngSide || width * height > kMaxPngPixels)
            throw FatalError("Graph layout failed", kTooLargeForPng);
    }
    const char* format = form == GraphForm::Svg ? "svg" : form == GraphForm::Png ? "png" : "dot";
    char* data = nullptr;
    RenderLength length = 0;
    std::string said;
    heard = &said;
    const agusererrf before = agseterrf(Hear);
    const int failed = gvRenderData(c.gvc, c.graph, format, &data, &length);
    agseterrf(before);
    heard = nullptr;
    if (failed != 0 || !data) {
        if (data) gvFreeRenderData(data);
        throw FatalError("Graph layout failed", format);
    }
    std::string bytes(data, length);
    gvFreeRenderData(data);
    if (form == GraphForm::Png && said.find("too large") != std::string::npos)
        throw FatalError("Graph layout failed", kTooLargeForPng);
    return bytes;
}

}  // namespace bw
