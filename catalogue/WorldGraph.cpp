/*
 * Reads a game text file and turns its modules and links into a graph that can be drawn. ReadWorld
 * walks the file once into a World, whose servers, modules and links refer to each other by index,
 * then resolves labels and takes the counts. BuildWorldGraph chooses one of three drawings from
 * it: every module, one server's modules, or one box per server; each fills a Graph and leaves the
 * World unchanged. An arrow finds its ends by node id, so nodes and arrows must take their ids
 * from the same helpers or the same fixed strings. WriteGraphFile then renders the finished graph
 * and puts it on disk.
 */
#include "catalogue/WorldGraph.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catalogue/Links.h"
#include "catalogue/WorldReader.h"
#include "core/Text.h"

namespace bw {
namespace {

// Marks an index that leads nowhere. Test for it before the cast to size_t, which would turn -1
// into a huge index.
constexpr int kNone = -1;

struct Server {
    std::string line;  // the directory line, trimmed
    int modules = 0;
    // Filled only after all links are resolved; until then it stays 0.
    int unreached = 0;
    int inside = 0;  // links from one of its modules to another
};

struct Module {
    std::string label;
    std::string description;
    int server = kNone;  // kNone: outside every block
    // Set only by a link from another module, so a module that links just to itself stays
    // unreached.
    bool reached = false;
};

struct Link {
    int from;            // module
    int to;              // module; kNone: names no module
    std::string target;  // as written, for a red node; empty: names nothing
    uint16_t kind;       // into World::kinds
};

struct World {
    std::vector<Server> servers;
    std::vector<Module> modules;
    std::vector<Link> links;
    // The commands' tags without their brackets ("GO"), each once: a world
    // has a handful, and a link holds the place of its own.
    std::vector<std::string> kinds;
    // Gives the place of a kind, adding it on first sight. The comparison is exact, so the caller
    // upper-cases first; otherwise "go" and "GO" would become two kinds.
    uint16_t KindOf(const std::string& kind) {
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == kind) return static_cast<uint16_t>(i);
        kinds.push_back(kind);
        return static_cast<uint16_t>(kinds.size() - 1);
    }
};

// Works in two phases, because a link may name a module further down the file. The walk stores
// each link with no destination, and labels are looked up once all modules are known. The counts
// that depend on the destinations come last.
World ReadWorld(FileServices& files, const std::string& path) {
    World w;
    WorldReader reader(files, path);
    // Only a command's line can hold a link (the link rule lets blanks lead
    // it); outside the bodies nothing counts but the structure.
    reader.Want(WorldReader::Body, {false, "(\t"});
    reader.Want(WorldReader::Outside, {false, ""});
    int server = kNone;
    for (WorldLine line; reader.Next(line);) {
        switch (line.kind) {
            case WorldLineKind::Directory:
                w.servers.push_back({std::string(line.text), 0, 0, 0});
                // Headers from here on belong to this server, until a close line or the next
                // directory line.
                server = static_cast<int>(w.servers.size()) - 1;
                break;
            case WorldLineKind::Close:
                server = kNone;
                break;
            case WorldLineKind::Header:
                // The label is the first four characters and the description begins at the ninth.
                // The header must have at least eight characters, as substr throws when its start
                // lies past the end.
                w.modules.push_back({std::string(line.text.substr(0, 4)), TrimLeft(std::string(line.text.substr(8))),
                                     server, false});
                if (server != kNone) ++w.servers[static_cast<size_t>(server)].modules;
                break;
            case WorldLineKind::Body:
                for (const LineLink& link : LinksOf(line.text)) {
                    // The command's name, in its first brackets: "(SEL)(L)" is SEL.
                    std::string kind = link.tag;
                    // For "(SEL)(L)" the first closing bracket is at 4, so substr(1, 3) gives
                    // "SEL". A tag that doesn't open with a bracket is kept whole.
                    if (const size_t close = kind.find(')'); !kind.empty() && kind[0] == '(' && close != std::string::npos)
                        kind = kind.substr(1, close - 1);
                    // The last module pushed is the one whose body is being read. An absent target
                    // is stored as empty text and can never be resolved below.
                    w.links.push_back({static_cast<int>(w.modules.size()) - 1, kNone,
                                       link.present ? link.target : "", w.KindOf(UpperCase(kind))});
                }
                break;
            case WorldLineKind::End:
            case WorldLineKind::Outside:
                break;
        }
    }
    reader.Close();

    // A label used twice (a hand-edited world): a link leads to the one in
    // its own server, else to the first in the file.
    std::unordered_map<std::string, std::vector<int>> byLabel;
    // Filled in file order, so the front of each list is the first module with that label. Labels
    // and targets both pass through LinkKey, which lets them be compared.
    for (size_t i = 0; i < w.modules.size(); ++i) byLabel[LinkKey(w.modules[i].label)].push_back(static_cast<int>(i));
    for (Link& link : w.links) {
        const std::string key = LinkKey(link.target);
        auto found = byLabel.find(key);
        // The link keeps kNone as its destination, which is what counts as broken from here on.
        if (key.empty() || found == byLabel.end()) continue;
        link.to = found->second.front();
        // With the label at module 2 in server 0 and module 7 in server 1, a link from server 1 is
        // first given 2, then corrected to 7. Modules outside every block share kNone and so
        // prefer each other in the same way.
        for (int candidate : found->second)
            if (w.modules[static_cast<size_t>(candidate)].server == w.modules[static_cast<size_t>(link.from)].server) {
                link.to = candidate;
                break;
            }
        if (link.to != link.from) w.modules[static_cast<size_t>(link.to)].reached = true;
    }
    // Must follow the loop above: before its end, a module reached only by a later link would be
    // counted as unreached.
    for (const Module& m : w.modules)
        if (!m.reached && m.server != kNone) ++w.servers[static_cast<size_t>(m.server)].unreached;
    for (const Link& link : w.links) {
        const int from = w.modules[static_cast<size_t>(link.from)].server;
        // Counts links, not pairs of modules: two links between the same modules count twice, and
        // a module's link to itself counts too.
        if (link.to != kNone && from != kNone && from == w.modules[static_cast<size_t>(link.to)].server)
            ++w.servers[static_cast<size_t>(from)].inside;
    }
    return w;
}

std::string Counted(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Arrows gathered so that the links between two nodes are drawn once, with
// their kinds and how many of each ("GO, SEL x2"), or only their count.
class Arrows {
public:
    void Add(const std::string& from, const std::string& to, const std::string& kind) {
        // The line break keeps the two ids apart in the key, and the order of the ids makes m1 to
        // m2 a different bundle from m2 to m1. If the key is already there, emplace keeps the old
        // position and the new one is dropped.
        auto [it, added] = index_.emplace(from + '\n' + to, bundles_.size());
        if (added) bundles_.push_back({from, to, {}, 0});
        Bundle& b = bundles_[it->second];
        ++b.count;
        for (auto& k : b.kinds)
            if (k.first == kind) {
                ++k.second;
                return;
            }
        b.kinds.push_back({kind, 1});
    }
    // Walks the vector and not the hash map, so arrows come out in the order their pairs were
    // first added. Kinds GO once and SEL twice read "GO, SEL x2"; without kinds the same bundle
    // reads "3 links".
    void Into(Graph& graph, bool kinds) const {
        for (const Bundle& b : bundles_) {
            std::string label;
            if (kinds) {
                for (const auto& [kind, n] : b.kinds) {
                    if (!label.empty()) label += ", ";
                    label += kind + (n > 1 ? " x" + std::to_string(n) : "");
                }
            } else {
                label = Counted(static_cast<size_t>(b.count), "link", "links");
            }
            graph.arrows.push_back({b.from, b.to, label});
        }
    }
    size_t Size() const { return bundles_.size(); }

private:
    struct Bundle {
        std::string from, to;
        std::vector<std::pair<std::string, int>> kinds;
        int count;
    };
    // Holds positions rather than pointers, since the vector moves its bundles when it grows.
    std::unordered_map<std::string, size_t> index_;
    std::vector<Bundle> bundles_;
};

// Built from the index and not the label, because two modules may share a label. The leading
// letter keeps module ids apart from server ids.
std::string ModuleId(int m) { return "m" + std::to_string(m + 1); }
std::string ServerId(int s) { return "s" + std::to_string(s + 1); }

GraphNode ModuleNode(const World& w, int m) {
    const Module& module = w.modules[static_cast<size_t>(m)];
    std::string text = module.label + (module.description.empty() ? "" : "\n" + module.description);
    if (!module.reached) text += "\n(no link leads here)";
    return {ModuleId(m), text, false, !module.reached};
}

// A server of three modules, one of them unreached, with two inner links reads as its directory
// line, "3 modules, 1 unreached" and "2 links within". Zero counts of the last two are left out.
std::string ServerText(const Server& s) {
    std::string text = s.line + "\n" + Counted(static_cast<size_t>(s.modules), "module", "modules");
    if (s.unreached > 0) text += ", " + std::to_string(s.unreached) + " unreached";
    if (s.inside > 0) text += "\n" + Counted(static_cast<size_t>(s.inside), "link", "links") + " within";
    return text;
}

// Red nodes for the labels no module has, one per label.
class MissingNodes {
public:
    const std::string& Of(Graph& graph, const Link& link) {
        const std::string key = LinkKey(link.target);
        // The number comes from the size before the insertion, so the first id is "missing1".
        // Links with an empty key share a single node, and a label is shown as the first link to
        // it spells it. The returned reference stays good because a std::map doesn't move its
        // entries.
        auto [it, added] = ids_.emplace(key, "missing" + std::to_string(ids_.size() + 1));
        if (added) graph.loose.push_back({it->second, key.empty() ? "(no label)" : link.target, true});
        return it->second;
    }

private:
    std::map<std::string, std::string> ids_;
};

// Every node of the graph in rows, in the order given, so that nothing
// but the arrows is left to the engine.
void PlaceInRows(Graph& graph) {
    // Points into the graph's own vectors, so all nodes must be in place before this function is
    // called.
    std::vector<GraphNode*> nodes;
    for (GraphGroup& g : graph.groups)
        for (GraphNode& n : g.nodes) nodes.push_back(&n);
    for (GraphNode& n : graph.loose) nodes.push_back(&n);
    // Aims at a square: ten nodes have a root of about 3.16 and get 4 columns. Node 5 then stands
    // in column 1, row 1, at x 260 and y 160 + 80 = 240.
    const size_t columns = std::max<size_t>(1, static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(nodes.size())))));
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Every other column half a row lower, so that an arrow along a row
        // passes between the boxes rather than through them.
        nodes[i]->x = 260.0 * static_cast<double>(i % columns);
        nodes[i]->y = 160.0 * static_cast<double>(i / columns) + (i % columns % 2 == 1 ? 80.0 : 0.0);
    }
    graph.placed = true;
}

