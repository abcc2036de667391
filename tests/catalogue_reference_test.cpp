// The fast line reader and rewrite against plain byte-at-a-time versions of
// the same rules: speed must never change a byte. Compared on generated
// worlds and on the oddities hand editing brings (CR only, LF only, NUL,
// byte 26, very long lines), and on random byte soup.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "catalogue/GameText.h"
#include "catalogue/GameTextIndex.h"
#include "catalogue/LineKinds.h"
#include "catalogue/TextFile.h"
#include "support/PassThroughFiles.h"
#include "support/World.h"
#include "support/WorldCheck.h"
#include "tools/worldgen/WorldGen.h"

namespace bw {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// The line rules one byte at a time: CR ends a line and takes a LF right
// after it along, a lone LF ends a line, NUL is dropped, byte 26 ends the
// data, and a last line without an end still counts.
Lines ReferenceLines(const std::string& bytes) {
    Lines lines;
    std::string line;
    bool open = false;  // a line has begun
    for (size_t i = 0; i < bytes.size(); ++i) {
        char b = bytes[i];
        if (b == '\x1a') break;
        open = true;
        if (b == '\0') continue;
        if (b == '\r' || b == '\n') {
            if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
            open = false;
            continue;
        }
        line += b;
    }
    if (open) lines.push_back(line);
    return lines;
}

// What a rewrite that changes nothing must leave: every line trimmed of
// leading spaces, upper-cased (a to z only), ended with CR LF; then the
// bytes from the first byte 26 on, unchanged (the carry of GameText.h).
std::string ReferenceRewrite(const std::string& bytes) {
    std::string out;
    for (std::string line : ReferenceLines(bytes)) {
        size_t n = 0;
        while (n < line.size() && line[n] == ' ') ++n;
        line.erase(0, n);
        for (char& c : line)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        out += line + "\r\n";
    }
    return out + test::TailFromByte26(bytes);
}

// The rewrite as the actions run it (the copy-back told what the change pass
// saw, so a file with no byte 26 is not read again for what lies behind
// one), and without that knowledge; both must write the same bytes.
std::string FastRewrite(const std::string& bytes, bool told = true) {
    test::HeadlessWorld w(bytes);
    PassedFile passed =
        ChangePass(w.ed, [](const std::string& line, TextReader&, TextWriter& out) { out.WriteLine(line); });
    CopyBackGameText(w.ed, told ? passed : PassedFile{});
    return w.GameText();
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

std::string World(uint64_t seed, uint64_t bytes) {
    worldgen::WorldShape shape;
    shape.seed = seed;
    shape.targetBytes = bytes;
    shape.servers = 20;
    shape.lowerCasePercent = 30;
    shape.indentPercent = 30;
    return worldgen::GenerateWorldText(shape);
}

// Byte soup for one round: runs of the editor's own form (the first `clean`
// pieces) with the other pieces as oddities between them, lengths around the
// read block so that lines, CR LF pairs and leading spaces straddle its edge.
// Mostly clean lines, so both the whole-block paths and their fallbacks run;
// byte 26 kept rare, so the data mostly goes on past it.
std::string ByteSoup(std::mt19937& random, int round, const Lines& pieces, size_t clean) {
    const size_t length = round % 2 == 0 ? TextReader::kBlockSize - 24 + random() % 48 : random() % 3000;
    const int oddsIn100 = round % 4 == 0 ? 0 : static_cast<int>(random() % 20);
    std::string bytes;
    while (bytes.size() < length) {
        const bool odd = static_cast<int>(random() % 100) < oddsIn100;
        const std::string& piece = odd ? pieces[clean + random() % (pieces.size() - clean)] : pieces[random() % clean];
        if (piece == "\x1a" && random() % 4 != 0) continue;
        bytes += piece;
    }
    return bytes;
}

TEST(ReferenceReader, RandomByteSoupSplitsTheSameWay) {
    // Few distinct bytes, so every pair of line-end, NUL and 26 bytes turns
    // up, and lengths around the read block so pieces straddle its edge.
    const char alphabet[] = {'a', 'B', ' ', '\r', '\n', '\0', '\x1a', '\t'};
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        size_t length = round % 3 == 0 ? TextReader::kBlockSize - 8 + random() % 16 : random() % 200;
        std::string bytes;
        for (size_t i = 0; i < length; ++i) {
            // Byte 26 rare, so the data mostly goes on past it.
            char c = alphabet[random() % 8];
            if (c == '\x1a' && random() % 50 != 0) c = 'z';
            if (length > 1000 && random() % 64 != 0 && (c == '\r' || c == '\n' || c == '\0')) c = 'y';
            bytes += c;
        }
        ASSERT_EQ(test::ReadLines(bytes), ReferenceLines(bytes)) << "round " << round;
    }
}

// The copy-back's sweep over whole blocks against the line loop it stands
// for, on byte soup straight from the file (no change pass in front to tidy
// it).
TEST(ReferenceCopyBack, SweepWritesWhatTheLineLoopWrites) {
    const Lines pieces = {"ab CD\r\n", "\r\n", "  x\r\n", "\n", "\r", "\0"s, " ", "q", "\x1a", "\t\r\n"};
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        const std::string bytes = ByteSoup(random, round, pieces, 2);
        test::TempWorld world(nullptr);
        world.Write("in.txt", bytes);
        {
            TextReader in(SystemFiles(), "in.txt");
            TextWriter out(SystemFiles(), "loop.txt");
            while (!in.AtEnd()) out.WriteLineUpper(TrimmedView(in.ReadLineView()));
            out.Close();
        }
        {
            TextReader in(SystemFiles(), "in.txt");
            TextWriter out(SystemFiles(), "sweep.txt");
            CopyLinesTrimmedUpper(in, out);
            EXPECT_TRUE(in.AtEnd());
            out.Close();
        }
        ASSERT_EQ(world.Read("sweep.txt"), world.Read("loop.txt")) << "round " << round;
    }
}

