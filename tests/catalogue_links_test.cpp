/*
 * Pins down which fields of a script line are links to modules, and what the catalogue does with
 * them. LinksOf finds the link of one line, RepointLinks rewrites links from one module name to
 * another, and CheckLinks reports those in a whole file that lead nowhere. The tests build up in
 * that order: template lines, hand-written lines, then small worlds held in memory. The last one
 * expects the broken links among the findings of the general world check, sorted by line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/LinkCheck.h"
#include "catalogue/Links.h"
#include "catalogue/Templates.h"
#include "core/Text.h"
#include "support/MemoryFiles.h"

namespace bw {
namespace {

// The link fields of every palette slot, written out here by hand from the
// catalogue's placeholders so that the rule read from the texts is checked
// against an independent reading of them.
TEST(LinkRule, EveryTemplateSlotHasTheLinkFieldsItsPlaceholdersMark) {
    struct Slot {
        int slot;
        // Compared whole with what LinkFieldsOfSlot returns, so an extra field fails as surely as
        // a missing one.
        std::vector<int> fields;
        const char* placeholder;  // what the field holds in the template
    };
    const std::vector<Slot> links = {
        {1, {1}, "goto"},   {2, {1}, "goto"},   {15, {2}, "GOTO"},  {16, {6}, "goto"},  {17, {6}, "goto"},
        {18, {6}, "goto"},  {21, {1}, "LABEL"}, {26, {4}, "goto"},  {28, {4}, "goto"},  {29, {4}, "goto"},
        {30, {4}, "goto"},  {31, {4}, "goto"},  {32, {4}, "goto"},  {34, {4}, "goto"},  {36, {2}, "GOTO"},
    };
    // Walks every slot, not just the listed ones, so a template that gains a link field without a
    // row in the table above fails here.
    for (int slot = 0; slot <= kLastTemplate; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot) + " " + kTemplateTexts[static_cast<size_t>(slot)]);
        // Stays null for a slot missing from the table, which then must have no link fields and
        // yield no link.
        const Slot* expected = nullptr;
        for (const Slot& s : links)
            if (s.slot == slot) expected = &s;
        EXPECT_EQ(LinkFieldsOfSlot(slot), expected ? expected->fields : std::vector<int>{});
        // The template itself, as typed and as confirmed (upper-cased), is a
        // link line of its own slot whose link is the placeholder word.
        for (const std::string& text : {std::string(kTemplateTexts[static_cast<size_t>(slot)]),
                                        UpperCase(kTemplateTexts[static_cast<size_t>(slot)])}) {
            std::vector<LineLink> found = LinksOf(text);
            if (!expected) {
                EXPECT_TRUE(found.empty()) << text;
                continue;
            }
            // Fatal on a wrong count, because the checks below index found[0].
            ASSERT_EQ(found.size(), 1u) << text;
            EXPECT_EQ(found[0].slot, slot);
            EXPECT_TRUE(found[0].present);
            // The text comes once as typed and once upper-cased, so only the key, not the raw
            // target, can be compared with one fixed word.
            EXPECT_EQ(LinkKey(found[0].target), UpperCase(expected->placeholder));
            // begin and end are byte offsets into the line, end exclusive, and must cut out
            // exactly the reported target.
            EXPECT_EQ(text.substr(found[0].begin, found[0].end - found[0].begin), found[0].target);
        }
    }
}

TEST(LinkRule, HandWrittenLines) {
    struct Case {
        const char* line;
        // Expected in upper case even where the line is typed in lower case: "(go):gr01" gives
        // "(GO)" but keeps the target "gr01".
        const char* tag;     // nullptr: not a link line
        // False when the line ends before its link field, as in "(GO)"; "(GO):" has the field,
        // only empty, so it is true with an empty target.
        bool present;
        const char* target;  // as written, trimmed
    };
    // The separator belongs to the rule: "(GO):GR01" is a link, "(GO),GR01" is not. Position
    // counts too: in the (SHOP) line the link is the sixth field after the tag, so SC03 is found
    // and a trailing EXTRA ignored. For (SECURE) the first field decides: 1, 5 and 7 carry a link
    // here, while 6, 8 and an empty one do not.
    const Case cases[] = {
        {"(GO):GR01", "(GO)", true, "GR01"},
        {"(go):gr01", "(GO)", true, "gr01"},
        {"  (GO) :  GR01  ", "(GO)", true, "GR01"},
        {"(GO)\t:\tGR01\t", "(GO)", true, "GR01"},
        {"(GO)", "(GO)", false, ""},
        {"(GO):", "(GO)", true, ""},
        {"(GO):GR01:MORE", "(GO)", true, "GR01"},
        {"(GO),GR01", nullptr, false, ""},
        {"(GO) GR01", nullptr, false, ""},
        {"(BACK)(B):GR01", "(BACK)(B)", true, "GR01"},
        {"(back)(b):gr01", "(BACK)(B)", true, "gr01"},
        {"(BACK):GR01", nullptr, false, ""},
        {"(SEL)(L):(LINK):GR03:ROUTING TABLE", "(SEL)(L)", true, "GR03"},
        {"(sel)(l): (link) : gr03 :ROUTING: TABLE", "(SEL)(L)", true, "gr03"},
        {"(SEL)(L):(LINK)", "(SEL)(L)", false, ""},
        {"(SEL)(L):GR03:ROUTING TABLE", nullptr, false, ""},
        {"(SEL)(L):(GOTO):GR03:X", nullptr, false, ""},
        {"(SEL)(B):GR03", nullptr, false, ""},
        {"(SHOP),NETHOOK,1.0,TOOL,20,120,SC03", "(SHOP)", true, "SC03"},
        {"(SHOP),NETHOOK,1.0,TOOL,20,120,SC03,EXTRA", "(SHOP)", true, "SC03"},
        {"(SHOP),NETHOOK,1.0", "(SHOP)", false, ""},
        {"(FILE),A,B,C,D,E,XF01", "(FILE)", true, "XF01"},
        {"(HARD),A,1,B,2,3, HD01 ", "(HARD)", true, "HD01"},
        {"(BANK),2201,CHEQUE ACCOUNT,1500,DB03", "(BANK)", true, "DB03"},
        {"(ADDLINK):SC01", "(ADDLINK)", true, "SC01"},
        {"(PLOTCHEK):004:CF01", "(PLOTCHEK)", true, "CF01"},
        {"(PLOTCHEK):004", "(PLOTCHEK)", false, ""},
        {"(SECURE),1,RELAY,SNOWLINE,GR02", "(SECURE)", true, "GR02"},
        {"(SECURE), 5 ,A,B,GR02", "(SECURE)", true, "GR02"},
        {"(SECURE),7,A,B,GR02", "(SECURE)", true, "GR02"},
        {"(SECURE),6,LOG USER,NONE,GR02", nullptr, false, ""},
        {"(SECURE),8,A,B,GR02", nullptr, false, ""},
        {"(SECURE),,A,B,GR02", nullptr, false, ""},
        {"(SECURE)", nullptr, false, ""},
        {"(STALL):GR01", nullptr, false, ""},
        {"(PLOTTRIG):GR01", nullptr, false, ""},
        {"GO TO GR01", nullptr, false, ""},
        {"", nullptr, false, ""},
        {"(", nullptr, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("line \"") + c.line + "\"");
        std::vector<LineLink> found = LinksOf(c.line);
        if (!c.tag) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].tag, c.tag);
        EXPECT_EQ(found[0].present, c.present);
        EXPECT_EQ(found[0].target, c.target);
        // Offsets are checked only for a field that exists. For "(GO):" the target is empty, yet
        // begin must still lie within the line or at its end, since substr throws beyond that.
        if (c.present) {
            EXPECT_EQ(std::string(c.line).substr(found[0].begin, found[0].end - found[0].begin), c.target);
        }
    }
}

TEST(LinkRule, RepointingChangesOnlyTheLinkFields) {
    struct Case {
        const char* line;
        const char* expected;
        int count;
    };
    // A field matches as a whole and without regard to case, so gr03 is changed and GR033 is not.
    // Spaces around the field survive, and the same name in a title, a price list field or plain
    // text stays.
    const Case cases[] = {
        {"(GO):GR03", "(GO):GR07", 1},
        {"  (go) :  gr03  ", "  (go) :  GR07  ", 1},
        {"(SEL)(L):(LINK):GR03:GR03 ROUTING", "(SEL)(L):(LINK):GR07:GR03 ROUTING", 1},
        {"(SHOP),GR03,1.0,GR03,20,120,GR03", "(SHOP),GR03,1.0,GR03,20,120,GR07", 1},
        {"(GO):GR04", "(GO):GR04", 0},
        {"(GO):GR033", "(GO):GR033", 0},
        {"GR03 IS A TEXT LINE", "GR03 IS A TEXT LINE", 0},
        {"(SECURE),6,GR03,NONE,GR03", "(SECURE),6,GR03,NONE,GR03", 0},
    };
    for (const Case& c : cases) {
        // Starts at zero for each line, so one line's count cannot leak into the next.
        int count = 0;
        EXPECT_EQ(RepointLinks(c.line, "GR03", "GR07", &count), c.expected) << c.line;
        EXPECT_EQ(count, c.count) << c.line;
    }
}

// Gives the findings as printed, in the order CheckLinks returns them, so comparing the result
// checks order as well as wording.
std::vector<std::string> LinkReport(const std::string& bytes) {
    test::MemoryFiles files;
    files.Put("gametext.dat", bytes);
    std::vector<std::string> out;
    for (const WorldFinding& f : CheckLinks(files, "gametext.dat")) out.push_back(FormatFinding("gametext.dat", f));
    return out;
}

TEST(LinkCheck, ReportsLinksThatNameNoModule) {
    // Line numbers count from 1 at the server line and include lines outside any module body,
    // which is why (PLOTCHEK) stands at 14.
    const std::string alpha =
        "#010.010.000.1 ALPHA\r\n"
        "GR01**** GATE\r\n"
        "(GO):GR02\r\n"          // 3: whole, in this server
        "(GO):SC01\r\n"          // 4: whole, across servers
        "(BACK)(B):gr09\r\n"     // 5: broken; GR01 and GR02 are one change away, GR01 comes first
        "(SEL)(L):(LINK):ZZ99:NOWHERE\r\n"  // 6: broken, nothing near
        "(SHOP),A,1,T,2,3\r\n"   // 7: no link field
        "(ADDLINK):\r\n"         // 8: empty link field
        "(SECURE),6,A,NONE,ZZ99\r\n"  // no link in a SECURE 6 line
        "(SEL)(B):ZZ99\r\n"
        "****END\r\n"
        "(GO):ZZ99\r\n"          // outside any body: no module line
        "GR02**** HALL\r\n"
        "(PLOTCHEK):004:SC1\r\n"  // 14: one character too few
        "(GO):SC011\r\n"          // 15: one too many
        "(go):sc01\r\n"           // case-blind: whole
        "****END\r\n"
        "#CLOSE#\r\n";
    // The header is in lower case, yet alpha's links to SC01 must find it.
    const std::string beta = "#020.020.000.2 BETA\r\nsc01**** DOOR\r\n(GO):GR01\r\n****END\r\n#CLOSE#\r\n";
    // Each hint is one edit away: gr09 to GR01 changes a character, SC1 to SC01 adds one, SC011 to
    // SC01 drops one.
    EXPECT_EQ(LinkReport(alpha + beta),
              (std::vector<std::string>{
                  "gametext.dat:5: (BACK)(B) names gr09, which no module has; did you mean GR01?",
                  "gametext.dat:6: (SEL)(L) names ZZ99, which no module has",
                  "gametext.dat:7: (SHOP) names no module: the line ends before its link field",
                  "gametext.dat:8: (ADDLINK) names no module: its link field is empty",
                  "gametext.dat:14: (PLOTCHEK) names SC1, which no module has; did you mean SC01?",
                  "gametext.dat:15: (GO) names SC011, which no module has; did you mean SC01?",
              }));
    // With the servers swapped, links that pointed forward now point back and the reverse, so the
    // same six findings show that file order does not matter. Only the count is compared, as
    // beta's five lines shift every line number.
    EXPECT_TRUE(LinkReport(beta + alpha).size() == 6u);
    EXPECT_TRUE(LinkReport("").empty());
}

TEST(LinkCheck, CountsInTheWorldCheckInLineOrder) {
    test::MemoryFiles files;
    files.Put("gametext.dat",
              "#010.010.000.1 ALPHA\r\nGR01**** GATE\r\n(GO):GR02\r\nGR1**** X\r\n(GO):GR01\r\n#CLOSE#\r\n");
    WorldCheck check = CheckWorldFile(files, "gametext.dat");
    ASSERT_TRUE(check.readable);
    std::vector<int> lines;
    for (const WorldFinding& f : check.findings) lines.push_back(f.line);
    // The structural findings of lines 2 and 4, the broken link of line 3.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    // A lower bound only, so further structural findings would not break the test.
    ASSERT_GE(check.findings.size(), 3u);
    // Searched for by line and message rather than by index, since its place depends on how many
    // structural findings come before it.
    bool link = false;
    for (const WorldFinding& f : check.findings)
        link = link || (f.line == 3 && f.message == "(GO) names GR02, which no module has; did you mean GR01?");
    EXPECT_TRUE(link);
}

}  // namespace
}  // namespace bw