size_t NodeCount(const Graph& graph) {
    size_t n = graph.loose.size();
    for (const GraphGroup& g : graph.groups) n += g.nodes.size();
    return n;
}

// Every module in its server's box.
Graph WholeWorld(const World& w) {
    Graph graph;
    // One group per server, empty ones too, so that a module's server number is also its group's
    // index.
    for (const Server& s : w.servers) graph.groups.push_back({s.line, {}});
    for (size_t m = 0; m < w.modules.size(); ++m) {
        const int server = w.modules[m].server;
        GraphNode node = ModuleNode(w, static_cast<int>(m));
        if (server != kNone) graph.groups[static_cast<size_t>(server)].nodes.push_back(node);
        else graph.loose.push_back(node);
    }
    MissingNodes missing;
    Arrows arrows;
    for (const Link& link : w.links)
        arrows.Add(ModuleId(link.from), link.to == kNone ? missing.Of(graph, link) : ModuleId(link.to),
                   w.kinds[link.kind]);
    arrows.Into(graph, true);
    return graph;
}

// Each server one node, the links between servers counted.
Graph Overview(const World& w) {
    Graph graph;
    graph.title = Counted(w.servers.size(), "server", "servers") + ", " +
                  Counted(w.modules.size(), "module", "modules") + ", " + Counted(w.links.size(), "link", "links") +
                  ": too many to draw whole; --server ADDRESS draws one server in full";
    // A server is flagged when none of its modules is reached. The test for more than zero keeps
    // an empty server out, since 0 == 0 would flag it.
    for (size_t s = 0; s < w.servers.size(); ++s)
        graph.loose.push_back({ServerId(static_cast<int>(s)), ServerText(w.servers[s]), false,
                               w.servers[s].modules > 0 && w.servers[s].unreached == w.servers[s].modules});
    bool outside = false;
    for (const Module& m : w.modules) outside = outside || m.server == kNone;
    if (outside) graph.loose.push_back({"outside", "modules outside every server", false, false});
    auto nodeOf = [&](int module) {
        const int s = w.modules[static_cast<size_t>(module)].server;
        return s == kNone ? std::string("outside") : ServerId(s);
    };
    Arrows arrows;
    bool broken = false;
    for (const Link& link : w.links) {
        if (link.to == kNone) {
            broken = true;
            // Broken links all lead to one shared node here, and the kind stays empty because only
            // the count is printed.
            arrows.Add(nodeOf(link.from), "missing", "");
        } else if (nodeOf(link.from) != nodeOf(link.to) || nodeOf(link.from) == "outside") {
            // Links within a server are counted in its box.
            arrows.Add(nodeOf(link.from), nodeOf(link.to), "");
        }
    }
    if (broken) graph.loose.push_back({"missing", "labels no module has", true, false});
    arrows.Into(graph, false);
    // Comes after the last node is added, since a node added later would get no position.
    PlaceInRows(graph);
    return graph;
}