// A change pass that names the lines its step wants copies every other line
// in whole ranges: the scratch file must hold what a call for every line
// writes, and the step must still see each wanted line, in order.
std::string TrimmedLinesAsWritten(const std::string& bytes) {
    std::string out;
    for (const std::string& line : ReferenceLines(bytes)) out += std::string(TrimmedView(line)) + "\r\n";
    return out;
}

TEST(ReferenceChangePass, UnwantedLinesAreCopiedAsTheStepWouldWriteThem) {
    const Lines pieces = {"AB CD\r\n", "#X.Y\r\n", "\r\n", "  #x\r\n", "\n", "\r", "\0"s, " ", "q", "\x1a", "\t\r\n"};
    std::vector<std::string> inputs;
    std::mt19937 random(13);
    for (int round = 0; round < 120; ++round) inputs.push_back(ByteSoup(random, round, pieces, 3));
    const std::string world = World(17, 600 * 1024);
    inputs.push_back(world);
    inputs.push_back(Replace(world, "\r\n", "\n"));
    inputs.push_back(world.substr(0, world.size() / 3) + "\x1a" + world.substr(world.size() / 3));
    for (const char* firstBytes : {"", "#", "#A", "*q", "#AB*q"}) {
        for (size_t i = 0; i < inputs.size(); ++i) {
            const std::string& bytes = inputs[i];
            test::HeadlessWorld w(bytes);
            std::vector<std::string> seen;
            ChangePass(
                w.ed,
                [&](const std::string& line, TextReader&, TextWriter& out) {
                    seen.push_back(line);
                    out.WriteLine(line);
                },
                [&] { return WantedLines{false, firstBytes}; });
            ASSERT_EQ(w.world.Read(w.ed.ScratchFileName), TrimmedLinesAsWritten(bytes))
                << "input " << i << ", wanted \"" << firstBytes << "\"";
            // The wanted lines among those seen are exactly the wanted lines of the file.
            auto wanted = [&](const std::string& line) {
                return !line.empty() && std::string_view(firstBytes).find(line[0]) != std::string_view::npos;
            };
            std::vector<std::string> expected, got;
            for (const std::string& line : ReferenceLines(bytes))
                if (std::string t(TrimmedView(line)); wanted(t)) expected.push_back(t);
            for (const std::string& line : seen)
                if (wanted(line)) got.push_back(line);
            ASSERT_EQ(got, expected) << "input " << i << ", wanted \"" << firstBytes << "\"";
        }
    }
}

