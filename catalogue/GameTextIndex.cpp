#include "catalogue/GameTextIndex.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "catalogue/LineKinds.h"
#include "catalogue/TextFile.h"
#include "catalogue/WorldReader.h"
#include "core/Text.h"
#include "platform/ByteSearch.h"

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


// One line of the file, trimmed, that starts at `start` and is followed by
// a line starting at `next`, into the index. A line is looked at only as
// far as its first kListedChars characters.
void AddLine(GameTextIndex& index, std::string_view line, int64_t start, int64_t next) {
    if (IsDirectoryLine(line)) {
        ++index.directoryLines;
        if (index.directory.size() < GameTextIndex::kMaxDirectoryLines)
            index.directory.push_back({std::string(line.substr(0, kListedChars)), start, next});
    } else if (IsModuleHeader(line)) {
        uint32_t upper = UpperKey4(line.data());
        if (!index.firstUpperLabel) index.firstUpperLabel = upper;
        if (index.upperLabels.size() < GameTextIndex::kMaxLabels) {
            index.upperLabels.push_back(upper);
        } else if (index.labelsComplete) {
            index.labelsComplete = false;
            index.unlistedFrom = start;
        }
    }
}

// Sorted in two passes of sixteen bits each (least significant first),
// each a stable counting pass: a write's index is made at every write, and
// a comparison sort of tens of thousands of labels costs a good part of it.
void SortLabels(GameTextIndex& index) {
    std::vector<uint32_t>& labels = index.upperLabels;
    // Below some thousands of labels a comparison sort is done before the
    // counting passes have cleared their tables.
    constexpr size_t kCountingFrom = 16384;
    if (labels.size() < kCountingFrom) {
        std::sort(labels.begin(), labels.end());
        labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
        labels.shrink_to_fit();
        return;
    }
    std::vector<uint32_t> other(labels.size());
    std::vector<uint32_t> counts(65537);
    for (int shift : {0, 16}) {
        std::fill(counts.begin(), counts.end(), 0);
        for (uint32_t label : labels) ++counts[((label >> shift) & 0xFFFFu) + 1];
        for (size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
        for (uint32_t label : labels) other[counts[(label >> shift) & 0xFFFFu]++] = label;
        labels.swap(other);
    }
    index.upperLabels.erase(std::unique(index.upperLabels.begin(), index.upperLabels.end()), index.upperLabels.end());
    index.upperLabels.shrink_to_fit();
}

// One pass over the file as it is now; nullptr when its stamp cannot be
// known or it changed while it was read (the index could mix two versions).
// The stamp is the descriptor's, so it is that of the bytes read even when
// another program's save replaces the file meanwhile.
std::shared_ptr<GameTextIndex> Build(Editor& ed) {
    auto index = std::make_shared<GameTextIndex>();
    index->builtNs = ed.platform.Files().FileClockNs();
    WorldReader world(ed.platform.Files(), ed.GameTextFileName);
    index->stamp = world.Reader().Stamp();
    if (!index->stamp.known) return nullptr;
    // Directory lines and headers are all it holds: every other line is
    // passed over.
    world.Want(WorldReader::Body, {false, ""});
    world.Want(WorldReader::Outside, {false, ""});
    for (WorldLine line; world.Next(line);)
        if (line.kind == WorldLineKind::Directory || line.kind == WorldLineKind::Header)
            AddLine(*index, line.text, line.start, line.next);
    if (!(world.Reader().Stamp() == index->stamp)) return nullptr;
    world.Close();
    SortLabels(*index);
    return index;
}

bool WholeSeconds(const FileStamp& stamp) { return RacyNs(stamp) == GameTextIndex::kCoarseRacyNs; }

// Whether the index, whose stamp is the file's, may answer for it now.
bool Stands(Editor& ed, GameTextIndex& index, const FileStamp& stamp) {
    if (index.settled) return true;
    const int64_t stillFrom = std::max(stamp.modifiedNs, stamp.changedNs) + RacyNs(stamp);
    // Made long after the file's last change; or, where its clock ticks
    // finely, that long has passed since and the stamp is still the one the
    // index was made for. A clock of whole seconds could hide a save of the
    // same size made meanwhile: there the index is made again instead, the
    // check that reads what is there.
    if (index.builtNs > stillFrom || (!WholeSeconds(stamp) && ed.platform.Files().FileClockNs() > stillFrom)) {
        index.settled = true;
        return true;
    }
    // Until then only what the editor itself wrote there stands.
    return index.written && !WholeSeconds(stamp);
}

// The index of the file whose stamp is `stamp`: the one kept while it
// stands for that version, else made again. nullptr when the version cannot
// be known or is not the one read now.
const GameTextIndex* IndexFor(Editor& ed, const FileStamp& stamp) {
    if (!stamp.known) {
        ed.GameTextLayout.reset();
        return nullptr;
    }
    GameTextIndex* kept = ed.GameTextLayout.get();
    if (kept && kept->stamp == stamp && Stands(ed, *kept, stamp)) return kept;
    ed.GameTextLayout.reset();
    ed.GameTextLayout = Build(ed);
    if (!ed.GameTextLayout || !(ed.GameTextLayout->stamp == stamp)) return nullptr;
    return ed.GameTextLayout.get();
}

constexpr uint8_t kLf = 10;
constexpr uint8_t kCr = 13;
// More than any test of a line looks at (its first kListedChars characters).
constexpr size_t kHeadBytes = 64;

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

void SeekUnlisted(const GameTextIndex* index, TextReader& in) {
    if (!index || index->labelsComplete || index->unlistedFrom <= 0 || !(in.Stamp() == index->stamp)) return;
    // The recorded offset is used only where a header stands.
    in.Seek(index->unlistedFrom);
    bool header = !in.AtEnd() && IsModuleHeader(TrimmedView(in.ReadLineView()));
    in.Seek(header ? index->unlistedFrom : 0);
}

void KeepIndexAfterAppend(Editor& ed, const FileStamp& read, int64_t start, const std::string& directoryLine,
                          const FileStamp& now) {
    GameTextIndex* old = ed.GameTextLayout.get();
    // A line of the old file that ran to `start` without a line end would
    // now end two bytes later: such a file is read again instead.
    auto endsThere = [&](const GameTextIndex::DirectoryLine& line) { return line.next == start; };
    if (!old || !read.known || !(old->stamp == read) || !Stands(ed, *old, read) ||
        std::any_of(old->directory.begin(), old->directory.end(), endsThere)) {
        ed.GameTextLayout.reset();
        return;
    }
    auto index = std::make_shared<GameTextIndex>(*old);
    // The block: an empty line (or the end of a last line), the directory
    // line, the close line.
    const int64_t at = start + 2;
    AddLine(*index, directoryLine, at, at + static_cast<int64_t>(directoryLine.size()) + 2);
    index->stamp = now;
    index->builtNs = ed.platform.Files().FileClockNs();
    index->written = true;
    index->settled = false;
    ed.GameTextLayout = std::move(index);
}

std::shared_ptr<const GameTextIndex> KeptIndexOf(Editor& ed, const FileStamp& stamp) {
    GameTextIndex* kept = ed.GameTextLayout.get();
    if (!stamp.known || !kept || !(kept->stamp == stamp) || !Stands(ed, *kept, stamp)) return nullptr;
    return ed.GameTextLayout;
}

std::optional<FileStamp> KeepIndexOfVersionPutBack(Editor& ed, const std::shared_ptr<const GameTextIndex>& index,
                                                   const FileStamp& was) {
    const FileStamp now = ed.platform.Files().Stamp(ed.GameTextFileName);
    const bool same = was.known && now.known && now.device == was.device && now.inode == was.inode &&
                      now.size == was.size && now.modifiedNs == was.modifiedNs;
    if (!same || !index) {
        ed.GameTextLayout.reset();
        if (!same) return std::nullopt;
        return now;
    }
    auto put = std::make_shared<GameTextIndex>(*index);
    put->stamp = now;
    put->builtNs = ed.platform.Files().FileClockNs();
    put->written = true;
    put->settled = false;
    ed.GameTextLayout = std::move(put);
    return now;
}

WrittenIndex::WrittenIndex() : index_(std::make_shared<GameTextIndex>()) {}

void WrittenIndex::Line(std::string_view line, int64_t start, int64_t next) { AddLine(*index_, line, start, next); }

// The whole lines in [from, to): `from` starts a line and `to` follows a
// line feed. Only a line that begins with "#" or has "*" in its fifth
// column can be a directory line or a header; many bytes at a time, the
// line starts are found from the line feeds and only those lines are looked
// at.
void WrittenIndex::Lines(const uint8_t* from, const uint8_t* to) {
    const uint8_t* const base = from;
    const int64_t baseOffset = offset_;
    auto at = [&](const uint8_t* p) { return baseOffset + (p - base); };
    // `c` is where a "#" at a line start or a "*" four bytes after one lies.
    auto candidate = [&](const uint8_t* c) {
        if (*c == '#') {
            const uint8_t* lf = static_cast<const uint8_t*>(std::memchr(c, kLf, static_cast<size_t>(to - c)));
            const uint8_t* end = lf > c && lf[-1] == kCr ? lf - 1 : lf;
            std::string_view line(reinterpret_cast<const char*>(c), static_cast<size_t>(end - c));
            // Headers are left to their "*" below.
            if (IsDirectoryLine(line)) Line(line, at(c), at(lf) + 1);
            return;
        }
        const uint8_t* s = c - 4;
        if (to - c < 4 || std::memcmp(c, "****", 4) != 0 || std::memchr(s, kLf, 4) != nullptr ||
            std::memchr(s, kCr, 4) != nullptr)
            return;
        Line(std::string_view(reinterpret_cast<const char*>(s), 8), at(s), 0);
    };
    const uint8_t* p = from;
#if defined(__SSE2__)
    // Sixty-four bytes a step, as 64-bit lane masks: the line feeds give the
    // line starts, and the "#" and "*" tests ride along, so that the sweep
    // costs about what one copy of the bytes does.
    uint64_t carryStart = 1;  // `from` starts a line
    uint64_t lastStarts = 0;  // the line starts of the sixty-four bytes before
    const __m128i lfs = _mm_set1_epi8('\n'), hashes = _mm_set1_epi8('#'), stars = _mm_set1_epi8('*');
    auto bits = [](__m128i v, __m128i c, int i) {
        return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c)))) << (16 * i);
    };
    for (; to - p >= 64; p += 64) {
        uint64_t lf = 0, hash = 0, star = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            lf |= bits(v, lfs, i);
            hash |= bits(v, hashes, i);
            star |= bits(v, stars, i);
        }
        const uint64_t starts = (lf << 1) | carryStart;
        const uint64_t fourAfter = (starts << 4) | (lastStarts >> 60);
        uint64_t hits = (hash & starts) | (star & fourAfter);
        while (hits != 0) {
            candidate(p + __builtin_ctzll(hits));
            hits &= hits - 1;
        }
        carryStart = lf >> 63;
        lastStarts = starts;
    }