bool SameAddress(const std::string& directoryLine, std::string address) {
    if (!address.empty() && address[0] == '#') address.erase(0, 1);
    const size_t space = directoryLine.find(' ');
    return UpperCase(directoryLine.substr(1, space == std::string::npos ? std::string::npos : space - 1)) ==
           UpperCase(address);
}

// One server's modules in full; the servers its links lead to and come from
// as one node each.
Graph OneServer(const World& w, int server) {
    Graph graph;
    graph.groups.push_back({w.servers[static_cast<size_t>(server)].line, {}});
    for (size_t m = 0; m < w.modules.size(); ++m)
        if (w.modules[m].server == server) graph.groups[0].nodes.push_back(ModuleNode(w, static_cast<int>(m)));
    std::map<int, std::string> others;  // server (or kNone) -> node id
    // Adds a neighbour's node the first time a link needs it, so servers with no link to or from
    // this one don't appear.
    auto otherOf = [&](int module) -> const std::string& {
        const int s = w.modules[static_cast<size_t>(module)].server;
        auto [it, added] = others.emplace(s, s == kNone ? std::string("outside") : ServerId(s));
        if (added)
            graph.loose.push_back({it->second, s == kNone ? std::string("modules outside every server")
                                                          : ServerText(w.servers[static_cast<size_t>(s)]),
                                   false, false});
        return it->second;
    };
    MissingNodes missing;
    Arrows arrows;
    for (const Link& link : w.links) {
        const bool fromHere = w.modules[static_cast<size_t>(link.from)].server == server;
        const bool toHere = link.to != kNone && w.modules[static_cast<size_t>(link.to)].server == server;
        const std::string& kind = w.kinds[link.kind];
        // A link with neither end in this server is left out. A broken link has no destination to
        // test, so it is drawn only when it starts here.
        if (fromHere && toHere) arrows.Add(ModuleId(link.from), ModuleId(link.to), kind);
        else if (fromHere) arrows.Add(ModuleId(link.from), link.to == kNone ? missing.Of(graph, link) : otherOf(link.to), kind);
        else if (toHere) arrows.Add(otherOf(link.from), ModuleId(link.to), kind);
    }
    arrows.Into(graph, true);
    // One server is drawn in full whatever its size; past the limits only the laid-out positions
    // are given up.
    if (NodeCount(graph) > kLaidOutNodes || graph.arrows.size() > kLaidOutArrows) PlaceInRows(graph);
    return graph;
}

}  // namespace