// The search through headers past the index's table passes over lines
// sixty-four bytes a step: it must still stop at every header, indented,
// cut by a NUL, across a block's edge or after a bare CR.
TEST(ReferenceLabels, PassingLinesWithoutAFifthStarMissesNoHeader) {
    const Lines pieces = {"AB12**** X\r\n", "(GO):X\r\n", "****END\r\n", "  CD34**** Y\r\n", "********\r\n",
                          "ab*\r\n",        "abcd*\r\n",  "\n",         "\r",                "\0"s,
                          " ",               "\x1a",       "E\0F56**** Z\r\n"};
    std::vector<std::string> inputs;
    std::mt19937 random(41);
    for (int round = 0; round < 120; ++round) inputs.push_back(ByteSoup(random, round, pieces, 3));
    inputs.push_back(World(43, 600 * 1024));
    for (size_t i = 0; i < inputs.size(); ++i) {
        test::TempWorld world(nullptr);
        world.Write("in.txt", inputs[i]);
        std::vector<std::string> expected, got;
        for (const std::string& line : ReferenceLines(inputs[i]))
            if (IsModuleHeader(TrimmedView(line))) expected.emplace_back(TrimmedView(line));
        TextReader in(SystemFiles(), "in.txt");
        for (;;) {
            SkipLinesWithoutFifthStar(in);
            if (in.AtEnd()) break;
            std::string_view line = TrimmedView(in.ReadLineView());
            if (IsModuleHeader(line)) got.emplace_back(line);
        }
        ASSERT_EQ(got, expected) << "input " << i;
    }
}

// A change whose wanted lines move as it goes (as module creation's do: the
// server's line, then a close line, then none) writes what the same change
// called for every line writes, also when its block runs to the end.
TEST(ReferenceChangePass, AChangeThatNamesItsLinesWritesWhatTheLineLoopWrites) {
    const std::string world = World(19, 700 * 1024);
    const std::vector<std::string> servers = {"#", "#1", "#z"};
    std::vector<std::string> inputs = {world, Replace(world, "\r\n", "\r"), Replace(world, "#CLOSE#", "  #close#"),
                                       world.substr(0, world.rfind("#CLOSE#"))};
    // The last server's line of the world, and one that is in no line.
    std::string last = world.substr(world.rfind("\n#") + 1, 16);
    for (const std::string& bytes : inputs) {
        for (const std::string& server : {last, std::string("#NO SUCH SERVER")}) {
            std::string scratch[2];
            for (int filtered = 0; filtered < 2; ++filtered) {
                test::HeadlessWorld w(bytes);
                int pending = 0;
                bool inserted = false;
                auto insert = [&](TextWriter& out) {
                    out.WriteLine("NEW****");
                    pending = 0;
                    inserted = true;
                };
                ChangePass(
                    w.ed,
                    [&](const std::string& line, TextReader&, TextWriter& out) {
                        if (!inserted && line.rfind(server, 0) == 0) pending = 1;
                        if (pending == 1 && (line == "#CLOSE#" || line == "#close#")) insert(out);
                        out.WriteLine(line);
                    },
                    [&] {
                        if (!filtered) return WantedLines{};
                        if (inserted) return WantedLines{false, ""};
                        return WantedLines{false, "#"};
                    },
                    [&](TextWriter& out) {
                        if (pending == 1) insert(out);
                    });
                scratch[filtered] = w.world.Read(w.ed.ScratchFileName);
            }
            EXPECT_EQ(scratch[1], scratch[0]) << "server " << server;
        }
    }
}

// The scratch file is written over, not emptied first: a shorter change
// leaves none of the longer one's bytes behind.
TEST(ReferenceRewrite, ScratchFileHoldsOnlyTheLatestPass) {
    test::HeadlessWorld w(World(5, 300 * 1024));
    ChangePass(w.ed, [](const std::string& line, TextReader&, TextWriter& out) { out.WriteLine(line); });
    ChangePass(w.ed, [](const std::string& line, TextReader&, TextWriter& out) {
        if (line.size() % 2 == 0) out.WriteLine(line);
    });
    std::string expected;
    for (const std::string& line : ReferenceLines(w.GameText()))
        if (size_t n = line.find_first_not_of(' '); (n == std::string::npos ? 0 : line.size() - n) % 2 == 0)
            expected += line.substr(n == std::string::npos ? line.size() : n) + "\r\n";
    EXPECT_EQ(w.world.Read(w.ed.ScratchFileName), expected);
}

