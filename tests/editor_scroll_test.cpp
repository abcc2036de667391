// Long modules: the rows are a window onto the whole body. The wheel over
// the body and the page keys move it; every command acts on the body line
// under its row wherever the window stands; SAVE writes every line, and
// nothing else in the file changes. Also the mark on the selected row.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/EventLoop.h"
#include "catalogue/Find.h"
#include "catalogue/WorldCheck.h"
#include "editor/LineCommands.h"
#include "editor/ModuleBody.h"
#include "editor/ModuleEditor.h"
#include "platform/Keyboard.h"
#include "support/Screens.h"
#include "support/World.h"

namespace bw {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kServer = "#100.050.000.7 ALPHA BASE";

Lines Numbered(int count) {
    Lines lines;
    for (int i = 1; i <= count; ++i) lines.push_back("L" + std::to_string(i));
    return lines;
}

// A world already as a rewrite leaves it (trimmed, upper case), so a save
// changes nothing but the open module's body: module LONG of the given
// lines between two short modules.
std::string WorldWith(const Lines& body) {
    std::string text = "\r\n" + std::string(kServer) + "\r\nFRST**** BEFORE\r\n(STOP)\r\n****END\r\nLONG**** LONG\r\n";
    for (const std::string& line : body) text += line + "\r\n";
    return text + "****END\r\nLAST**** AFTER\r\n(GO):FRST\r\n****END\r\n#CLOSE#\r\n";
}

struct Scrolling : test::HeadlessWorld {
    explicit Scrolling(const Lines& body) : HeadlessWorld(WorldWith(body)) {
        Start();
        ClickLabel(kServer);
        ClickLabel("LONG**** LONG");
        tonesOpening = platform.Tones().size();
    }
    size_t tonesOpening = 0;
    int First() const { return ed.ModuleLines.First(); }
    void Key(int scan) {
        platform.QueueKey(HeadlessPlatform::ExtendedKey(scan));
        Run();
    }
    void PageDown(int times = 1) {
        for (int i = 0; i < times; ++i) platform.QueueKey(HeadlessPlatform::ExtendedKey(scan::kPageDown));
        Run();
    }
    void PageUp() { Key(scan::kPageUp); }
    // Notches with the pointer at (x, y): + up, - down.
    void Wheel(int notches, int x = 150, int y = 100) {
        platform.QueuePointer((x + 1) * 2, y + 1, 0);
        platform.QueueWheel(notches);
        platform.QueueIdleFrames(notches < 0 ? -notches : notches);
        Run();
    }
    void Tool(int row, const std::string& command, const std::string& typed = "") {
        ClickLabel("ID: " + std::to_string(row));
        ClickLabel(command, typed);
    }
    // The body lines the rows show, row 1 first.
    Lines Rows() const {
        Lines rows;
        for (int r = 1; r <= OpenBody::kRows; ++r) rows.push_back(ed.ModuleLines.RowText(r));
        return rows;
    }
};

TEST(ScrollingTheBody, WheelAndPageKeysMoveTheWindowByWholeRowsUpToTheEndMarker) {
    struct Case {
        const char* what;
        int lines;
        std::function<void(Scrolling&)> scroll;
        int first;
    };
    const Case cases[] = {
        {"a wheel notch down: three rows", 40, [](Scrolling& s) { s.Wheel(-1); }, 4},
        {"three notches", 40, [](Scrolling& s) { s.Wheel(-3); }, 10},
        {"and back up two", 40, [](Scrolling& s) { s.Wheel(-3); s.Wheel(2); }, 4},
        {"up at the top stays", 40, [](Scrolling& s) { s.Wheel(5); }, 1},
        {"Page Down: eighteen rows", 40, [](Scrolling& s) { s.PageDown(); }, 19},
        {"the last page puts the end marker in the last row", 40, [](Scrolling& s) { s.PageDown(5); }, 23},
        {"Page Up from the end", 40, [](Scrolling& s) { s.PageDown(2); s.PageUp(); }, 5},
        {"the wheel away from the body does nothing", 40, [](Scrolling& s) { s.Wheel(-2, 150, 20); }, 1},
        {"... nor on the tool strip's row", 40, [](Scrolling& s) { s.Wheel(-2, 150, 184); }, 1},
        {"a body that fits does not move", 18, [](Scrolling& s) { s.PageDown(); s.Wheel(-4); }, 1},
        {"nineteen lines move one row", 19, [](Scrolling& s) { s.PageDown(); }, 2},
        {"other keys do nothing", 40, [](Scrolling& s) { s.Key(scan::kDown); s.Key(scan::kEnd); }, 1},
    };
    for (const Case& c : cases) {
        Scrolling s(Numbered(c.lines));
        c.scroll(s);
        EXPECT_EQ(s.First(), c.first) << c.what;
        EXPECT_EQ(s.ed.ModuleLines.RowText(1), "L" + std::to_string(c.first)) << c.what;
        // Still browsing: every row has its hotspot, and nothing sounded.
        EXPECT_EQ(s.ed.HotspotCount, 24) << c.what;
        EXPECT_EQ(s.ed.HotAction(24), "ID: 19") << c.what;
        EXPECT_EQ(s.platform.Tones().size(), s.tonesOpening) << c.what << ": scrolling is silent";
        EXPECT_FALSE(HasUnsavedChanges(s.ed)) << c.what;
    }
}

TEST(ScrollingTheBody, TheScreenShowsTheWindow) {
    Scrolling s(Numbered(40));
    s.PageDown(9);
    Lines expected;
    for (int i = 23; i <= 40; ++i) expected.push_back("L" + std::to_string(i));
    expected.push_back("****END");
    EXPECT_EQ(s.Rows(), expected);
    const test::ScreenPixels screen = test::CopyScreen(s.platform);
    EXPECT_TRUE(test::ShowsBox(s.ed, screen, 18, 25, 280, 8, "L23", 0, 15));
    EXPECT_TRUE(test::ShowsBox(s.ed, screen, 18, 8 * 19 + 17, 280, 8, "****END", 120, 14));
}

// A line put into the last row when it holds the end marker (or below the
// end, in a short module) pushes the marker out: the window follows by one.
TEST(ScrollingTheBody, ALineInTheLastRowKeepsTheEndMarkerInView) {
    struct Case {
        const char* what;
        int lines;
        std::function<void(Scrolling&)> edit;
        int first;
    };
    const Case cases[] = {
        {"typed into the end row of a long module", 40,
         [](Scrolling& s) { s.PageDown(2); s.Tool(19, "MANUAL LINE EDIT", "\b\b\b\b\b\b\bafter\r"); }, 24},
        {"erased on the end row", 40, [](Scrolling& s) { s.PageDown(2); s.Tool(19, "ERASE LINE"); }, 24},
        {"a blank line inserted on the end row", 40,
         [](Scrolling& s) { s.PageDown(2); s.Tool(19, "INSERT BLANK LINE"); }, 24},
        {"typed into row 19 below a short module's end", 3,
         [](Scrolling& s) { s.Tool(19, "MANUAL LINE EDIT", "last\r"); }, 2},
        {"typed into row 18: the marker fits in row 19", 3,
         [](Scrolling& s) { s.Tool(18, "MANUAL LINE EDIT", "last\r"); }, 1},
        {"a blank line inserted on a body line in the last row", 40,
         [](Scrolling& s) { s.Tool(19, "INSERT BLANK LINE"); }, 1},
    };
    for (const Case& c : cases) {
        Scrolling s(Numbered(c.lines));
        c.edit(s);
        EXPECT_EQ(s.First(), c.first) << c.what;
        if (c.first != 1) {
            EXPECT_EQ(s.ed.ModuleLines.RowText(19), "****END") << c.what;
        }
    }
}

TEST(ScrollingTheBody, NothingScrollsWhileALineIsSelected) {
    Scrolling s(Numbered(40));
    s.ClickLabel("ID: 2");
    const test::ScreenPixels before = test::CopyScreen(s.platform);
    s.PageDown();
    s.Wheel(-2);
    EXPECT_EQ(s.First(), 1);
    EXPECT_EQ(s.ed.CurrentLine, 2);
    EXPECT_TRUE(test::CopyScreen(s.platform) == before) << "the strip and the mark stay as they were";
    s.ClickLabel("ERASE LINE");
    EXPECT_EQ(s.ed.ModuleLines.Line(2), "");
}

// A notch turned while a field waits for typing means nothing there: once
// the field is left, the next click lands on the row it was aimed at, with
// the window where it stood, and is the only thing that happens.
TEST(ScrollingTheBody, TheWheelTurnedInAFieldDoesNotScrollUnderTheNextClick) {
    struct Case {
        const char* what;
        std::function<void(Scrolling&)> openField;
        const char* leave;  // the keys that end the field
    };
    const Case cases[] = {
        {"the go-to-line field, left with Escape",
         [](Scrolling& s) { s.platform.QueueKey(CtrlKeyBytes('L', false)); }, "\x1b"},
        {"the line field, entered",
         [](Scrolling& s) {
             s.ClickLabel("ID: 7");
             s.QueueLabel("MANUAL LINE EDIT");
         },
         "\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scrolling s(Numbered(40));
        c.openField(s);
        s.platform.QueuePointer(151 * 2, 101, 0);
        s.platform.QueueWheel(-1);
        s.platform.QueueIdleFrames(1);
        s.platform.QueueText(c.leave);
        s.Run();
        ASSERT_EQ(s.ed.CurrentLine, 0) << "browsing again";
        const long clicks = s.ed.ClickNumber;
        s.ClickLabel("ID: 3");
        EXPECT_EQ(s.First(), 1);
        ASSERT_NE(s.ed.CurrentLine, 0);
        EXPECT_EQ(s.ed.ModuleLines.PositionOfRow(s.ed.CurrentLine), 3);
        EXPECT_EQ(s.ed.ClickNumber, clicks + 1) << "one click, one action";
        // The wheel still scrolls once the event loop waits again.
        s.platform.QueueText("\x1b");
        s.Run();
        s.Wheel(-1);
        EXPECT_EQ(s.First(), 4);
    }
}

// After one page down (line 19 in row 1), each command reaches the line
// under its row; the save writes exactly the body in memory.
TEST(ScrollingTheBody, CommandsActOnTheLineUnderTheRow) {
    struct Case {
        const char* what;
        std::function<void(Scrolling&)> edit;
        std::function<void(Lines&)> expect;  // applied to L1..L40
    };
    const Case cases[] = {
        {"a typed line", [](Scrolling& s) { s.Tool(3, "MANUAL LINE EDIT", "\b\b\bnew\r"); },
         [](Lines& b) { b[20] = "NEW"; }},
        {"ERASE LINE", [](Scrolling& s) { s.Tool(1, "ERASE LINE"); }, [](Lines& b) { b[18] = ""; }},
        {"a template",
         [](Scrolling& s) {
             s.ClickLabel("ID: 2");
             s.ClickLabel(">");
             s.ClickLabel(kPaletteBarLabel, "\r");
         },
         [](Lines& b) { b[19] = "(GO):GOTO"; }},
        {"slot 0 shows the line under the row",
         [](Scrolling& s) {
             s.ClickLabel("ID: 4");
             EXPECT_EQ(s.ed.TemplateList(0), "L22");
             s.ClickLabel("CANCLE");
         },
         [](Lines&) {}},
        {"COPY and PASTE", [](Scrolling& s) { s.Tool(1, "COPY"); s.Tool(5, "PASTE"); },
         [](Lines& b) { b[22] = "L19"; }},
        {"INSERT BLANK LINE", [](Scrolling& s) { s.Tool(1, "INSERT BLANK LINE"); },
         [](Lines& b) { b.insert(b.begin() + 18, ""); }},
        {"DELETE BLANK LINE",
         [](Scrolling& s) {
             s.Tool(2, "ERASE LINE");
             s.Tool(2, "DELETE BLANK LINE");
         },
         [](Lines& b) { b.erase(b.begin() + 19); }},
        {"a line typed into the end row of a long module",
         [](Scrolling& s) {
             s.PageDown();  // the end marker (position 41) in row 19
             ASSERT_EQ(s.ed.ModuleLines.RowText(19), "****END");
             s.Tool(19, "MANUAL LINE EDIT", "\b\b\b\b\b\b\bafter\r");
         },
         [](Lines& b) { b.push_back("AFTER"); }},
        {"a template confirmed into the end row",
         [](Scrolling& s) {
             s.PageDown();
             s.ClickLabel("ID: 19");
             s.ClickLabel(">");
             s.ClickLabel(kPaletteBarLabel, "\r");
         },
         [](Lines& b) { b.push_back("(GO):GOTO"); }},
        {"COPY ALL and PASTE ALL give the whole body back",
         [](Scrolling& s) {
             s.Tool(1, "COPY ALL");
             s.Tool(3, "ERASE LINE");
             s.Tool(3, "PASTE ALL");
         },
         [](Lines&) {}},
    };
    for (const Case& c : cases) {
        Scrolling s(Numbered(40));
        const std::string original = s.GameText();
        s.PageDown();
        ASSERT_EQ(s.First(), 19);
        c.edit(s);
        Lines body = Numbered(40);
        c.expect(body);
        EXPECT_EQ(s.ed.ModuleLines.Value().lines, body) << c.what;
        EXPECT_EQ(HasUnsavedChanges(s.ed), body != Numbered(40)) << c.what;
        s.ClickLabel("SAVE");
        EXPECT_EQ(s.GameText(), WorldWith(body)) << c.what;
        EXPECT_FALSE(HasUnsavedChanges(s.ed)) << c.what;
        if (body == Numbered(40)) {
            EXPECT_EQ(s.GameText(), original) << c.what;
        }
    }
}

// EDIT writes the same body as SAVE: every line, the one typed into the
// end row of a long module included.
TEST(ScrollingTheBody, EditWritesTheWholeBodyUnderItsNewHeader) {
    Scrolling s(Numbered(40));
    s.PageDown(2);
    s.Tool(19, "MANUAL LINE EDIT", "\b\b\b\b\b\b\bafter\r");
    s.ClickLabel("EDIT", "lng2\rrenamed\r");
    Lines body = Numbered(40);
    body.push_back("AFTER");
    std::string expected = WorldWith(body);
    expected.replace(expected.find("LONG**** LONG"), 13, "LNG2**** RENAMED");
    EXPECT_EQ(s.GameText(), expected);
}

// The guard remembers its answer between changes (a scroll step must not
// compare 10,000 lines); every change still asks again.
TEST(ScrollingTheBody, TheGuardFollowsEveryChangeAndNoScroll) {
    Scrolling s(Numbered(40));
    s.Tool(2, "COPY");
    s.Tool(2, "ERASE LINE");
    EXPECT_TRUE(HasUnsavedChanges(s.ed));
    s.PageDown();
    EXPECT_TRUE(HasUnsavedChanges(s.ed)) << "a scroll changes nothing";
    s.PageUp();
    s.Tool(2, "PASTE");
    EXPECT_FALSE(HasUnsavedChanges(s.ed)) << "the line is back as the file holds it";
    s.Tool(2, "MANUAL LINE EDIT", "\b\b\b\bl2\r");
    EXPECT_FALSE(HasUnsavedChanges(s.ed)) << "typed in lower case, filed alike";
    s.ed.ModuleLines.SetLine(3, "CHANGED");
    EXPECT_TRUE(HasUnsavedChanges(s.ed)) << "a change made straight on the body";
}

TEST(LongModules, TenThousandLinesOpenScrollToTheEndAndSaveOneChangedLine) {
    Scrolling s(Numbered(10000));
    const std::string original = s.GameText();
    ASSERT_EQ(s.ed.ModuleLines.LineCount(), 10000);
    s.PageDown(600);
    EXPECT_EQ(s.First(), 9983);
    EXPECT_EQ(s.ed.ModuleLines.RowText(18), "L10000");
    EXPECT_EQ(s.ed.ModuleLines.RowText(19), "****END");
    // Back up to line 9000: 55 pages up from 9983 is 8993, line 9000 in row 8.
    for (int i = 0; i < 55; ++i) s.platform.QueueKey(HeadlessPlatform::ExtendedKey(scan::kPageUp));
    s.Run();
    ASSERT_EQ(s.First(), 8993);
    s.Tool(8, "MANUAL LINE EDIT", "x\r");
    EXPECT_EQ(s.ed.ModuleLines.Line(9000), "L9000X");
    s.ClickLabel("SAVE");
    std::string expected = original;
    size_t at = expected.find("\r\nL9000\r\n");
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, 9, "\r\nL9000X\r\n");
    EXPECT_EQ(s.GameText(), expected) << "every other byte of the file as it was";
    EXPECT_EQ(s.First(), 8993) << "the window stays where the author was";
}

// The mark: a white outline on the selected row's box, and no other change
// above the tool strip; it stays through the palette steps and goes with the
// selection.
// Ctrl+L and the selection keys in a 10,000-line module: the line asked
// for opens selected, the window scrolled to it; Up and Down move the
// selection with the window; Enter edits the selected line; Escape ends it.
TEST(GoToLine, OpensTheLineAskedForSelectedAndTheKeysMoveIt) {
    Scrolling s(Numbered(10000));
    auto ctrlL = [&](const std::string& typed) {
        s.platform.QueueKey(CtrlKeyBytes('L', false));
        s.platform.QueueText(typed);
        s.Run();
    };
    auto selected = [&] { return s.ed.CurrentLine == 0 ? 0 : s.ed.ModuleLines.PositionOfRow(s.ed.CurrentLine); };
    auto shows = [&](const std::string& where) {
        return test::ShowsBox(s.ed, test::CopyScreen(s.platform), 96, 2, 110, 8, where, 2, 10);
    };
    EXPECT_TRUE(shows("lines 1-19 of 10001"));

    ctrlL("412\r");
    EXPECT_EQ(selected(), 412);
    EXPECT_EQ(s.ed.ModuleLines.Line(412), "L412");
    EXPECT_NE(s.Find("ERASE LINE"), 0) << "the tool strip of a selected line";
    EXPECT_EQ(s.ed.TemplateList(0), "L412") << "the palette's first slot holds the line";
    EXPECT_TRUE(shows("line 412 of 10001"));
    s.Snapshot("go-to-line");

    s.Key(scan::kUp);
    EXPECT_EQ(selected(), 411);
    EXPECT_TRUE(shows("line 411 of 10001"));
    // Down past the window's foot: the window follows.
    for (int i = 0; i < 30; ++i) s.platform.QueueKey(HeadlessPlatform::ExtendedKey(scan::kDown));
    s.Run();
    EXPECT_EQ(selected(), 441);
    EXPECT_NE(s.ed.CurrentLine, 0);
    // Enter opens the line field on it.
    s.platform.QueueText("\r\b\b\b\bNEW\r");
    s.Run();
    EXPECT_EQ(s.ed.ModuleLines.Line(441), "NEW");
    EXPECT_EQ(s.ed.CurrentLine, 0);

    // The last line, the end marker, and past it; Escape ends a selection.
    ctrlL("10001\r");
    EXPECT_EQ(selected(), 10001);
    s.Key(scan::kDown);
    EXPECT_EQ(selected(), 10001) << "nothing after the end marker";
    s.platform.QueueText("\x1b");
    s.Run();
    EXPECT_EQ(s.ed.CurrentLine, 0);
    EXPECT_EQ(s.Find("ERASE LINE"), 0);

    struct Refused {
        const char* typed;
        const char* said;
    };
    const Refused refused[] = {{"0\r", "no line 0: lines 1 to 10001"},
                               {"10002\r", "no line 10002: lines 1 to 10001"},
                               {"abc\r", "no line abc: lines 1 to 10001"},
                               {"\r", ""},
                               {"12\x1b", ""}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.typed);
        ctrlL(r.typed);
        EXPECT_EQ(s.ed.CurrentLine, 0);
        EXPECT_EQ(s.ed.MessageText, r.said);
        EXPECT_NE(s.Find("ID: 1"), 0) << "browsing again";
    }
}

