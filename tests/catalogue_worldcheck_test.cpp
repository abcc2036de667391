/*
 * Builds small game text files as byte strings, runs the world checker over them and compares its
 * findings, as formatted text, with the lines expected. The table-driven test starts mostly from
 * two well-formed blocks and damages one thing at a time through Replace and Repeat, so the line
 * numbers in the expected text follow from the shape of those blocks. Two further tests go through
 * CheckWorldFile, one with a generated world held in memory and one with the demo world on disk.
 * Wording, line numbers and the absence of further findings are all part of what is compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/LinkCheck.h"
#include "catalogue/WorldCheck.h"
#include "platform/Files.h"
#include "support/MemoryFiles.h"

namespace bw {
namespace {

// A server with one module, every line as the editor writes it.
const std::string kAlpha = "#010.010.000.1 ALPHA\r\nAA01**** GATE\r\nHELLO\r\n****END\r\n#CLOSE#\r\n";
// Its length and line count are built into expected texts. It takes 54 bytes, so a byte 26 put
// before it leaves 55 bytes unseen; and since kAlpha has five lines, kBeta joined after it has its
// directory line at 6 and its module header at 7. Changing either block means working those
// numbers out again.
const std::string kBeta = "#020.020.000.2 BETA\r\nBB01**** DOOR\r\n****END\r\n#CLOSE#\r\n";

// Replaces each occurrence, not just the first: turning CR LF into LF changes all five line ends
// of kAlpha. The search goes on behind the inserted text, so a replacement may contain what it
// replaces, as when "ALPHA" becomes "ALPHA" with 40 letters X after it. The searched text must not
// be empty, since an empty one is found at every position and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at;
    size_t start = 0;
    while ((at = text.find(from, start)) != std::string::npos) {
        text.replace(at, from.size(), to);
        start = at + to.size();
    }
    return text;
}

// Passes 0 to n - 1, so the 101st piece is the one made from 100; the expected labels of the limit
// cases rely on that.
std::string Repeat(int n, const std::function<std::string(int)>& line) {
    std::string out;
    for (int i = 0; i < n; ++i) out += line(i);
    return out;
}

// The fixed file name matters beyond the message: "gametext.dat:" is 13 characters, and the sort
// in the test below reads the line number from there.
std::vector<std::string> Report(const std::string& bytes) {
    std::vector<std::string> lines;
    for (const WorldFinding& f : CheckGameText(bytes)) lines.push_back(FormatFinding("gametext.dat", f));
    return lines;
}

// An empty expected list means the world must give no finding at all. A finding may be listed out
// of line order, but several on the same line have to stand in the order in which the checker
// reports them.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> expected;
};

TEST(WorldCheck, NamesEveryTrapWithWhatTheEditorDoes) {
    // Limits are held from both sides: 18 body lines and 54 characters pass, while 23 lines (5 too
    // many) and 60 characters are reported. Lengths are those the editor reads, so the long
    // directory line with a NUL and leading spaces counts 20 + 100000 characters, without the four
    // bytes in front. Strings with a NUL inside are built with an explicit length, because a plain
    // literal would end at the first NUL.
    const Case cases[] = {
        {"clean: blocks, modules, blank lines between them", "\r\n" + kAlpha + "\r\n" + kBeta, {}},
        {"clean: an empty file", "", {}},
        {"clean: a byte 26 as the last byte is the old end-of-file mark", kAlpha + "\x1a", {}},
        {"a stray close line, the last line and without a line end", kAlpha + "#CLOSE#", {"gametext.dat:6: close line outside any server's block; the editor ignores it"}},
        {"LF-only line ends", Replace(kAlpha, "\r\n", "\n"),
         {"gametext.dat:1: line ends in LF only; the editor reads it as a line end and the next rewrite writes CR LF "
          "(so do 4 more lines, the last at line 5)"}},
        {"one lone CR", Replace(kAlpha, "HELLO\r\n", "HELLO\r"),
         {"gametext.dat:3: line ends in CR only; the editor reads it as a line end and the next rewrite writes CR LF"}},
        {"byte 26 before the end", kAlpha + "\x1a" + kBeta,
         {"gametext.dat:6: byte 26 at column 1: the editor sees nothing after it; rewrites and new servers keep the "
          "55 bytes from it on unchanged and unseen"}},
        {"byte 26 inside a body", Replace(kAlpha, "HELLO", "HEL\x1aLO"),
         {"gametext.dat:2: module AA01 has no ****END before the byte 26; the editor ends its body there, shows "
          "****END after it and SAVE writes one",
          "gametext.dat:3: byte 26 at column 4: the editor sees nothing after it; rewrites and new servers keep the "
          "23 bytes from it on unchanged and unseen",
          "gametext.dat:1: server's block has no #CLOSE# before the byte 26; its module list runs to there, and a "
          "module added to it goes at that end"}},
        {"NUL bytes", Replace(kAlpha, "HELLO", std::string("HE\0L\0LO", 7)),
         {"gametext.dat:3: 2 NUL bytes from column 3; the editor drops them and the next rewrite removes them from "
          "the file"}},
        {"a block with no close line before the next server", Replace(kAlpha, "#CLOSE#\r\n", "") + kBeta,
         {"gametext.dat:1: server's block has no #CLOSE# before the next server at line 5; its module list runs on "
          "into that server's modules, and a module added to it goes into that server's block"}},
        {"a directory line with no block at the end of the file", kAlpha + "#020.020.000.2 BETA\r\n",
         {"gametext.dat:6: server's block has no #CLOSE# before the end of the file; its module list runs to there, "
          "and a module added to it goes at that end"}},
        {"a module header outside any block", "ZZ01**** LOOSE\r\n****END\r\n" + kAlpha,
         {"gametext.dat:1: module header ZZ01 outside any server's block; no module list shows it, so the editor "
          "never opens it"}},
        {"a label used twice in one server", Replace(kAlpha, "#CLOSE#", "AA01**** AGAIN\r\n****END\r\n#CLOSE#"),
         {"gametext.dat:5: label AA01 is used twice in this server (first at line 2); opening and saving either "
          "module takes the first"}},
        {"a label used by two servers, case-blind", kAlpha + Replace(kBeta, "BB01", "aa01"),
         {"gametext.dat:7: line has lower-case letters; the editor shows them so, and the next rewrite upper-cases "
          "every line",
          "gametext.dat:7: label AA01 is also used at line 2 in another server (differing only in case until the "
          "next rewrite upper-cases both); each server opens its own, but the label prompt refuses it to any other "
          "module"}},
        {"merge conflicts left in a body and after a directory line",
         Replace(kAlpha, "HELLO", "<<<<<<< OURS\r\nHI\r\n=======\r\nHELLO\r\n>>>>>>> THEIRS") +
             Replace(kBeta, "BETA\r\n", "BETA\r\n<<<<<<< OURS\r\n=======\r\n>>>>>>> THEIRS DELETED\r\n"),
         {"gametext.dat:3: conflict left by a merge in module AA01's body: select a line of it in the module editor "
          "and press F5 (ours), F6 (theirs) or F7 (both)",
          "gametext.dat:11: conflict left by a merge, outside any module's body: keep one side's lines (or both) and "
          "remove the marker lines, up to the >>>>>>> line"}},
        {"a three-character label inside a body", Replace(kAlpha, "HELLO", "ABC**** GATE"),
         {"gametext.dat:3: looks like a module header, but its label \"ABC\" has 3 characters, not four; the editor "
          "reads it as a line of module AA01's body"}},
        {"a five-character label between blocks", kAlpha + "ABCDE**** GATE\r\n",
         {"gametext.dat:6: looks like a module header, but its label \"ABCDE\" has 5 characters, not four; the "
          "editor does not take it for a header and no module list shows it"}},
        {"a script line with stars is no header", Replace(kAlpha, "HELLO", "(BIG)**** STARS ****"), {}},
        {"a server's line typed into a body", Replace(kAlpha, "HELLO", "#1.2.3 SEE ALSO"),
         {"gametext.dat:2: module AA01 has no ****END before line 3 (the next server); the editor ends its body "
          "there, shows ****END after it and SAVE writes one",
          "gametext.dat:1: server's block has no #CLOSE# before the next server at line 3; its module list runs on "
          "into that server's modules, and a module added to it goes into that server's block",
          "gametext.dat:3: line reads as a server line inside module AA01's body (its ****END is at line 4): the "
          "editor ends the body before it and lists it as a server"}},
        {"a close line typed into a body", Replace(kAlpha, "HELLO", "#CLOSE#"),
         {"gametext.dat:2: module AA01 has no ****END before line 3 (the close line); the editor ends its body "
          "there, shows ****END after it and SAVE writes one",
          "gametext.dat:3: line reads as #CLOSE# inside module AA01's body (its ****END is at line 4): the editor "
          "ends the body and the server's block there, and no module list shows the modules after it",
          "gametext.dat:5: close line outside any server's block; the editor ignores it"}},
        {"a body with no end marker", Replace(kAlpha, "****END\r\n", ""),
         {"gametext.dat:2: module AA01 has no ****END before line 4 (the close line); the editor ends its body "
          "there, shows ****END after it and SAVE writes one"}},
        {"a body running into the next header", Replace(kAlpha, "****END\r\n", "AA02**** NEXT\r\n****END\r\n"),
         {"gametext.dat:2: module AA01 has no ****END before line 4 (the next module header); the editor ends its "
          "body there, shows ****END after it and SAVE writes one"}},
        {"a body of 23 lines", Replace(kAlpha, "HELLO\r\n", Repeat(23, [](int i) { return "L" + std::to_string(i) + "\r\n"; })),
         {"gametext.dat:2: module AA01 has 23 body lines, more than the 18 a module once held; the editor "
          "scrolls to the other 5 and SAVE writes them all"}},
        {"a body of 18 lines fits", Replace(kAlpha, "HELLO\r\n", Repeat(18, [](int i) { return "L" + std::to_string(i) + "\r\n"; })), {}},
        {"103 servers",
         Repeat(103, [](int i) {
             char line[64];
             // The counter is the map column too, so no two servers share one and the limit stays
             // the only finding. A server takes two lines, which puts the 101st at 2 * 100 + 1 =
             // 201.
             std::snprintf(line, sizeof line, "#%03d.010.000.1 S%d\r\n#CLOSE#\r\n", i, i);
             // The string is made here, while the buffer still exists. Returning the array itself
             // would hand out a pointer to storage that ends with the lambda.
             return std::string(line);
         }),
         {"gametext.dat:201: server 101 of 103: the directory holds 100, so this one and the 2 after it are never "
          "listed, and new servers are refused"}},
        {"102 modules in one block",
         "#010.010.000.1 ALPHA\r\n" + Repeat(102, [](int i) {
             char line[64];
             std::snprintf(line, sizeof line, "M%03d**** X\r\n****END\r\n", i);
             return std::string(line);
         }) + "#CLOSE#\r\n",
         {"gametext.dat:202: module M100 is the 101st of its server: the module list holds 100, so it and those "
          "after it are never listed"}},
        {"a directory line of 60 characters", Replace(kAlpha, "ALPHA", "ALPHA" + std::string(40, 'X')),
         {"gametext.dat:1: directory line is 60 characters; the directory shows the first 50 and the editor knows "
          "the server by them"}},
        {"two servers on one map column", kAlpha + Replace(kBeta, "#020.020", "#010.020"),
         {"gametext.dat:6: second server on map column 010 (the first is at line 1); the editor never places two "
          "servers on one column and refuses new ones there"}},
        // Lines that only begin alike are two servers to the editor.
        {"two servers whose lines begin alike", kAlpha + "#010.010.000.1 ALPHA TWO\r\n#CLOSE#\r\n",
         {"gametext.dat:6: second server on map column 010 (the first is at line 1); the editor never places two "
          "servers on one column and refuses new ones there"}},
        {"two servers known by the same 50 characters",
         Replace(kAlpha, "ALPHA", "ALPHA" + std::string(45, 'X')) + "#010.010.000.1 ALPHA" + std::string(45, 'X') +
             " TWO\r\n#CLOSE#\r\n",
         {"gametext.dat:1: directory line is 65 characters; the directory shows the first 50 and the editor knows "
          "the server by them",
          "gametext.dat:6: directory line is 69 characters; the directory shows the first 50 and the editor knows "
          "the server by them",
          "gametext.dat:6: second server on map column 010 (the first is at line 1); the editor never places two "
          "servers on one column and refuses new ones there",
          "gametext.dat:6: directory line begins with the same 50 characters as line 1; the editor finds a "
          "server's block by them, so this server's module list shows that one's modules"}},
        {"a script line longer than the line field", Replace(kAlpha, "HELLO", std::string(60, 'H')),
         {"gametext.dat:3: line is 60 characters, more than the 54 the module editor's line field takes; its row "
          "runs past the box (the line is kept)"}},
        {"a line of 54 characters fits", Replace(kAlpha, "HELLO", std::string(54, 'H')), {}},
        {"a line longer than the check keeps is counted whole", Replace(kAlpha, "HELLO", std::string(200000, 'H')),
         {"gametext.dat:3: line is 200000 characters, more than the 54 the module editor's line field takes; its "
          "row runs past the box (the line is kept)"}},
        {"a long directory line with NULs and leading spaces counts what the editor reads",
         Replace(kAlpha, "#010.010.000.1 ALPHA", std::string("  \0 #010.010.000.1 ALPHA", 24) + std::string(100000, 'X')),
         {"gametext.dat:1: 1 NUL byte from column 3; the editor drops them and the next rewrite removes them from "
          "the file",
          "gametext.dat:1: directory line is 100020 characters; the directory shows the first 50 and the editor "
          "knows the server by them"}},
        {"a module header longer than the list shows", Replace(kAlpha, "GATE", "GATE " + std::string(50, 'G')),
         {"gametext.dat:2: module header is 64 characters; the module list shows the first 50"}},
        {"a close line with more after it", Replace(kAlpha, "#CLOSE#", "#CLOSE# END"),
         {"gametext.dat:5: looks like a close line but has more after \"#CLOSE#\"; the editor does not take it for "
          "one",
          "gametext.dat:1: server's block has no #CLOSE# before the end of the file; its module list runs to there, "
          "and a module added to it goes at that end"}},
        // Lower case is said once, at the first such line: the structure
        // reads the same either way, and only the rewrite changes it.
        {"lower case and leading spaces mean what a rewrite makes of them",
         "  #010.010.000.1 alpha\r\n  aa01**** gate\r\n  ****end\r\n  #close#\r\n",
         {"gametext.dat:1: line has lower-case letters; the editor shows them so, and the next rewrite upper-cases "
          "every line (so do 3 more lines, the last at line 4)"}},
        // The editor strips only spaces: a tab (or a byte that looks blank)
        // in front hides the line's part in the structure.
        {"a tab before a directory line", kAlpha + "\t#020.020.000.2 BETA\r\n#CLOSE#\r\n",
         {"gametext.dat:6: a tab in front of what would be a directory line; the editor strips only spaces, so the "
          "directory lists no server here",
          "gametext.dat:7: close line outside any server's block; the editor ignores it"}},
        {"a tab and spaces before a module header between modules",
         Replace(kAlpha, "#CLOSE#", "\t  BB01**** DOOR\r\n****END\r\n#CLOSE#"),
         {"gametext.dat:5: a tab in front of what would be the header of module BB01; the editor strips only "
          "spaces, so no module list shows that module"}},
        {"a tab before a module header inside a body", Replace(kAlpha, "HELLO", "\tBB01**** DOOR"),
         {"gametext.dat:3: a tab in front of what would be the header of module BB01; the editor strips only "
          "spaces, so no module list shows that module; it reads as a line of module AA01's body"}},
        {"a tab before a close line", Replace(kAlpha, "#CLOSE#", "\t#CLOSE#"),
         {"gametext.dat:5: a tab in front of what would be a close line; the editor strips only spaces, so no "
          "server's block ends here",
          "gametext.dat:1: server's block has no #CLOSE# before the end of the file; its module list runs to there, "
          "and a module added to it goes at that end"}},
        {"a non-breaking space before the end marker", Replace(kAlpha, "****END", "\xff****END"),
         {"gametext.dat:4: byte 255 in front of what would be ****END; the editor strips only spaces, so module "
          "AA01's body does not end here and it shows the line as a row of it",
          "gametext.dat:2: module AA01 has no ****END before line 5 (the close line); the editor ends its body "
          "there, shows ****END after it and SAVE writes one"}},
        {"a vertical tab before a directory line inside a body", Replace(kAlpha, "HELLO", "\x0b#020.020.000.2 BETA"),
         {"gametext.dat:3: byte 11 in front of what would be a directory line; the editor strips only spaces, so "
          "the directory lists no server here; it reads as a line of module AA01's body"}},
        {"a tab before plain text or an end marker outside a body is nothing",
         Replace(kAlpha, "HELLO", "\tHELLO") + "\t****END\r\n", {}},
    };
    for (const Case& c : cases) {
        // Puts the case's name into a failure message, as the compared lines alone do not tell
        // which world they came from.
        SCOPED_TRACE(c.name);
        std::vector<std::string> got = Report(c.bytes);
        // Findings come in line order; those on one line in the order found.
        std::vector<std::string> want = c.expected;
        std::stable_sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) {
            return std::stoi(a.substr(13)) < std::stoi(b.substr(13));
        });
        // Only the expected side was sorted, so this also checks that the checker itself reports
        // in line order. A surplus finding fails as surely as a lacking one.
        EXPECT_EQ(got, want);
    }
}

// The world is one module past the bound, so that the checks depending on the label table give up
// exactly once each. The module list's own limit of 100 is passed on the way and brings a finding
// of its own.
TEST(WorldCheck, AWorldOfMoreLabelsThanTheLinkCheckKeepsSaysSoOnce) {
    // One header more than the link check's labels hold, each with a link
    // to a label that no module has: only the one finding, no guesses.
    // Labels in base 36, so that the bound can lie past 16 bits' worth.
    auto label = [](int i) {
        const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        std::string l(4, '0');
        // Fills the four places from the right with the base 36 digits of i: 100 is 2 * 36 + 28,
        // which gives "002S". Labels stay distinct up to 36 to the fourth power, 1679616 of them.
        for (int k = 3; k >= 0; --k, i /= 36) l[static_cast<size_t>(k)] = digits[i % 36];
        return l;
    };
    // Follows the constant, so the test still goes just one past the bound if that is changed. It
    // has to stay below 1679616, where label() would reach ZZZZ and give the links a target.
    const int n = static_cast<int>(WorldLabels::kMaxLabels) + 1;
    std::string world = "#010.010.000.1 ALPHA\r\n" + Repeat(n, [&](int i) {
        return label(i) + "**** X\r\n(GO):ZZZZ\r\n****END\r\n";
    }) + "#CLOSE#\r\n";
    test::MemoryFiles files;
    files.Put("gametext.dat", world);
    std::vector<std::string> got;
    // Findings are formatted as they are handed over, so their order here is the order of
    // reporting; unlike in the table test, nothing is sorted afterwards.
    WorldCheck check = CheckWorldFile(files, "gametext.dat",
                                      [&](const WorldFinding& f) { got.push_back(FormatFinding("gametext.dat", f)); });
    // Stops with the reader's own error, since comparing findings says nothing about a world that
    // could not be read.
    ASSERT_TRUE(check.readable) << check.error;
    // The count has to agree with the number of findings handed to the callback.
    EXPECT_EQ(check.count, got.size());
    // Three findings and no more: none of the links to ZZZZ may be reported as leading nowhere.
    // The last two fall on the same line, that of the last module, with the one about labels used
    // twice before the one about links.
    std::vector<std::string> want = {
        "gametext.dat:" + std::to_string(2 + 3 * 100) + ": module " + label(100) +
            " is the 101st of its server: the module list holds 100, so it and those after it are never listed",
        // The checker's own table of labels (for labels used twice) holds as many.
        "gametext.dat:" + std::to_string(2 + 3 * (n - 1)) + ": module " + label(n - 1) + " comes after the first " +
            std::to_string(WorldLabels::kMaxLabels) + " labels; the check does not look for its label, or any after "
            "it, used twice",
        "gametext.dat:" + std::to_string(2 + 3 * (n - 1)) + ": module " + label(n - 1) + " comes after the first " +
            std::to_string(WorldLabels::kMaxLabels) + " labels; the check follows no module's links in a world this large"};
    EXPECT_EQ(got, want);
}

TEST(WorldCheck, TheDemoWorldIsClean) {
    // The path is built from the source directory set at compile time, so the test does not depend
    // on the directory it is run from. With no callback given, the findings are taken from the
    // result.
    WorldCheck check = CheckWorldFile(SystemFiles(), std::string(BW_SOURCE_DIR) + "/assets/demo/gametext.dat");
    ASSERT_TRUE(check.readable) << check.error;
    // Adds one failure per finding and goes on, so a single run names each line of the demo world
    // that needs attention. The readable check before it matters, as an empty list of findings
    // would otherwise pass for a file that was not read.
    for (const WorldFinding& f : check.findings) ADD_FAILURE() << FormatFinding("gametext.dat", f);
}

}  // namespace
}  // namespace bw
