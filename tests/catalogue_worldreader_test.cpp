// The walk over the world's structure against a plain byte-at-a-time walk
// of the same rules: the wide steps over lines nobody asked for must never
// change which lines are handed out, what they are, where they lie, their
// numbers or the bytes copied for the lines passed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue/TextFile.h"
#include "catalogue/WorldReader.h"
#include "support/MemoryFiles.h"
#include "tools/worldgen/WorldGen.h"

namespace bw {
namespace {

using namespace std::string_literals;

struct Seen {
    WorldLineKind kind;
    std::string text;
    int64_t start, next, number;
    bool cut;
    // How it was stored: bytes before its end, NULs, the first NUL's
    // place, its end, a byte 26 that cut it, and its whole trimmed length.
    int64_t stored, nuls, firstNul;
    StoredEnd end;
    bool cutByMark;
    int64_t length;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{kind " << static_cast<int>(s.kind) << " '" << s.text << "' at " << s.start << ".." << s.next
              << " line " << s.number << (s.cut ? " cut" : "") << ", stored " << s.stored << " nuls " << s.nuls
              << " first at " << s.firstNul << " end " << static_cast<int>(s.end) << (s.cutByMark ? " by 26" : "")
              << " length " << s.length << "}";
}

struct Walk {
    std::vector<Seen> lines;
    std::string copied;  // the lines passed over, as written
    int64_t linesRead = 0;
};

constexpr size_t kWhole = std::string::npos;

struct Interest {
    const char* name;
    WantedLines body;
    WantedLines outside;
    WantedLines anywhere;  // not every line: by first byte alone, bodies unfollowed
    LineTraits bodyTraits = {};
    LineTraits outsideTraits = {};
    size_t keep = kWhole;  // KeepAtMost, when not kWhole
};

constexpr LineTraits kEveryTrait{.otherEnd = true, .nulOrMark = true, .lowerCase = true, .controlFirst = true, .starFifthOrNinth = true,
                                 .longerThan = 54};
constexpr LineTraits kEveryTraitButLength{
    .otherEnd = true, .nulOrMark = true, .lowerCase = true, .controlFirst = true, .starFifthOrNinth = true};

// Every way of asking: all lines, none, a few first bytes (within the wide
// step's four lanes and past them), one context only, lines of any kind
// by their first byte alone (which sets the other two aside), and lines
// of some traits as well, with their text whole or cut short.
const Interest kInterests[] = {
    {"every line", {true, ""}, {true, ""}, {true, ""}},
    {"structure only", {false, ""}, {false, ""}, {true, ""}},
    {"links", {false, "("}, {false, ""}, {true, ""}},
    {"links and outside", {false, "("}, {true, ""}, {true, ""}},
    {"many first bytes", {false, "(aBq\t"}, {false, "x#"}, {true, ""}},
    {"outside only", {false, ""}, {true, ""}, {true, ""}},
    {"anywhere: a server's lines", {true, ""}, {true, ""}, {false, "#"}},
    {"anywhere: a label's and close lines", {false, ""}, {true, ""}, {false, "A#"}},
    {"anywhere: stars, links and tabs", {true, ""}, {false, ""}, {false, "*(\t"}},
    {"anywhere: more bytes than the lanes", {true, ""}, {true, ""}, {false, "#*A(q\tx"}},
    {"anywhere: nothing", {true, ""}, {true, ""}, {false, ""}},
    {"stored oddly or lower case", {false, ""}, {false, ""}, {true, ""}, {.otherEnd = true, .nulOrMark = true, .lowerCase = true},
     {.otherEnd = true, .nulOrMark = true, .lowerCase = true}, 64 * 1024},
    {"NULs and 26, links", {false, "("}, {false, "#"}, {true, ""}, {.nulOrMark = true}, {.nulOrMark = true, .lowerCase = true}},
    {"every trait, links", {false, "(<"}, {false, "#*<"}, {true, ""}, kEveryTrait, kEveryTraitButLength, 64 * 1024},
    {"every trait, copied", {false, "("}, {false, ""}, {true, ""}, kEveryTrait, kEveryTrait},
    {"short lines, little kept", {false, ""}, {false, "q"}, {true, ""}, {.longerThan = 9}, {.controlFirst = true}, 8},
    {"traits past the lanes", {false, "(aBq\t"}, {false, ""}, {true, ""}, {.lowerCase = true, .longerThan = 20}, {}},
};

// --- the reference: one byte at a time -------------------------------------

bool RefHeader(const std::string& t) { return t.size() >= 8 && t.compare(4, 4, "****") == 0; }
bool RefDirectory(const std::string& t) { return t.size() >= 5 && t[0] == '#' && t[4] == '.'; }
std::string RefUpper(std::string t) {
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return t;
}
bool RefClose(const std::string& t) { return RefUpper(t) == "#CLOSE#"; }
bool RefEnd(const std::string& t) { return RefUpper(t.substr(0, 7)) == "****END"; }

struct RefStored {
    int64_t stored = 0, nuls = 0, firstNul = -1;
    StoredEnd end = StoredEnd::None;
    bool cutByMark = false;
};

bool RefHasTrait(const LineTraits& traits, const std::string& kept, int64_t length, const RefStored& s) {
    if (traits.otherEnd && s.end != StoredEnd::CrLf) return true;
    if (traits.nulOrMark && (s.nuls > 0 || s.cutByMark)) return true;
    for (char c : kept)
        if (traits.lowerCase && c >= 'a' && c <= 'z') return true;
    if (traits.controlFirst && !kept.empty() && (static_cast<unsigned char>(kept[0]) < 32 || static_cast<unsigned char>(kept[0]) >= 127))
        return true;
    for (size_t at : {4, 8})
        if (traits.starFifthOrNinth && kept.size() > at && kept[at] == '*') return true;
    return traits.longerThan > 0 && length > traits.longerThan;
}

Walk ReferenceWalk(const std::string& bytes, const Interest& interest) {
    struct Raw {
        std::string text;
        int64_t start, next;
        RefStored stored;
    };
    std::vector<Raw> raw;
    std::string line;
    RefStored stored;
    int64_t start = 0;
    bool open = false;
    size_t i = 0;
    for (; i < bytes.size(); ++i) {
        const char b = bytes[i];
        if (b == '\x1a') {
            stored.cutByMark = open;
            break;
        }
        open = true;
        if (b == '\0') {
            if (stored.nuls++ == 0) stored.firstNul = stored.stored;
            ++stored.stored;
            continue;
        }
        if (b == '\r' || b == '\n') {
            stored.end = b == '\n' ? StoredEnd::Lf : StoredEnd::Cr;
            if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
                stored.end = StoredEnd::CrLf;
            }
            raw.push_back({line, start, static_cast<int64_t>(i + 1), stored});
            line.clear();
            stored = RefStored{};
            open = false;
            start = static_cast<int64_t>(i + 1);
            continue;
        }
        ++stored.stored;
        line += b;
    }
    if (open) raw.push_back({line, start, static_cast<int64_t>(i), stored});