WorldGraph BuildWorldGraph(FileServices& files, const std::string& path, const GraphOptions& options) {
    const World w = ReadWorld(files, path);
    WorldGraph world;
    world.modules = static_cast<int>(w.modules.size());
    world.links = static_cast<int>(w.links.size());
    world.servers = static_cast<int>(w.servers.size());
    for (const Link& link : w.links) world.broken += link.to == kNone;
    for (const Module& m : w.modules) world.unreached += !m.reached;
    if (!options.server.empty()) {
        int server = kNone;
        for (size_t s = 0; s < w.servers.size() && server == kNone; ++s)
            if (SameAddress(w.servers[s].line, options.server)) server = static_cast<int>(s);
        // On a failed search the caller gets an empty graph, with the counts still those of the
        // whole world.
        world.serverFound = server != kNone;
        if (!world.serverFound) return world;
        world.graph = OneServer(w, server);
        // The counts are the server's own: its modules and the links they hold.
        world.title = w.servers[static_cast<size_t>(server)].line;
        world.modules = w.servers[static_cast<size_t>(server)].modules;
        world.unreached = w.servers[static_cast<size_t>(server)].unreached;
        // Links are counted by the server they start in, so those coming in from elsewhere are
        // drawn but not counted.
        world.links = world.broken = 0;
        for (const Link& link : w.links) {
            if (w.modules[static_cast<size_t>(link.from)].server != server) continue;
            ++world.links;
            world.broken += link.to == kNone;
        }
        return world;
    }
    // More modules than are laid out: the overview, without making the
    // whole picture first.
    if (w.modules.size() <= kLaidOutNodes) world.graph = WholeWorld(w);
    // The node limit is tested again on the finished graph, since red nodes add to it: 150 modules
    // and one missing label make 151 nodes and so an overview.
    if (w.modules.size() > kLaidOutNodes || NodeCount(world.graph) > kLaidOutNodes ||
        world.graph.arrows.size() > kLaidOutArrows) {
        world.overview = true;
        world.graph = Overview(w);
    }
    return world;
}