#endif
    auto startsLine = [&](const uint8_t* q) { return q == from || q[-1] == kLf; };
    for (; p < to; ++p)
        if ((*p == '#' && startsLine(p)) || (*p == '*' && p - from >= 4 && startsLine(p - 4))) candidate(p);
}

void WrittenIndex::Take(const uint8_t* bytes, size_t n) {
    const int64_t pieceOffset = offset_;
    if (ended_) {
        offset_ += static_cast<int64_t>(n);
        return;
    }
    const uint8_t* end = bytes + n;
    // Nothing behind a byte 26 is a line; a line it cuts ends there.
    if (const void* mark = std::memchr(bytes, kEndOfData, n)) {
        end = static_cast<const uint8_t*>(mark);
        ended_ = true;
    }
    const uint8_t* p = bytes;
    auto at = [&](const uint8_t* q) { return pieceOffset + (q - bytes); };
    auto endPartial = [&](int64_t next) {
        std::string_view line(partial_);
        line = line.substr(0, line.find(static_cast<char>(kCr)));
        Line(line, partialStart_, next);
        partialStart_ = -1;
        partial_.clear();
        partialSize_ = 0;
    };
    if (partialStart_ >= 0) {
        const uint8_t* lf = static_cast<const uint8_t*>(std::memchr(p, kLf, static_cast<size_t>(end - p)));
        const uint8_t* upto = lf ? lf : end;
        size_t room = kHeadBytes - std::min(kHeadBytes, partial_.size());
        partial_.append(reinterpret_cast<const char*>(p), std::min(room, static_cast<size_t>(upto - p)));
        partialSize_ += upto - p;
        if (lf) {
            endPartial(at(lf) + 1);
            p = lf + 1;
        } else {
            p = end;
        }
    }
    if (p < end) {
        const void* lastLf = FindLastByte(p, kLf, static_cast<size_t>(end - p));
        const uint8_t* whole = lastLf ? static_cast<const uint8_t*>(lastLf) + 1 : p;
        offset_ = at(p);
        Lines(p, whole);
        if (whole < end) {
            partialStart_ = at(whole);
            partial_.assign(reinterpret_cast<const char*>(whole), std::min(kHeadBytes, static_cast<size_t>(end - whole)));
            partialSize_ = end - whole;
        }
    }
    if (ended_ && partialStart_ >= 0) endPartial(at(end));
    offset_ = pieceOffset + static_cast<int64_t>(n);
}

void WrittenIndex::Keep(Editor& ed, const FileStamp& stamp) {
    // A last line without a line end is still a line.
    if (partialStart_ >= 0) {
        std::string_view line(partial_);
        Line(line.substr(0, line.find(static_cast<char>(kCr))), partialStart_, offset_);
        partialStart_ = -1;
    }
    SortLabels(*index_);
    index_->stamp = stamp;
    index_->builtNs = ed.platform.Files().FileClockNs();
    index_->written = true;
    ed.GameTextLayout = std::move(index_);
    index_ = std::make_shared<GameTextIndex>();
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