    Walk walk;
    bool body = false;
    int64_t number = 0;
    for (const Raw& r : raw) {
        ++number;
        const std::string whole = r.text.substr(std::min(r.text.find_first_not_of(' '), r.text.size()));
        const std::string t = whole.substr(0, interest.keep);
        if (!interest.anywhere.every) {
            // Each line by itself: no body is followed.
            if (t.empty() || interest.anywhere.firstBytes.find(t[0]) == std::string::npos) {
                walk.copied += t + "\r\n";
                continue;
            }
            const WorldLineKind kind = RefHeader(t)      ? WorldLineKind::Header
                                       : RefClose(t)     ? WorldLineKind::Close
                                       : RefDirectory(t) ? WorldLineKind::Directory
                                                         : WorldLineKind::Outside;
            walk.lines.push_back({kind, t, r.start, r.next, number, false, r.stored.stored, r.stored.nuls,
                                  r.stored.firstNul, r.stored.end, r.stored.cutByMark, static_cast<int64_t>(whole.size())});
            continue;
        }
        WorldLineKind kind = body ? WorldLineKind::Body : WorldLineKind::Outside;
        bool cut = false;
        if (body && RefEnd(t)) {
            kind = WorldLineKind::End;
            body = false;
        } else if (RefHeader(t) || RefClose(t) || RefDirectory(t)) {
            kind = RefHeader(t) ? WorldLineKind::Header : RefClose(t) ? WorldLineKind::Close : WorldLineKind::Directory;
            cut = body;
            body = kind == WorldLineKind::Header;
        }
        if (kind == WorldLineKind::Body || kind == WorldLineKind::Outside) {
            const WantedLines& w = kind == WorldLineKind::Body ? interest.body : interest.outside;
            const LineTraits& traits = kind == WorldLineKind::Body ? interest.bodyTraits : interest.outsideTraits;
            const bool wanted = w.every || (!t.empty() && w.firstBytes.find(t[0]) != std::string::npos) ||
                                RefHasTrait(traits, t, static_cast<int64_t>(whole.size()), r.stored);
            if (!wanted) {
                walk.copied += t + "\r\n";
                continue;
            }
        }
        walk.lines.push_back({kind, t, r.start, r.next, number, cut, r.stored.stored, r.stored.nuls, r.stored.firstNul,
                              r.stored.end, r.stored.cutByMark, static_cast<int64_t>(whole.size())});
    }
    walk.linesRead = number;
    return walk;
}

// --- the walk under test ---------------------------------------------------

// A file handed out in reads of at most `piece` bytes, as a pipe or a
// network file system may hand it.
class PieceFile : public RawFile {
public:
    PieceFile(std::string bytes, size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
    size_t Read(uint8_t* buffer, size_t n) override {
        n = std::min({n, piece_, bytes_.size() - at_});
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }
    void Write(const uint8_t*, size_t) override {}
    void Flush() override {}
    void Sync() override {}
    void Close() override {}
    int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }
    void Seek(int64_t position) override { at_ = static_cast<size_t>(position); }
    void Truncate(int64_t) override {}
    void TakePermissionsOf(const std::string&) override {}

private:
    std::string bytes_;
    size_t piece_;
    size_t at_ = 0;
};

Walk ReaderWalk(const std::string& bytes, const Interest& interest, size_t piece = TextReader::kBlockSize) {
    test::MemoryFiles files;
    Walk walk;
    {
        TextWriter out(files, "copied");
        WorldReader world(std::make_unique<PieceFile>(bytes, piece));
        world.Want(WorldReader::Body, interest.body);
        world.Want(WorldReader::Outside, interest.outside);
        world.Want(WorldReader::Anywhere, interest.anywhere);
        world.WantAlso(WorldReader::Body, interest.bodyTraits);
        world.WantAlso(WorldReader::Outside, interest.outsideTraits);
        // A pass that keeps part of each line copies nothing, and its wide
        // steps may pass over indented lines as well.
        if (interest.keep != kWhole)
            world.KeepAtMost(interest.keep);
        else
            world.CopyPassedTo(&out);
        for (WorldLine line; world.Next(line);) {
            const StoredLine& s = line.stored;
            walk.lines.push_back({line.kind, std::string(line.text), line.start, line.next, line.number, line.cutBody,
                                  s.stored, s.nuls, s.firstNul, s.end, s.cutByMark,
                                  static_cast<int64_t>(line.text.size()) + s.dropped});
        }
        walk.linesRead = world.LinesRead();
        out.Close();
    }
    walk.copied = files.Get("copied");
    return walk;
}

void ExpectSameWalk(const std::string& bytes, const std::string& what, size_t piece = TextReader::kBlockSize) {
    for (const Interest& interest : kInterests) {
        const Walk want = ReferenceWalk(bytes, interest);
        const Walk got = ReaderWalk(bytes, interest, piece);
        ASSERT_EQ(got.linesRead, want.linesRead) << what << ", " << interest.name;
        ASSERT_EQ(got.lines.size(), want.lines.size()) << what << ", " << interest.name;
        for (size_t i = 0; i < want.lines.size(); ++i)
            ASSERT_EQ(got.lines[i], want.lines[i]) << what << ", " << interest.name << ", line handed out " << i;
        if (interest.keep == kWhole) {
            ASSERT_EQ(got.copied, want.copied) << what << ", " << interest.name;
        }
    }
}

std::string Generated(uint64_t seed, uint64_t bytes, int servers, int odd) {
    worldgen::WorldShape shape;
    shape.seed = seed;
    shape.targetBytes = bytes;
    shape.servers = servers;
    shape.lowerCasePercent = odd;
    shape.indentPercent = odd;
    return worldgen::GenerateWorldText(shape);
}

std::string Soup(std::mt19937& random, const std::vector<std::string>& pieces, size_t clean, size_t length, int oddsIn100) {
    std::string bytes;
    while (bytes.size() < length) {
        const bool odd = static_cast<int>(random() % 100) < oddsIn100;
        const std::string& piece = odd ? pieces[clean + random() % (pieces.size() - clean)] : pieces[random() % clean];
        if (piece == "\x1a" && random() % 4 != 0) continue;
        bytes += piece;
    }
    return bytes;
}

TEST(WorldReaderReference, GeneratedWorldsWalkTheSame) {
    // Clean worlds (every line in the wide step's reach) and worlds with a
    // third of their lines lower case or indented; sizes past a read block.
    for (const auto& [seed, size, odd] : {std::tuple{1, 200'000, 0}, {2, 600'000, 0}, {3, 600'000, 30}, {4, 40'000, 90}})
        ExpectSameWalk(Generated(static_cast<uint64_t>(seed), static_cast<uint64_t>(size), 20, odd),
                       "world " + std::to_string(seed));
}

TEST(WorldReaderReference, HandEditedOdditiesWalkTheSame) {
    const std::string block = "\r\n#010.016.000.5 HUB\r\nAB12**** FIRST\r\n(GO):CD34\r\nTEXT\r\n****END\r\n#CLOSE#\r\n";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"LF line ends", "#010.016.000.5 HUB\nAB12**** X\n(GO):AB12\n****END\n#CLOSE#\n"},
        {"byte 26 mid-body", block + "CD34**** Y\r\n(GO):AB12\x1a(GO):ZZZZ\r\n****END\r\n"},
        {"byte 26 at a line start", block + "\x1a" + block},
        {"lower case structure", "#010.016.000.5 hub\r\nab12**** x\r\n(go):ab12\r\n****end\r\n#close#\r\n" + block},
        {"indented structure", "  #010.016.000.5 HUB\r\n   AB12**** X\r\n (GO):AB12\r\n    ****END\r\n  #CLOSE#\r\n"},
        {"tab before structure", "\t#010.016.000.5 HUB\r\n\tAB12**** X\r\nAB12**** X\r\n\t****END\r\n****END\r\n"},
        {"NUL inside structure", "#010.016.000.5 HUB\r\nAB\0"s "12**** X\r\n(GO)\0:AB12\r\n****\0END\r\n#CL\0OSE#\r\n"},
        {"bare CR", "#010.016.000.5 HUB\rAB12**** X\r(GO):AB12\r\r****END\r#CLOSE#\r"},
        {"LF then CR", "#010.016.000.5 HUB\n\rAB12**** X\r\n(GO):AB12\n\r****END\r\n"},
        {"body cut by structure", "AB12**** X\r\nA\r\nCD34**** Y\r\nB\r\n#CLOSE#\r\nC\r\n#020.020.000.1 B\r\nEF56**** Z\r\nD\r\n#030.030.000.1 C\r\n"},
        {"stray end markers", "****END\r\n#CLOSE#\r\n****END\r\n#010.016.000.5 HUB\r\n****END\r\n"},
        {"short lines near a fifth star", "ABC\r\n*\r\nAB\r\n**\r\nABCD*\r\n****\r\n***\r\nAB12***\r\nAB12****\r\n"},
        {"last line without an end", block + "AB12**** NO END"},
        {"no data", ""},
        {"only byte 26", "\x1a" + block},
        {"a long line", "AB12**** X\r\n" + std::string(300'000, 'Q') + "\r\n****END\r\n"},
    };
    for (const auto& c : cases) ExpectSameWalk(c.bytes, c.name);
}

TEST(WorldReaderReference, ByteSoupWalksTheSame) {
    // Mostly the editor's own lines, with oddities between them; lengths
    // around the read block so lines and CR LF pairs straddle its edge.
    const std::vector<std::string> pieces = {"AB12**** X\r\n", "(GO):AB12\r\n", "TEXT LINE\r\n", "****END\r\n",
                                             "#010.016.000.5 HUB\r\n", "#CLOSE#\r\n", "\r\n", "  AB12**** Y\r\n",
                                             "\n", "\r", "\0"s, " ", "q", "\x1a", "\t", "*", "#", "****end\r\n"};
    std::mt19937 random(26);
    for (int round = 0; round < 80; ++round) {
        const size_t length = round % 2 == 0 ? TextReader::kBlockSize - 24 + random() % 48 : random() % 3000;
        const std::string bytes = Soup(random, pieces, 8, length, round % 4 == 0 ? 0 : static_cast<int>(random() % 20));
        ExpectSameWalk(bytes, "round " + std::to_string(round));
    }
}

TEST(WorldReaderReference, MoreModulesThanTheLabelTablesHold) {
    // 70,000 headers, each with a short body: past the 65,536 labels the
    // index and the link check keep, the walk neither stops nor slows to a
    // line at a time where it need not.
    std::string bytes = "#010.016.000.5 HUB\r\n";
    for (int64_t n = 0; n < 70'000; ++n)
        bytes += worldgen::ModuleLabel(n) + "**** M\r\n(GO):" + worldgen::ModuleLabel(n / 2) + "\r\n****END\r\n";
    bytes += "#CLOSE#\r\n";
    ExpectSameWalk(bytes, "70,000 modules");
    const Walk headers = ReaderWalk(bytes, kInterests[1]);
    EXPECT_EQ(std::count_if(headers.lines.begin(), headers.lines.end(),
                            [](const Seen& s) { return s.kind == WorldLineKind::Header; }),
              70'000);
}

TEST(WorldReaderReference, PiecesOfEverySizeWalkTheSame) {
    const std::string world = Generated(9, 30'000, 5, 20) + "AB\0"s "12**** Z\r(GO):X\n\r****END\x1a" "AB12**** AFTER\r\n";
    for (size_t piece : {1, 2, 3, 4, 5, 7, 8, 9, 63, 64, 65, 511, 4096, 30'001})
        ExpectSameWalk(world, "pieces of " + std::to_string(piece), piece);
}

TEST(WorldReader, WantMayChangeBetweenLines) {
    // A pass that looks for one module and then wants nothing more still
    // sees every line of structure after it, numbered as in the file.
    const std::string bytes = "#010.016.000.5 HUB\r\nAB12**** X\r\nONE\r\nTWO\r\n****END\r\nCD34**** Y\r\nTHREE\r\n****END\r\n#CLOSE#\r\n";
    WorldReader world(std::make_unique<PieceFile>(bytes, 1 << 20));
    std::vector<std::pair<WorldLineKind, int64_t>> seen;
    for (WorldLine line; world.Next(line);) {
        seen.push_back({line.kind, line.number});
        if (line.kind == WorldLineKind::Body) world.Want(WorldReader::Body, {false, ""});
    }
    const std::vector<std::pair<WorldLineKind, int64_t>> want = {
        {WorldLineKind::Directory, 1}, {WorldLineKind::Header, 2}, {WorldLineKind::Body, 3}, {WorldLineKind::End, 5},
        {WorldLineKind::Header, 6},    {WorldLineKind::End, 8},    {WorldLineKind::Close, 9}};
    EXPECT_EQ(seen, want);
}

TEST(WorldReader, AnywhereFindsOneHeaderThenFollowsItsBody) {
    // A change pass's way: the server's line by its "#", then the label's
    // header by its first byte, every other line going by in the wide step
    // and copied; then the body that header opens, followed again.
    const std::string bytes =
        "#010.016.000.5 HUB\r\nAB12**** X\r\nONE\r\n****END\r\nCD34**** Y\r\nC LINE\r\n****END\r\n"
        "EF56**** Z\r\n#CLOSE#\r\n";
    test::MemoryFiles files;
    // Only where each line is and what it is: how it was stored is the
    // reference test's.
    using Brief = std::tuple<WorldLineKind, std::string, int64_t, int64_t, int64_t, bool>;
    std::vector<Brief> seen;
    {
        TextWriter out(files, "copied");
        WorldReader world(std::make_unique<PieceFile>(bytes, 1 << 20));
        world.CopyPassedTo(&out);
        auto next = [&] {
            WorldLine line;
            ASSERT_TRUE(world.Next(line));
            seen.push_back({line.kind, std::string(line.text), line.start, line.next, line.number, line.cutBody});
        };
        world.Want(WorldReader::Anywhere, {false, "#"});
        next();
        world.Want(WorldReader::Anywhere, {false, "C#"});
        next();
        EXPECT_FALSE(world.InBody());
        world.Want(WorldReader::Anywhere, {true, ""});
        world.Resume(world.LinesRead(), true);
        world.CopyPassedTo(nullptr);
        for (WorldLine line; world.Next(line);)
            seen.push_back({line.kind, std::string(line.text), line.start, line.next, line.number, line.cutBody});
        out.Close();
    }
    const std::vector<Brief> want = {{WorldLineKind::Directory, "#010.016.000.5 HUB", 0, 20, 1, false},
                                    {WorldLineKind::Header, "CD34**** Y", 46, 58, 5, false},
                                    {WorldLineKind::Body, "C LINE", 58, 66, 6, false},
                                    {WorldLineKind::End, "****END", 66, 75, 7, false},
                                    {WorldLineKind::Header, "EF56**** Z", 75, 87, 8, false},
                                    {WorldLineKind::Close, "#CLOSE#", 87, 96, 9, true}};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(files.Get("copied"), "AB12**** X\r\nONE\r\n****END\r\n");
}

}  // namespace
}  // namespace bw