TEST(GoToLine, AModuleTheWindowShowsWholeShowsNoPosition) {
    Scrolling s(Numbered(18));  // with its end marker, 19 rows
    const test::ScreenPixels before = test::CopyScreen(s.platform);
    s.platform.QueueKey(CtrlKeyBytes('L', false));
    s.platform.QueueText("5\r");
    s.Run();
    EXPECT_EQ(s.ed.ModuleLines.PositionOfRow(s.ed.CurrentLine), 5);
    const test::ScreenPixels after = test::CopyScreen(s.platform);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            ASSERT_EQ(after[static_cast<size_t>(y * kScreenWidth + x)], before[static_cast<size_t>(y * kScreenWidth + x)])
                << "the title bar as it was, at " << x << "," << y;
}

// F8: the checker's findings as rows of the results screen, in its own
// words; a row opens the line it names in a 10,000-line module, selected,
// and the server bar leads back to the list, checked again.
TEST(ProblemsList, ListsWhatTheCheckerFindsAndOpensEachPlace) {
    Lines body = Numbered(10000);
    body[4999] = "(GO):NOPE";
    Scrolling s(body);
    const WorldCheck check = CheckWorldFile(s.ed.platform.Files(), s.ed.GameTextFileName);
    // The module's length, on its header, and the broken link.
    const int headerLine = 6;  // "", the server, FRST's three lines, then LONG's header
    ASSERT_EQ(check.findings.size(), 2u);
    EXPECT_EQ(check.findings[0].line, headerLine);
    EXPECT_EQ(check.findings[1].line, headerLine + 5000);
    s.ClickLabel("ID: 1");  // a selection does not stand in the way
    s.platform.QueueKey(HeadlessPlatform::ExtendedKey(scan::kF1 + 7));
    s.Run();
    ASSERT_TRUE(s.ed.Find);
    EXPECT_TRUE(s.ed.Find->problems);
    const test::ScreenPixels screen = test::CopyScreen(s.platform);
    EXPECT_TRUE(test::ShowsBox(s.ed, screen, 18, 17, 280, 8, FindingCount(2), 14, 0));
    for (int row = 1; row <= 2; ++row) {
        const std::string text = FormatFinding("gametext.dat", check.findings[static_cast<size_t>(row - 1)]);
        EXPECT_TRUE(test::ShowsBox(s.ed, screen, 18, 8 * row + 17, 280, 8, text.substr(0, std::min<size_t>(text.size(), 54)),
                                   0, 15, 290))
            << text;
    }
    EXPECT_EQ(s.Find(FindResultLabel(3)), 0);
    s.Snapshot("problems-list");

    // The header's finding opens the module at its top.
    s.ClickLabel(FindResultLabel(1));
    EXPECT_EQ(s.ed.CurrentModule, "LONG");
    EXPECT_EQ(s.ed.CurrentLine, 0);
    EXPECT_EQ(s.First(), 1);
    s.ClickLabel(kServer);  // back to the list
    s.ClickLabel(FindResultLabel(2));
    EXPECT_EQ(s.ed.EditorActive, 1);
    EXPECT_EQ(s.ed.CurrentModule, "LONG");
    ASSERT_NE(s.ed.CurrentLine, 0);
    EXPECT_EQ(s.ed.ModuleLines.PositionOfRow(s.ed.CurrentLine), 5000);
    EXPECT_EQ(s.ed.ModuleLines.Line(5000), "(GO):NOPE");

    // Mended and saved, the list checked again from the server bar.
    s.platform.QueueText("\r\b\b\b\bFRST\r");
    s.Run();
    s.ClickLabel("SAVE");
    s.ClickLabel(kServer);
    ASSERT_TRUE(s.ed.Find);
    EXPECT_EQ(s.ed.Find->findings.size(), 1u);
    EXPECT_TRUE(test::ShowsBox(s.ed, test::CopyScreen(s.platform), 18, 17, 280, 8, FindingCount(1), 14, 0));
    // Back: the module where it was left.
    s.ClickLabel(kFindBack);
    EXPECT_EQ(s.ed.EditorActive, 1);
    EXPECT_EQ(s.ed.CurrentModule, "LONG");
}