TEST(ReferenceRewrite, GeneratedWorldsComeOutByteForByte) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        std::string world = World(seed, 1 << 20);
        std::string expected = ReferenceRewrite(world);
        EXPECT_EQ(FastRewrite(world), expected) << "seed " << seed;
        // The editor's own form is what the rewrite writes; a second one changes nothing.
        EXPECT_EQ(FastRewrite(expected), expected) << "seed " << seed;
    }
}

struct Oddity {
    const char* name;
    std::string (*make)(const std::string& world);
};

TEST(ReferenceRewrite, HandEditedOdditiesComeOutByteForByte) {
    const std::string world = World(11, 400 * 1024);
    const std::string longLine(3 * TextReader::kBlockSize + 17, 'q');
    const std::vector<Oddity> oddities = {
        {"CrOnly", [](const std::string& w) { return Replace(w, "\r\n", "\r"); }},
        {"LfOnly", [](const std::string& w) { return Replace(w, "\r\n", "\n"); }},
        {"LfCrPairs", [](const std::string& w) { return Replace(w, "\r\n", "\n\r"); }},
        {"NulsEverywhere", [](const std::string& w) { return Replace(w, "**", "*\0*"s); }},
        {"Byte26InTheMiddle", [](const std::string& w) { return w.substr(0, w.size() / 2) + "\x1a" + w.substr(w.size() / 2); }},
        {"Byte26AtTheEnd", [](const std::string& w) { return w + "\x1a"; }},
        {"NoFinalLineEnd", [](const std::string& w) { return w + "  trailing line without end"; }},
    };
    for (const Oddity& o : oddities) {
        std::string bytes = o.make(world);
        EXPECT_EQ(FastRewrite(bytes), ReferenceRewrite(bytes)) << o.name;
        EXPECT_EQ(FastRewrite(bytes, false), ReferenceRewrite(bytes)) << o.name << ", copy-back not told";
    }
    std::string longLines = "  " + longLine + "\r\n" + world.substr(0, 5000) + "   " + longLine + "\n" +
                            longLine + "\r" + longLine;
    EXPECT_EQ(FastRewrite(longLines), ReferenceRewrite(longLines)) << "very long lines";
}

// Everything an index says about its file, as text to compare.
std::string Described(const GameTextIndex& index) {
    std::string out = "lines " + std::to_string(index.directoryLines) + "\n";
    for (const GameTextIndex::DirectoryLine& line : index.directory)
        out += line.first50 + " @" + std::to_string(line.start) + ".." + std::to_string(line.next) + "\n";
    out += "labels " + std::to_string(index.upperLabels.size()) + (index.labelsComplete ? " complete" : " cut at ") +
           (index.labelsComplete ? "" : std::to_string(index.unlistedFrom)) + "\n";
    uint64_t sum = 0;
    for (uint32_t label : index.upperLabels) sum = sum * 1000003 + label;
    // Sorted and each once, as the label checks' binary search needs.
    if (std::adjacent_find(index.upperLabels.begin(), index.upperLabels.end(), std::greater_equal<uint32_t>()) !=
        index.upperLabels.end())
        out += "labels out of order\n";
    out += "sum " + std::to_string(sum) + " first " +
           (index.firstUpperLabel ? std::to_string(*index.firstUpperLabel) : std::string("none")) + "\n";
    return out;
}

// The index made by reading the game text file as it is now.
std::string IndexReadFromFile(test::HeadlessWorld& w) {
    w.ed.GameTextLayout.reset();
    const GameTextIndex* index = CurrentGameTextIndex(w.ed);
    return index ? Described(*index) : "no index";
}

