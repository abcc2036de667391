// Find across the world (Ctrl+F): the search, the results screen, opening a
// result and the ways back, through the real event loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/EventLoop.h"
#include "catalogue/Find.h"
#include "editor/ModuleBody.h"
#include "platform/Keyboard.h"
#include "support/Screens.h"
#include "support/World.h"

namespace bw {
namespace {

using test::HeadlessWorld;

// Hand-edited: lower case, a label named by lines of two servers, a server
// and a module behind a byte 26.
const std::string kWorld = std::string(
                               "\r\n"
                               "#010.016.000.5 First Hub\r\n"
                               "ab12**** login page\r\n"
                               "(GO):XY01\r\n"
                               "plain text about xy01\r\n"
                               "****END\r\n"
                               "#CLOSE#\r\n"
                               "\r\n"
                               "#100.050.000.7 OTHER HUB\r\n"
                               "XY01**** ELSEWHERE\r\n"
                               "(BACK)(B):XY01\r\n"
                               "****END\r\n"
                               "#CLOSE#\r\n") +
                           "\x1a\r\n#200.000.000.1 HIDDEN XY01\r\nQQ99**** XY01 BEHIND\r\n****END\r\n#CLOSE#\r\n";

const std::string kFind = CtrlKeyBytes('F', false);

void Press(HeadlessWorld& w, const std::string& key, const std::string& typed = "") {
    w.platform.QueueKey(key);
    w.platform.QueueText(typed);
    w.Run();
}

struct Found {
    std::string label;
    int line;
    std::string text;
    bool operator==(const Found&) const = default;
};

TEST(FindSearch, EveryKindOfLineIgnoringCaseAndNothingBehindByte26) {
    struct Case {
        const char* query;
        std::vector<Found> found;
        long modules;
    };
    const Case cases[] = {
        {"xy01",
         {{"ab12", 1, "(GO):XY01"}, {"ab12", 2, "plain text about xy01"}, {"XY01", 0, "XY01**** ELSEWHERE"},
          {"XY01", 1, "(BACK)(B):XY01"}},
         2},
        {"FIRST hub", {{"", 0, "#010.016.000.5 First Hub"}}, 0},
        {"LOGIN", {{"ab12", 0, "ab12**** login page"}}, 1},
        {"hidden", {}, 0},   // behind the byte 26
        {"#close", {}, 0},   // outside every module
        {"****end", {}, 0},  // the end marker is no body line
        {"nowhere", {}, 0},
    };
    // (A body without an end marker ends at the next header; see below.)
    HeadlessWorld w(kWorld);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        FindState state;
        state.query = c.query;
        SearchWorld(w.ed, state);
        std::vector<Found> found;
        for (const FindResult& r : state.listed) found.push_back({r.label, r.line, r.text});
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(state.found, static_cast<long>(c.found.size()));
        EXPECT_EQ(state.modules, c.modules);
        for (const FindResult& r : state.listed)
            EXPECT_EQ(r.server.substr(0, 5), r.label == "XY01" ? "#100." : "#010.");
    }
}

// A body ends where opening the module ends it: at a module header or a
// server's line even without an end marker, which then count as what they
// are; an end marker in lower case ends it too.
TEST(FindSearch, BodiesEndWhereOpeningEndsThem) {
    HeadlessWorld w(
        "\r\n#010.016.000.5 HUB\r\nAA01**** ONE\r\nNEEDLE A\r\nAA02**** TWO NEEDLE\r\nNEEDLE B\r\n****end\r\n"
        "NEEDLE OUTSIDE\r\n#CLOSE#\r\n");
    w.world.Write("gametext.dat", "ZZ00**** BEFORE ANY SERVER NEEDLE\r\nNEEDLE NOWHERE\r\n****END\r\n" + w.GameText());
    FindState state;
    state.query = "needle";
    SearchWorld(w.ed, state);
    std::vector<Found> found;
    for (const FindResult& r : state.listed) found.push_back({r.label, r.line, r.text});
    EXPECT_EQ(found, (std::vector<Found>{{"AA01", 1, "NEEDLE A"}, {"AA02", 0, "AA02**** TWO NEEDLE"}, {"AA02", 1, "NEEDLE B"}}));
}

TEST(FindScreen, ResultsOpenScrolledSelectedAndLeadBack) {
    HeadlessWorld w(kWorld);
    w.Start();
    w.ClickLabel("scrollDN");
    Press(w, kFind, "xy01\r");
    ASSERT_TRUE(w.ed.Find);
    EXPECT_NE(w.Find(kFindBack), 0);
    for (int n = 1; n <= 4; ++n) EXPECT_NE(w.Find(FindResultLabel(n)), 0) << n;
    EXPECT_EQ(w.Find(FindResultLabel(5)), 0);
    EXPECT_EQ(w.Find("scrollUP"), 0);  // the directory's own labels are not here
    w.Snapshot("find-results");

    // The second line of the first server's module: opened, selected.
    w.ClickLabel(FindResultLabel(2));
    EXPECT_EQ(w.ed.EditorActive, 1);
    EXPECT_EQ(w.ed.CurrentModule, "ab12");
    EXPECT_EQ(w.ed.CurrentServer, "#010.016.000.5 First Hub");
    EXPECT_EQ(w.ed.CurrentLine, 2);
    EXPECT_NE(w.Find("ERASE LINE"), 0);  // the tool strip of a selected line
    w.ClickLabel("CANCLE");
    // Its server bar leads back to the results, the search made again.
    w.ClickLabel(w.ed.CurrentServer);
    EXPECT_EQ(w.ed.EditorActive, 0);
    EXPECT_NE(w.Find(FindResultLabel(4)), 0);
    // A header opens its module at the top, nothing selected.
    w.ClickLabel(FindResultLabel(3));
    EXPECT_EQ(w.ed.CurrentModule, "XY01");
    EXPECT_EQ(w.ed.CurrentLine, 0);
    EXPECT_NE(w.Find("ID: 1"), 0);
    w.ClickLabel(w.ed.CurrentServer);
    // Back from the results: the directory, scrolled as it was.
    w.ClickLabel(kFindBack);
    EXPECT_NE(w.Find("ADD NEW SERVER"), 0);
    EXPECT_EQ(w.ed.DirectoryScroll, 10);
    EXPECT_FALSE(w.ed.Find);
}

// The file changes between the search and the click on a result (another
// program): the result opens the line it names, found again by its text;
// a line or module no longer there is said so, and no module opens empty.
TEST(FindScreen, AResultOpensItsLineWhereverTheFileMovedIt) {
    const std::string head = "\r\n#010.016.000.5 First Hub\r\nab12**** login page\r\n";
    const std::string tail = "****END\r\n#CLOSE#\r\n";
    const std::string world = head + "(GO):XY01\r\nplain text about xy01\r\n" + tail;
    struct Case {
        const char* what;
        std::string now;
        int line;          // the line selected; 0: none
        const char* said;  // the bar; nullptr: the module opens
    } cases[] = {
        {"lines put in above it", head + "NEW ONE\r\nNEW TWO\r\n(GO):XY01\r\nplain text about xy01\r\n" + tail, 4,
         nullptr},
        {"the line itself gone", head + "(GO):XY01\r\n" + tail, 0, "the line found is no longer in ab12"},
        {"the module gone", "\r\n#010.016.000.5 First Hub\r\n#CLOSE#\r\n", 0,
         "ab12 is no longer in its server: nothing opened"},
        {"the module moved to another server",
         "\r\n#010.016.000.5 First Hub\r\n#CLOSE#\r\n\r\n#020.016.000.5 ELSEWHERE\r\nab12**** login page\r\n"
         "plain text about xy01\r\n" + tail,
         0, "ab12 is no longer in its server: nothing opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessWorld w(world);
        w.Start();
        Press(w, kFind, "plain text\r");
        ASSERT_NE(w.Find(FindResultLabel(1)), 0);
        w.world.Write("gametext.dat", c.now);
        w.ClickLabel(FindResultLabel(1));
        const bool opens = !c.said || std::string(c.said).rfind("the line", 0) == 0;
        EXPECT_EQ(w.ed.EditorActive, opens ? 1 : 0);
        EXPECT_EQ(w.ed.CurrentLine, c.line);
        if (c.line) {
            EXPECT_EQ(w.ed.ModuleLines.Line(c.line), "plain text about xy01");
        }
        if (c.said) {
            EXPECT_EQ(w.ed.MessageText, c.said);
        }
        if (!opens) {
            EXPECT_NE(w.Find(FindResultLabel(1)), 0) << "the results stay";
        }
    }
}

// The heading counts in the right number, and the back arrow beside it
// does what the heading does.
TEST(FindScreen, TheHeadingCountsAndItsArrowLeadsBack) {
    struct Case {
        const char* query;
        const char* heading;
    };
    const Case cases[] = {{"login", "1 found in 1 module"}, {"xy01", "4 found in 2 modules"}, {"nowhere", "0 found in 0 modules"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        HeadlessWorld w(kWorld);
        w.Start();
        Press(w, kFind, std::string(c.query) + "\r");
        EXPECT_TRUE(test::ShowsBox(w.ed, test::CopyScreen(w.platform), 18, 17, 280, 8, c.heading, 14, 0));
        w.platform.QueueClick(12, 21);  // the arrow
        w.Run();
        EXPECT_FALSE(w.ed.Find);
        EXPECT_NE(w.Find("ADD NEW SERVER"), 0);
    }
}

TEST(FindScreen, EscapeGivesUpAndEveryOriginIsGoneBackTo) {
    HeadlessWorld w(kWorld);
    w.Start();
    Press(w, kFind, "xy\x1b");
    EXPECT_FALSE(w.ed.Find);
    EXPECT_NE(w.Find("ADD NEW SERVER"), 0);

    // From a module list: back to that list.
    w.ClickLabel(w.ed.ServerEntries(2));
    Press(w, kFind, "first\r");
    EXPECT_NE(w.Find(FindResultLabel(1)), 0);
    // A directory line's result opens its server's module list.
    w.ClickLabel(FindResultLabel(1));
    EXPECT_EQ(w.ed.CurrentServer, "#010.016.000.5 First Hub");
    EXPECT_NE(w.Find("ADD NEW SUB MODULE"), 0);
    Press(w, kFind, "first\r");
    w.ClickLabel(kFindBack);
    EXPECT_EQ(w.ed.CurrentServer, "#010.016.000.5 First Hub");
    EXPECT_NE(w.Find("ADD NEW SUB MODULE"), 0);

    // From the editor with unsaved changes: the guard warns once, then the
    // module closes; back from the results it opens again from the file,
    // where it was.
    w.ClickLabel(w.ed.ModuleEntries(1));
    w.ClickLabel("ID: 1");
    w.ClickLabel("ERASE LINE");
    ASSERT_TRUE(HasUnsavedChanges(w.ed));
    Press(w, kFind);
    EXPECT_FALSE(w.ed.Find);
    EXPECT_EQ(w.ed.LeaveWarnedFor, kFindKey);
    EXPECT_EQ(w.ed.EditorActive, 1);
    Press(w, kFind, "other\r");
    ASSERT_TRUE(w.ed.Find);
    EXPECT_EQ(w.ed.EditorActive, 0);
    w.ClickLabel(kFindBack);
    EXPECT_EQ(w.ed.EditorActive, 1);
    EXPECT_EQ(w.ed.CurrentModule, "ab12");
    EXPECT_FALSE(HasUnsavedChanges(w.ed));
    EXPECT_EQ(w.ed.ModuleLines.Line(1), "(GO):XY01");
    EXPECT_EQ(w.GameText(), kWorld);
}

TEST(FindScreen, AResultFarDownALongModuleOpensScrolledToIt) {
    std::string world = "\r\n#010.016.000.5 FIRST HUB\r\nAB12**** LONG\r\n";
    for (int i = 1; i <= 9500; ++i) world += i == 9000 ? "THE NEEDLE\r\n" : "LINE " + std::to_string(i) + "\r\n";
    world += "****END\r\n#CLOSE#\r\n";
    HeadlessWorld w(world);
    w.Start();
    Press(w, kFind, "needle\r");
    ASSERT_NE(w.Find(FindResultLabel(1)), 0);
    w.ClickLabel(FindResultLabel(1));
    int row = w.ed.ModuleLines.RowOfPosition(9000);
    ASSERT_GT(row, 0);
    EXPECT_EQ(w.ed.CurrentLine, row);
    EXPECT_EQ(w.ed.ModuleLines.RowText(row), "THE NEEDLE");
    EXPECT_EQ(w.ed.TemplateList(0), "THE NEEDLE");  // the palette starts on the found line
}

TEST(FindScreen, ManyResultsScrollAndTheCountSaysWhatIsNotListed) {
    std::string world = "\r\n#010.016.000.5 FIRST HUB\r\nAB12**** MANY\r\n";
    for (int i = 1; i <= 1200; ++i) world += "HIT " + std::to_string(i) + "\r\n";
    world += "****END\r\n#CLOSE#\r\n";
    HeadlessWorld w(world);
    w.Start();
    Press(w, kFind, "hit\r");
    ASSERT_TRUE(w.ed.Find);
    EXPECT_EQ(w.ed.Find->found, 1200);
    EXPECT_EQ(w.ed.Find->listed.size(), FindState::kMaxListed);
    EXPECT_EQ(w.ed.HotAction(w.Find(FindResultLabel(1))), FindResultLabel(1));
    w.ClickLabel(kFindDown);
    EXPECT_NE(w.Find(FindResultLabel(11)), 0);
    EXPECT_EQ(w.Find(FindResultLabel(10)), 0);
    w.platform.QueueWheel(-1);
    w.Run();
    EXPECT_NE(w.Find(FindResultLabel(21)), 0);
    for (int i = 0; i < 3; ++i) w.platform.QueueWheel(1);
    w.Run();
    EXPECT_NE(w.Find(FindResultLabel(1)), 0);
    for (int i = 0; i < 120; ++i) w.platform.QueueWheel(-1);
    w.Run();
    EXPECT_NE(w.Find(FindResultLabel(1000)), 0);
    EXPECT_EQ(w.ed.Find->scroll, 1000 - 19);
}

}  // namespace
}  // namespace bw