// Every kind of place a finding names: a line outside every module and a
// directory line open the module list, a body line its module there, a
// finding about the file as a whole nothing.
TEST(ProblemsList, EachPlaceOpensWhereItIs) {
    const std::string world =
        "\r\n#100.050.000.7 ALPHA BASE\r\nAB**** SHORT LABEL\r\n(STOP)\r\n****END\r\n#CLOSE#\r\n"
        "\r\n#100.050.000.7 ALPHA BASE\r\nCD12**** X\r\n(GO):NONE\r\n****END\r\n#CLOSE#\r\n";
    test::HeadlessWorld w(world);
    w.Start();
    const WorldCheck check = CheckWorldFile(w.ed.platform.Files(), w.ed.GameTextFileName);
    struct Place {
        int line;
        const char* label;
        int bodyLine;
    };
    const Place places[] = {{3, "", 0}, {8, "", 0}, {8, "", 0}, {10, "CD12", 1}};
    ASSERT_EQ(check.findings.size(), std::size(places));
    w.platform.QueueKey(HeadlessPlatform::ExtendedKey(scan::kF1 + 7));
    w.Run();
    ASSERT_TRUE(w.ed.Find);
    ASSERT_EQ(w.ed.Find->listed.size(), std::size(places));
    for (size_t i = 0; i < std::size(places); ++i) {
        SCOPED_TRACE(check.findings[i].message);
        const FindResult& r = w.ed.Find->listed[i];
        EXPECT_EQ(check.findings[i].line, places[i].line);
        EXPECT_EQ(r.text, FormatFinding("gametext.dat", check.findings[i]));
        EXPECT_EQ(r.server, "#100.050.000.7 ALPHA BASE");
        EXPECT_EQ(r.label, places[i].label);
        EXPECT_EQ(r.line, places[i].bodyLine);
    }
    w.ClickLabel(FindResultLabel(1));
    EXPECT_NE(w.Find("ADD NEW SUB MODULE"), 0) << "the module list of the line's server";

    // A file that cannot be read: one finding, about the file, opening nothing.
    std::filesystem::remove(w.world.Folder() + "/gametext.dat");
    std::filesystem::create_directory(w.world.Folder() + "/gametext.dat");
    w.platform.QueueKey(HeadlessPlatform::ExtendedKey(scan::kF1 + 7));
    w.Run();
    ASSERT_TRUE(w.ed.Find);
    ASSERT_EQ(w.ed.Find->listed.size(), 1u);
    EXPECT_EQ(w.ed.Find->listed[0].server, "");
    w.ClickLabel(FindResultLabel(1));
    EXPECT_NE(w.Find(FindResultLabel(1)), 0) << "still the list";
    std::filesystem::remove(w.world.Folder() + "/gametext.dat");
}