// The index a rewrite makes of the lines it writes is the one reading the
// file it wrote makes: on generated worlds, hand-edited oddities, byte soup
// and a world with more headers than the table holds.
TEST(ReferenceIndex, TheIndexOfWhatWasWrittenIsTheIndexOfTheFile) {
    const std::string world = World(23, 500 * 1024);
    std::vector<std::string> inputs = {world, Replace(world, "\r\n", "\n"), Replace(world, "****", "*\0***"s),
                                       world.substr(0, world.size() / 2) + "\x1a" + world.substr(world.size() / 2),
                                       world + "  #999.999.000.1 last line without an end"};
    const Lines pieces = {"AB12**** X\r\n", "#010.016.000.5 HUB\r\n", "****END\r\n", "  #x.y\r\n", "\n", "\r",
                          "\0"s, " ", "q", "\x1a", "#CLOSE#\r\n", "ab****\r\n", "#AB.****\r\n", "********\r\n"};
    std::mt19937 random(29);
    for (int round = 0; round < 40; ++round) inputs.push_back(ByteSoup(random, round, pieces, 4));
    std::string many = "\r\n#010.016.000.5 HUB\r\n";
    for (size_t n = 0; n < GameTextIndex::kMaxLabels + 5; ++n) many += "L" + std::to_string(n % 1000) + "**** M\r\n";
    inputs.push_back(many);
    for (size_t i = 0; i < inputs.size(); ++i) {
        test::HeadlessWorld w(inputs[i]);
        PassedFile passed =
            ChangePass(w.ed, [](const std::string& line, TextReader&, TextWriter& out) { out.WriteLine(line); });
        CopyBackGameText(w.ed, passed);
        ASSERT_NE(w.ed.GameTextLayout, nullptr) << "input " << i;
        ASSERT_TRUE(w.ed.GameTextLayout->written) << "input " << i;
        const std::string written = Described(*w.ed.GameTextLayout);
        ASSERT_EQ(written.find("out of order"), std::string::npos) << "input " << i;
        ASSERT_EQ(written, IndexReadFromFile(w)) << "input " << i;
    }
}

// Handed the written bytes in pieces of any size (a line, or a CR LF, cut
// between two), the index comes out the same.
TEST(ReferenceIndex, PiecesOfAnySizeMakeTheSameIndex) {
    test::HeadlessWorld w(FastRewrite(World(31, 300 * 1024)) + "#CLOSE#\r\n#12");
    const std::string bytes = w.GameText();
    const std::string read = IndexReadFromFile(w);
    std::mt19937 random(37);
    for (int round = 0; round < 30; ++round) {
        WrittenIndex written;
        const size_t most = round % 3 == 0 ? 3 : round % 3 == 1 ? 70 : 300000;
        for (size_t at = 0; at < bytes.size();) {
            size_t n = std::min(bytes.size() - at, 1 + random() % most);
            written.Take(reinterpret_cast<const uint8_t*>(bytes.data()) + at, n);
            at += n;
        }
        written.Keep(w.ed, SystemFiles().Stamp("gametext.dat"));
        ASSERT_EQ(Described(*w.ed.GameTextLayout), read) << "round " << round;
    }
}

// The system's files with a file clock seconds ahead: every index made
// stands as made long after the file's last change.
class LateClockFiles : public test::PassThroughFiles {
public:
    int64_t FileClockNs() override { return real_.FileClockNs() + 10'000'000'000; }
};

// A new server's block added to the index kept for the file before it gives
// the index reading the file after it makes, whatever the old file's last
// line and whatever lies behind a byte 26.
TEST(ReferenceIndex, AnAppendedServerGivesTheIndexOfTheFile) {
    const std::string server = "\r\n#010.016.000.5 FIRST\r\nAB12**** X\r\n****END\r\n#CLOSE#\r\n";
    const std::vector<std::string> before = {"", "#CLOSE#\r\n", "#CLOSE#", "#CLOSE#\r", "#CLOSE#\n",
                                             server, server + "\x1a#020.016.000.6 OLD\r\n", server + "#030.016.000.7 LAST",
                                             server + "#030.016.000.7 LAST\r", server + "#030.016.000.7 LAST\x1aT",
                                             server + "  ab13**** lower\r\n"};
    size_t keptCount = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        test::HeadlessWorld w(before[i]);
        LateClockFiles files;
        w.platform.SetFiles(files);
        ASSERT_NE(CurrentGameTextIndex(w.ed), nullptr) << "input " << i;
        AppendServerBlock(w.ed, "#109.055.000.517 Northbank");
        // Kept where it can be; where it was dropped (a server's line ran
        // to the old end), the next screen reads the file.
        if (!w.ed.GameTextLayout) continue;
        ++keptCount;
        const std::string kept = Described(*w.ed.GameTextLayout);
        EXPECT_EQ(kept, IndexReadFromFile(w)) << "input " << i;
    }
    EXPECT_EQ(keptCount, before.size() - 3);
}

}  // namespace
}  // namespace bw
