// The line layer every reader and writer of the game text file goes through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/TextFile.h"
#include "platform/Fatal.h"
#include "support/World.h"

namespace bw {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// The bytes are a std::string so that a case can hold NULs, which the s suffix on its literal
// keeps; a plain literal would end at the first one. The name becomes part of the test's name, so
// it must be unique and made of letters and digits.
struct ReadCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

class TextReaderLines : public testing::TestWithParam<ReadCase> {};

TEST_P(TextReaderLines, SplitsAsTheRuntimeDid) { EXPECT_EQ(test::ReadLines(GetParam().bytes), GetParam().lines); }

const std::string kLong300(300, 'q');
// Longer than a read block, so the CR LF pair straddles a block boundary.
const std::string kLongBlock(TextReader::kBlockSize - 1, 'z');
// Exactly one block, so the line end is the next block's first byte.
const std::string kWholeBlock(TextReader::kBlockSize, 'w');

// With B for the block size, kLongBlock fills B - 1 bytes, so in CrLfAcrossBlocks its CR is byte B
// and the LF opens block two. That LF and the second kLongBlock fill block two exactly, and the X
// opens block three. In MixedEnds the first CR after D ends D's line and the CR LF behind it ends
// an empty one. A byte 26 with no text before it on its line adds no line, while the one after TW
// leaves TW as the last.
INSTANTIATE_TEST_SUITE_P(LineLayer, TextReaderLines,
                         testing::Values(ReadCase{"CrLf", "ONE\r\nTWO\r\n", {"ONE", "TWO"}},
                                         ReadCase{"LastLineUnterminated", "ONE\r\nTWO", {"ONE", "TWO"}},
                                         ReadCase{"BareCrEndsLine", "ONE\rTWO\r", {"ONE", "TWO"}},
                                         ReadCase{"EmptyLines", "\r\n\r\nX\r\n", {"", "", "X"}},
                                         ReadCase{"LoneLfEndsLine", "ONE\nTWO\r\n", {"ONE", "TWO"}},
                                         ReadCase{"LfOnlyFile", "ONE\nTWO\n", {"ONE", "TWO"}},
                                         ReadCase{"LfOnlyLastLineUnterminated", "ONE\nTWO", {"ONE", "TWO"}},
                                         ReadCase{"LfOnlyEmptyLines", "\n\nX\n", {"", "", "X"}},
                                         // LF CR is two line ends: the CR keeps its own meaning.
                                         ReadCase{"LfThenCrAreTwoEnds", "ONE\n\rTWO\r\nTHREE", {"ONE", "", "TWO", "THREE"}},
                                         ReadCase{"MixedEnds", "A\r\nB\nC\rD\r\r\nE", {"A", "B", "C", "D", "", "E"}},
                                         ReadCase{"NulBeforeLf", "A\0\nB\0"s, {"A", "B"}},
                                         ReadCase{"Byte26AfterLf", "ONE\n\x1aTWO\n", {"ONE"}},
                                         ReadCase{"NulDropped", "O\0NE\r\n\0TWO"s, {"ONE", "TWO"}},
                                         ReadCase{"Byte26EndsData", "ONE\r\n\x1aTWO\r\n", {"ONE"}},
                                         ReadCase{"Byte26CutsLine", "ONE\r\nTW\x1aO\r\n", {"ONE", "TW"}},
                                         ReadCase{"Byte26AfterCr", "ONE\r\x1a\n", {"ONE"}},
                                         ReadCase{"OnlyByte26", "\x1a", {}}, ReadCase{"Empty", "", {}},
                                         ReadCase{"Line300", kLong300 + "\r\nEND\r\n", {kLong300, "END"}},
                                         ReadCase{"CrLfAcrossBlocks",
                                                  kLongBlock + "\r\n" + kLongBlock + "X\r\nEND",
                                                  {kLongBlock, kLongBlock + "X", "END"}},
                                         ReadCase{"LfAcrossBlocks", kWholeBlock + "\nEND\n", {kWholeBlock, "END"}},
                                         ReadCase{"CrAtBlockEndLfNext", kLongBlock + "\r\nEND", {kLongBlock, "END"}},
                                         ReadCase{"CrAtBlockEndThenText", kLongBlock + "\rEND", {kLongBlock, "END"}},
                                         ReadCase{"NulAtBlockEnd", kLongBlock + "\0"s + "Y\r\n", {kLongBlock + "Y"}},
                                         ReadCase{"Byte26AtBlockStart", kWholeBlock + "\x1aX", {kWholeBlock}}),
                         [](const testing::TestParamInfo<ReadCase>& c) { return std::string(c.param.name); });

// Byte 26 is the end of the data although LATER follows it, so AtEnd must turn true right after
// ONE, and a further read must throw rather than return an empty line.
TEST(TextReader, ReadingPastTheDataStopsTheProgram) {
    test::TempWorld world(nullptr);
    world.Write("in.txt", "ONE\r\n\x1aLATER\r\n");
    TextReader in(SystemFiles(), "in.txt");
    EXPECT_EQ(in.ReadLine(), "ONE");
    EXPECT_TRUE(in.AtEnd());
    try {
        in.ReadLine();
        // FAIL records the failure and returns from the test, so the catch below deals with what
        // ReadLine throws.
        FAIL() << "read past the end";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), kInputPastEnd);
    }

    // With no bytes at all the very first read is already past the end.
    world.Write("empty.txt", "");
    TextReader empty(SystemFiles(), "empty.txt");
    EXPECT_THROW(empty.ReadLine(), FatalError);
}

TEST(TextReader, MissingFileIsFileNotFound) {
    test::TempWorld world(nullptr);
    try {
        // The constructor itself throws, so a missing file is noticed before a line is asked for.
        TextReader in(SystemFiles(), "gametext.dat");
        FAIL() << "opened a missing file";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), kFileNotFound);
    }
    // The failed open must not leave an empty file behind under that name.
    EXPECT_FALSE(world.Exists("gametext.dat"));
}

TEST(TextWriter, WritesCrLfAndEmptiesTheFile) {
    test::TempWorld world(nullptr);
    world.Write("out.txt", "OLD CONTENT THAT IS LONGER\r\n");
    TextWriter out(SystemFiles(), "out.txt");
    out.WriteLine("a b");
    out.WriteLine("");
    out.WriteLine(kLong300);
    // Close comes before the file is read back, since an open writer may still hold lines that
    // have not reached it.
    out.Close();
    // The empty line is a bare CR LF, and nothing of the old content may remain.
    EXPECT_EQ(world.Read("out.txt"), "a b\r\n\r\n" + kLong300 + "\r\n");
    EXPECT_EQ(test::ReadLines(world.Read("out.txt")), (Lines{"a b", "", kLong300}));
}

}  // namespace
}  // namespace bw
