#include "catalogue/LinkTargets.h"

#include <algorithm>
#include <set>

#include "catalogue/GameTextIndex.h"
#include "catalogue/LineKinds.h"
#include "catalogue/Links.h"
#include "catalogue/TextFile.h"
#include "catalogue/WorldReader.h"
#include "core/Text.h"
#include "platform/Fatal.h"
#include "platform/Fatal.h"

namespace bw {

bool WorldHasLabel(Editor& ed, const std::string& label) {
    const std::string key = LinkKey(label);
    // Every header's label has four characters.
    if (key.size() != 4) return false;
    const GameTextIndex* index = CurrentGameTextIndex(ed);
    if (index) {
        const std::optional<uint32_t> number = LabelKey(key);
        if (number && std::binary_search(index->upperLabels.begin(), index->upperLabels.end(), *number)) return true;
        if (index->labelsComplete) return false;
    }
    FileServices& files = ed.platform.Files();
    if (!files.Exists(ed.GameTextFileName)) return false;
    // Asked while a screen draws: a world that cannot be read (a FIFO or a
    // device in its place) has no module to name, as a missing one has not.
    try {
        WorldReader world(files, ed.GameTextFileName);
        // Only the headers past the index's table are looked at.
        SeekUnlisted(index, world.Reader());
        world.Resume(0, false);
        world.Want(WorldReader::Body, {false, ""});
        world.Want(WorldReader::Outside, {false, ""});
        bool found = false;
        for (WorldLine line; !found && world.Next(line);)
            found = line.kind == WorldLineKind::Header && LinkKey(line.text.substr(0, 4)) == key;
        world.Close();
        return found;
    } catch (const FatalError&) {
        return false;
    }
}

bool HasBrokenLink(Editor& ed, const std::string& line) {
    try {
        for (const LineLink& link : LinksOf(line))
            if (!link.present || link.target.empty() || !WorldHasLabel(ed, link.target)) return true;
    } catch (const FatalError&) {
        // A mark is a hint: a file that cannot be read just now marks
        // nothing, and the redraw goes on.
    }
    return false;
}

std::optional<LinkedModule> FindLinkedModule(Editor& ed, const std::string& label, const std::string& server) {
    const std::string key = LinkKey(label);
    const std::string ownServer = UpperCase(Left(server, kListedChars));
    std::optional<LinkedModule> first;
    // Headers, directory and close lines: every other line is passed over.
    WorldReader world(ed.platform.Files(), ed.GameTextFileName);
    world.Want(WorldReader::Body, {false, ""});
    world.Want(WorldReader::Outside, {false, ""});
    std::optional<std::string> block;  // the directory line of the block being read
    for (WorldLine walked; world.Next(walked);) {
        const std::string_view line = walked.text;
        if (walked.kind == WorldLineKind::Header) {
            if (!block || LinkKey(line.substr(0, 4)) != key) continue;
            LinkedModule found{*block, std::string(line.substr(0, 4))};
            if (UpperCase(*block) == ownServer) {
                first = found;
                break;
            }
            if (!first) first = found;
        } else if (walked.kind == WorldLineKind::Directory) {
            block = Left(std::string(line), kListedChars);
        } else if (walked.kind == WorldLineKind::Close) {
            block.reset();
        }
    }
    world.Close();
    return first;
}

std::vector<std::string> LinkableLabels(Editor& ed, const std::string& server) {
    const std::string ownServer = UpperCase(Left(server, kListedChars));
    std::vector<std::string> own, others;
    std::set<std::string> seen;
    WorldReader world(ed.platform.Files(), ed.GameTextFileName);
    world.Want(WorldReader::Body, {false, ""});
    world.Want(WorldReader::Outside, {false, ""});
    enum { Outside, OtherBlock, OwnBlock } block = Outside;  // where the walk stands
    for (WorldLine line; world.Next(line);) {
        if (line.kind == WorldLineKind::Directory) {
            block = UpperCase(Left(std::string(line.text), kListedChars)) == ownServer ? OwnBlock : OtherBlock;
        } else if (line.kind == WorldLineKind::Close) {
            block = Outside;
        } else if (line.kind == WorldLineKind::Header && block != Outside) {
            std::string label(line.text.substr(0, 4));
            // A label holding ":" or "," would cut a link line into other
            // fields: no link can name it.
            if (!LabelFitsLinkField(label)) continue;
            // Nor one holding a tab or another control byte: a link field
            // is trimmed of tabs, and such a byte cannot be typed.
            if (std::any_of(label.begin(), label.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }))
                continue;
            if (own.size() + others.size() >= kMaxOfferedLabels || !seen.insert(LinkKey(label)).second) continue;
            (block == OwnBlock ? own : others).push_back(label);
        }
    }
    world.Close();
    own.insert(own.end(), others.begin(), others.end());
    return own;
}

}  // namespace bw
