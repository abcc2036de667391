// The graph on Windows, where Debian builds no Graphviz library: the graph
// is written as Graphviz source (the same graph the library is given on
// POSIX), and a picture (SVG or PNG) is drawn from it by Graphviz's own
// dot program when one is on the PATH (never one in the world folder).
#include <windows.h>

#include <algorithm>
#include <thread>

#include "platform/Fatal.h"
#include "platform/GraphLayout.h"
#include "platform/Platform.h"
#include "platform/ProcessRun.h"
#include "platform/win32/Wide.h"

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

std::string GraphSource(const Graph& graph) {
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

struct Handle {
    HANDLE h = nullptr;
    ~Handle() { Close(); }
    void Close() {
        if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
        h = nullptr;
    }
};

// `dot -Tsvg` (or png): the source in through a pipe, the picture out
// through another; its error output goes nowhere.
std::string RunDot(const std::string& program, const std::string& source, const char* format) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Handle inRead, inWrite, outRead, outWrite, nul;
    if (!CreatePipe(&inRead.h, &inWrite.h, &inherit, 0) || !CreatePipe(&outRead.h, &outWrite.h, &inherit, 0))
        throw FatalError("Graph layout failed", "no pipe to dot");
    // The editor's ends stay its own.
    SetHandleInformation(inWrite.h, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outRead.h, HANDLE_FLAG_INHERIT, 0);
    nul.h = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead.h;
    startup.hStdOutput = outWrite.h;
    startup.hStdError = nul.h;
    std::wstring line = L"dot -T" + win32::Widen(format);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(win32::Widen(program).c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process))
        throw FatalError("Graph layout failed", program + ": " + win32::ErrorText(GetLastError()));
    Handle child, thread;
    child.h = process.hProcess;
    thread.h = process.hThread;
    inRead.Close();
    outWrite.Close();
    nul.Close();
    // Written from a thread of its own: dot may answer before it has read
    // everything, and neither side must wait on a full pipe.
    std::thread writer([&] {
        size_t done = 0;
        while (done < source.size()) {
            DWORD put = 0;
            DWORD ask = static_cast<DWORD>(std::min<size_t>(source.size() - done, 1u << 20));
            if (!WriteFile(inWrite.h, source.data() + done, ask, &put, nullptr) || put == 0) break;
            done += put;
        }
        inWrite.Close();
    });
    std::string picture;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(outRead.h, buffer, sizeof buffer, &got, nullptr) && got > 0) picture.append(buffer, got);
    writer.join();
    WaitForSingleObject(child.h, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(child.h, &status);
    if (status != 0 || picture.empty())
        throw FatalError("Graph layout failed", "dot exited " + std::to_string(status));
    return picture;
}

}  // namespace

std::string DrawGraph(const Graph& graph, GraphForm form) {
    const std::string source = GraphSource(graph);
    if (form == GraphForm::Dot) return source;
    const std::string dot = FindProgram("dot.exe");
    if (dot.empty()) throw GraphEngineMissing("Graphviz's dot is not on the PATH");
    return RunDot(dot, source, form == GraphForm::Svg ? "svg" : "png");
}

}  // namespace bw
