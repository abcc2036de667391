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


// One pass over the file as it is now; nullptr when its stamp cannot be
// known or it changed while it was read (the index could mix two versions).
// The stamp is the descriptor's, so it is that of the bytes read even when
// another program's save replaces the file meanwhile.
std::shared_ptr<GameTextIndex> Build(Editor& ed) {
    auto index = std::make_shared<GameTextIndex>();
    index->builtNs = ed.platform.Files().FileClockNs();
    TextReader in(ed.platform.Files(), ed.GameTextFileName);
    index->stamp = in.Stamp();
    if (!index->stamp.known) return nullptr;
    while (!in.AtEnd()) {
        const int64_t start = in.Offset();
        std::string_view line = TrimmedView(in.ReadLineView());
        if (IsDirectoryLine(line)) {
            ++index->directoryLines;
            if (index->directory.size() < GameTextIndex::kMaxDirectoryLines)
                index->directory.push_back({std::string(line.substr(0, kListedChars)), start, in.Offset()});
        } else if (IsModuleHeader(line)) {
            uint32_t upper = UpperKey4(line.data());
            if (!index->firstUpperLabel) index->firstUpperLabel = upper;
            if (index->upperLabels.size() < GameTextIndex::kMaxLabels) {
                index->upperLabels.push_back(upper);
            } else {
                index->labelsComplete = false;
            }
        }
    }
    if (!(in.Stamp() == index->stamp)) return nullptr;
    in.Close();
    std::sort(index->upperLabels.begin(), index->upperLabels.end());
    index->upperLabels.erase(std::unique(index->upperLabels.begin(), index->upperLabels.end()),
                             index->upperLabels.end());
    index->upperLabels.shrink_to_fit();
    return index;
}

// The index of the file whose stamp is `stamp`: the one kept when it was
// made of that version long enough after its last change, else made again.
// nullptr when the version cannot be known or is not the one read now.
const GameTextIndex* IndexFor(Editor& ed, const FileStamp& stamp) {
    if (!stamp.known) {
        ed.GameTextLayout.reset();
        return nullptr;
    }
    const GameTextIndex* kept = ed.GameTextLayout.get();
    if (kept && kept->stamp == stamp &&
        std::max(stamp.modifiedNs, stamp.changedNs) + RacyNs(stamp) < kept->builtNs)
        return kept;
    ed.GameTextLayout.reset();
    ed.GameTextLayout = Build(ed);
    if (!ed.GameTextLayout || !(ed.GameTextLayout->stamp == stamp)) return nullptr;
    return ed.GameTextLayout.get();
}

}  // namespace

std::optional<uint32_t> LabelKey(const std::string& label) {
    if (label.size() != 4) return std::nullopt;
    return Key4(label.data());
}

int64_t RacyNs(const FileStamp& stamp) {
    constexpr int64_t kSecondNs = 1'000'000'000;
    bool wholeSeconds = stamp.modifiedNs % kSecondNs == 0 && stamp.changedNs % kSecondNs == 0;
    return wholeSeconds ? GameTextIndex::kCoarseRacyNs : GameTextIndex::kRacyNs;
}

const GameTextIndex* CurrentGameTextIndex(Editor& ed) {
    return IndexFor(ed, ed.platform.Files().Stamp(ed.GameTextFileName));
}

// A line whose first kServerKeyChars characters equal those of a directory
// line is itself a directory line, so only directory lines need looking at.
bool EnterServerBlock(Editor& ed, TextReader& in, const std::string& server) {
    const std::string key = Left(server, kServerKeyChars);
    if (IsDirectoryLine(key)) {
        if (const GameTextIndex* index = IndexFor(ed, in.Stamp())) {
            auto line = std::find_if(index->directory.begin(), index->directory.end(),
                                     [&](const GameTextIndex::DirectoryLine& l) {
                                         return Left(l.first50, kServerKeyChars) == key;
                                     });
            if (line == index->directory.end()) {
                if (index->directoryLines == static_cast<int64_t>(index->directory.size())) return false;
            } else {
                const std::string first50 = line->first50;
                const int64_t next = line->next;
                in.Seek(line->start);
                if (!in.AtEnd() && TrimmedView(in.ReadLineView()).substr(0, kListedChars) == first50 &&
                    in.Offset() == next)
                    return true;
                // The bytes there are not what the index saw: it stands for
                // another version, whatever the stamp says.
                ed.GameTextLayout.reset();
                in.Seek(0);
            }
        }
    }
    while (!in.AtEnd())
        if (TrimmedView(in.ReadLineView()).substr(0, kServerKeyChars) == key) return true;
    return false;
}

}  // namespace bw
