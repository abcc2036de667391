#include "catalogue/GameTextIndex.h"

#include <algorithm>
#include <cstring>

#include "catalogue/LineKinds.h"
#include "catalogue/TextFile.h"
#include "core/Text.h"

namespace bw {
namespace {

uint32_t Key4(const char* p) {
    uint32_t key;
    std::memcpy(&key, p, 4);
    return key;
}

uint32_t UpperKey4(const char* p) {
    char up[4];
    for (int i = 0; i < 4; ++i) {
        char c = p[i];
        up[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    return Key4(up);
}


std::shared_ptr<GameTextIndex> Build(Editor& ed, const FileStamp& stamp) {
    auto index = std::make_shared<GameTextIndex>();
    index->stamp = stamp;
    index->builtNs = ed.platform.Files().FileClockNs();
    TextReader in(ed.platform.Files(), ed.GameTextFileName);
    while (!in.AtEnd()) {
        const int64_t start = in.Offset();
        std::string_view line = TrimmedView(in.ReadLineView());
        if (IsDirectoryLine(line)) {
            ++index->directoryLines;
            if (index->directory.size() < GameTextIndex::kMaxDirectoryLines)
                index->directory.push_back({std::string(line.substr(0, kListedChars)), in.Offset()});
        } else if (IsModuleHeader(line)) {
            uint32_t upper = UpperKey4(line.data());
            if (!index->firstUpperLabel) index->firstUpperLabel = upper;
            if (index->upperLabels.size() < GameTextIndex::kMaxLabels) {
                index->upperLabels.push_back(upper);
            } else if (index->labelsComplete) {
                index->labelsComplete = false;
                index->unlistedFrom = start;
            }
        }
    }
    in.Close();
    std::sort(index->upperLabels.begin(), index->upperLabels.end());
    index->upperLabels.erase(std::unique(index->upperLabels.begin(), index->upperLabels.end()),
                             index->upperLabels.end());
    index->upperLabels.shrink_to_fit();
    return index;
}

}  // namespace

std::optional<uint32_t> LabelKey(const std::string& label) {
    if (label.size() != 4) return std::nullopt;
    return Key4(label.data());
}

const GameTextIndex* CurrentGameTextIndex(Editor& ed) {
    FileStamp stamp = ed.platform.Files().Stamp(ed.GameTextFileName);
    if (!stamp.known) {
        ed.GameTextLayout.reset();
        return nullptr;
    }
    const GameTextIndex* kept = ed.GameTextLayout.get();
    bool racy = kept && std::max(stamp.modifiedNs, stamp.changedNs) + GameTextIndex::kRacyNs >= kept->builtNs;
    if (!kept || racy || !(kept->stamp == stamp)) {
        ed.GameTextLayout.reset();
        ed.GameTextLayout = Build(ed, stamp);
        // Changed while it was read: the index may mix two versions.
        if (!(ed.platform.Files().Stamp(ed.GameTextFileName) == stamp)) {
            ed.GameTextLayout.reset();
            return nullptr;
        }
    }
    return ed.GameTextLayout.get();
}

// A line whose first kServerKeyChars characters equal those of a directory line is itself
// a directory line, so only directory lines need looking at.
std::optional<int64_t> ServerBlockStart(Editor& ed, const std::string& server) {
    const std::string key = Left(server, kServerKeyChars);
    if (!IsDirectoryLine(key)) return std::nullopt;
    const GameTextIndex* index = CurrentGameTextIndex(ed);
    if (!index) return std::nullopt;
    for (const GameTextIndex::DirectoryLine& line : index->directory)
        if (Left(line.first50, kServerKeyChars) == key) return line.next;
    if (index->directoryLines > static_cast<int64_t>(index->directory.size())) return std::nullopt;
    return -1;
}

bool EnterServerBlock(Editor& ed, TextReader& in, const std::string& server) {
    if (std::optional<int64_t> start = ServerBlockStart(ed, server)) {
        if (*start < 0) return false;
        in.Seek(*start);
        return true;
    }
    const std::string key = Left(server, kServerKeyChars);
    while (!in.AtEnd())
        if (TrimmedView(in.ReadLineView()).substr(0, kServerKeyChars) == key) return true;
    return false;
}

}  // namespace bw
