/*
 * Turns a game text file into a graph and writes that graph as a picture. Reading collects modules
 * and links in file order, and links are resolved only after the last line, since a link may name
 * a module further down. Modules are referred to by index while reading and by node id in the
 * finished graph. GraphFormOf picks the form WriteGraphFile is then given.
 */
#include "catalogue/WorldGraph.h"

#include <map>

#include "catalogue/LineKinds.h"
#include "catalogue/Links.h"
#include "catalogue/TextFile.h"
#include "core/Text.h"

namespace bw {
namespace {

struct Module {
    std::string id;
    std::string key;  // the label, upper-cased
    int group = -1;   // its server's box; -1 outside every block
};

struct PendingLink {
    size_t from;         // index into modules
    std::string target;  // as written; empty: names nothing
};

}  // namespace

WorldGraph BuildWorldGraph(FileServices& files, const std::string& path) {
    WorldGraph world;
    std::vector<Module> modules;
    std::vector<PendingLink> links;
    int group = -1;
    constexpr size_t kNoBody = static_cast<size_t>(-1);
    // Set by a module header and cleared by an end marker, a directory line or a close line; links
    // are gathered only while it is set.
    size_t body = kNoBody;  // the module whose body is being read
    TextReader in(files, path);
    while (!in.AtEnd()) {
        const std::string_view line = TrimmedView(in.ReadLineView());
        if (IsModuleHeader(line)) {
            // The columns are fixed: four characters of label, description from the ninth on.
            // substr throws on a line shorter than eight, so this relies on what IsModuleHeader
            // accepts.
            const std::string label(line.substr(0, 4));
            std::string description = TrimLeft(std::string(line.substr(8)));
            Module m{"m" + std::to_string(modules.size() + 1), LinkKey(label), group};
            GraphNode node{m.id, label + (description.empty() ? "" : "\n" + description), false};
            if (group >= 0) world.graph.groups[static_cast<size_t>(group)].nodes.push_back(node);
            else world.graph.loose.push_back(node);
            body = modules.size();
            modules.push_back(m);
            continue;
        }
        if (IsDirectoryLine(line)) {
            world.graph.groups.push_back({std::string(line), {}});
            group = static_cast<int>(world.graph.groups.size()) - 1;
            body = kNoBody;
            continue;
        }
        if (IsCloseLine(line)) {
            group = -1;
            body = kNoBody;
            continue;
        }
        if (body == kNoBody) continue;
        if (IsEndMarker(line)) {
            body = kNoBody;
            continue;
        }
        // A link that isn't present is kept with an empty target, so it counts as a link and later
        // as a broken one.
        for (const LineLink& link : LinksOf(line)) links.push_back({body, link.present ? link.target : ""});
    }
    in.Close();

    // A label used twice (a hand-edited world): a link leads to the one in
    // its own server, else to the first in the file.
    std::map<std::string, std::vector<size_t>> byLabel;
    // Indexes go in ascending, so front() below is the first in the file.
    for (size_t i = 0; i < modules.size(); ++i) byLabel[modules[i].key].push_back(i);
    std::map<std::string, std::string> missingNodes;  // key -> node id
    for (const PendingLink& link : links) {
        const std::string key = LinkKey(link.target);
        std::string to;
        if (auto found = byLabel.find(key); !key.empty() && found != byLabel.end()) {
            size_t chosen = found->second.front();
            // With one label in groups 0 and 1, a link from group 1 gets the second module and a
            // link from group 2 the first. Modules outside every block share group -1 and so
            // prefer each other.
            for (size_t candidate : found->second)
                if (modules[candidate].group == modules[link.from].group) {
                    chosen = candidate;
                    break;
                }
            to = modules[chosen].id;
        } else {
            ++world.broken;
            // Three links to one absent label add 3 to broken and draw three arrows, but share one
            // node, spelled as the first link wrote it. Links without a label share a node too,
            // under the empty key.
            auto [it, added] = missingNodes.emplace(key, "missing" + std::to_string(missingNodes.size() + 1));
            if (added) world.graph.loose.push_back({it->second, key.empty() ? "(no label)" : link.target, true});
            to = it->second;
        }
        world.graph.arrows.push_back({modules[link.from].id, to});
    }
    world.modules = static_cast<int>(modules.size());
    world.links = static_cast<int>(links.size());
    return world;
}

bool GraphFormOf(const std::string& outName, GraphForm& form) {
    const size_t dot = outName.rfind('.');
    // A slash after the last dot means the dot belongs to a folder, as in "out.d/world", which has
    // no extension.
    if (dot == std::string::npos || outName.find('/', dot) != std::string::npos) return false;
    const std::string ext = UpperCase(outName.substr(dot));
    if (ext == ".SVG") form = GraphForm::Svg;
    else if (ext == ".PNG") form = GraphForm::Png;
    else if (ext == ".DOT") form = GraphForm::Dot;
    else return false;
    return true;
}

void WriteGraphFile(FileServices& files, const WorldGraph& world, GraphForm form, const std::string& outPath) {
    // Drawn before the temporary file is opened, so a failure here leaves nothing to remove.
    const std::string bytes = DrawGraph(world.graph, form);
    const std::string temp = outPath + ".tmp";
    try {
        std::unique_ptr<RawFile> out = files.Open(temp, OpenMode::Write);
        out->Write(bytes);
        // Synced before the rename, so that outPath doesn't come to name content that hasn't
        // reached the disk.
        out->Sync();
        out->Close();
        files.Rename(temp, outPath);
        files.SyncFolderOf(outPath);
    } catch (...) {
        // A failing Remove is swallowed here so that the throw below passes on the first error.
        try {
            files.Remove(temp);
        } catch (...) {
            // A leftover temporary file harms nothing.
        }
        throw;
    }
}

}  // namespace bw