TEST(SelectionMark, OutlinesTheSelectedRowOnEveryLineKind) {
    const Lines kinds = {"(BIG)BIG",  "(SEL)(B):A:B", "(SHOP):1", "(EXIT)(B):GO", "(BACK)(B):GO",
                         "(GO):FRST", "TEXT LINE",    ""};
    Scrolling s(kinds);
    const int rows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 19};  // every kind, the end marker, below it
    for (int row : rows) {
        SCOPED_TRACE("row " + std::to_string(row));
        const test::ScreenPixels browsing = test::CopyScreen(s.platform);
        s.ClickLabel("ID: " + std::to_string(row));
        s.ClickLabel(">");
        const test::ScreenPixels marked = test::CopyScreen(s.platform);
        const int top = 8 * row + 17, bottom = top + 8;
        int outline = 0, others = 0;
        for (int y = 0; y < 178; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                size_t i = static_cast<size_t>(y * kScreenWidth + x);
                bool onOutline = ((y == top || y == bottom) && x >= 18 && x <= 298) ||
                                 ((x == 18 || x == 298) && y >= top && y <= bottom);
                if (onOutline) outline += marked[i] == 15;
                else others += marked[i] != browsing[i];
            }
        }
        EXPECT_EQ(outline, 2 * 281 + 2 * 7) << "the whole outline is white";
        EXPECT_EQ(others, 0) << "nothing else above the strip changed";
        s.ClickLabel("CANCLE");
        EXPECT_TRUE(test::CopyScreen(s.platform) == browsing) << "the mark went with the selection";
    }
}

}  // namespace
}  // namespace bw