bool GraphFormOf(const std::string& outName, GraphForm& form) {
    const size_t dot = outName.rfind('.');
    // A slash after the last dot means the dot belongs to a folder: "out.d/picture" has no
    // extension. When the result is false, `form` is left as it was.
    if (dot == std::string::npos || outName.find('/', dot) != std::string::npos) return false;
    const std::string ext = UpperCase(outName.substr(dot));
    if (ext == ".SVG") form = GraphForm::Svg;
    else if (ext == ".PNG") form = GraphForm::Png;
    else if (ext == ".DOT") form = GraphForm::Dot;
    else return false;
    return true;
}

void WriteGraphFile(FileServices& files, const WorldGraph& world, GraphForm form, const std::string& outPath) {
    // Drawn before the temporary file is opened, so a failure in the layout leaves nothing to
    // remove.
    const std::string bytes = DrawGraph(world.graph, form);
    const std::string temp = outPath + ".tmp";
    try {
        std::unique_ptr<RawFile> out = files.Open(temp, OpenMode::Write);
        out->Write(bytes);
        // The content must be on disk before the rename gives it the final name; otherwise a crash
        // could leave that name on an incomplete file.
        out->Sync();
        out->Close();
        files.Rename(temp, outPath);
        files.SyncFolderOf(outPath);
    } catch (...) {
        // An error from the removal is swallowed here so that the rethrow below reports the one
        // that stopped the writing.
        try {
            files.Remove(temp);
        } catch (...) {
            // A leftover temporary file harms nothing.
        }
        throw;
    }
}

}  // namespace bw
