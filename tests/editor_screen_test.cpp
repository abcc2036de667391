// The module editor screen, the template catalogue, opening a module and the
// line commands, driven through clicks on a headless editor.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/EventLoop.h"
#include "core/Text.h"
#include "editor/LineCommands.h"
#include "editor/ModuleEditor.h"
#include "editor/TemplateListScreen.h"
#include "editor/Templates.h"
#include "editor/ModuleBody.h"
#include "platform/Headless.h"
#include "platform/Keyboard.h"
#include "support/Screens.h"
#include "support/World.h"

namespace bw {
namespace {

using test::HeadlessWorld;
using Lines = std::vector<std::string>;

// Joins the lines with CRLF after each one, the last included, so an empty string becomes a blank
// line in the file. It takes an initializer list, which a vector does not convert to; a body built
// in a loop has to be joined by hand.
std::string Dat(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Has to stay above kWorld, which copies it while the globals of this file are initialised in the
// order they are defined.
const std::string kServer = "#100.050.000.7 NORTHGATE BANK";

// Two servers; ABCD has three lines, WXYZ one, EMPT none.
const std::string kWorld = Dat({"", kServer, "ABCD**** LOGIN", "(BIG):Welcome", "hello there", "(GO):MENU",
                                "****END", "WXYZ**** MENU", "(STOP)", "****END", "#CLOSE#", "",
                                "#200.020.000.3 HARBOUR", "EMPT**** EMPTY", "****END", "#CLOSE#"});

// A headless editor on `world` with its directory showing.
struct Editing {
    // Starts on the given game text, then sets the current server by hand. That lets Open go
    // straight to a module of that server without first clicking through the directory, so a world
    // of one's own should hold a block headed by kServer.
    explicit Editing(const std::string& world = kWorld) : s(world.c_str()) {
        s.Start();
        ed().CurrentServer = kServer;
    }
    Editor& ed() { return s.ed; }
    // Skips the directory and the module list. Tests about the way in use ClickRow instead.
    void Open(const std::string& label) { ShowModuleEditor(ed(), label, 0); }
    // The clicks run through the real event loop and dispatcher.
    void Click(int x, int y) {
        // The click is queued before Run, because Run is what takes the waiting input through the
        // event loop.
        s.platform.QueueClick(x, y);
        s.Run();
    }
    // Rows are 8 pixels high and row r begins at y = 8 * r + 17, so + 21 lands in the middle: row
    // 2 covers 33 to 40 and is clicked at 37. The directory and the module list use the same
    // spacing, so this also picks a server or a module there.
    void ClickRow(int row) { Click(100, 8 * row + 21); }
    // The tools stand at y 189 to 196, the palette buttons one line higher at 180 to 187. That is
    // why the three helpers below click at 184 and this one at 193. They hit something useful
    // while a line is selected and the strip is showing.
    void ClickTool(int x) { Click(x, 193); }
    void Back() { Click(15, 184); }
    void Forward() { Click(300, 184); }
    void ClickPalette() { Click(150, 184); }
    // A click that opens the text field, and the keys typed into it.
    void ClickAndType(int x, int y, const std::string& keys) {
        // The keys wait behind the click in the same run, so the field that the click opens is
        // there to read them.
        s.platform.QueueClick(x, y);
        s.platform.QueueText(keys);
        s.Run();
    }
    Lines Rows() {
        Lines rows;
        // RowText counts rows of the window, not lines of the body, and shows the end marker in
        // the row after the last line. Comparing all 19 rows therefore also proves that nothing
        // stands below the marker.
        for (int r = 1; r <= 19; ++r) rows.push_back(ed().ModuleLines.RowText(r));
        return rows;
    }
    Lines Hotspots() {
        Lines labels;
        // Hotspots count from 1, so HotspotCount itself is a valid index and 0 is free to mean
        // that there is none.
        for (int i = 1; i <= ed().HotspotCount; ++i) labels.push_back(ed().HotAction(i));
        return labels;
    }
    // Each hotspot's rectangle as x, y, w, h, in registration order.
    std::vector<std::vector<int>> Rectangles() {
        std::vector<std::vector<int>> all;
        for (int i = 1; i <= ed().HotspotCount; ++i)
            all.push_back({ed().HotX(i), ed().HotY(i), ed().HotW(i), ed().HotH(i)});
        return all;
    }
    HeadlessWorld s;
};

// Rows 1 to 19 from the given leading lines, the rest empty.
Lines RowsOf(std::initializer_list<std::string> lead) {
    Lines rows(lead);
    // Pads with empty strings up to the 19 rows of the window. A longer list would be cut to 19,
    // so a body that runs below the window needs its tail compared separately.
    rows.resize(19);
    return rows;
}

// MouseX of each tool-strip hotspot, inside its rectangle.
constexpr int kManual = 20, kErase = 40, kInsert = 60, kDeleteBlank = 80, kCopy = 100, kPaste = 120,
              kCopyAll = 140, kPasteAll = 150, kCancle = 184;

// Slot 0 is the selected line's place, slots 1 to 36 hold the templates, and slot 37 holds a
// closing "(CLEAR)". The test puts a line into slot 0 first, to show that filling the catalogue
// overwrites it; code that selects a line must store it after the fill.
TEST(TemplateCatalogue, FillsAllSlotsAndRestoresSlotZero) {
    HeadlessWorld s;
    Editor& ed = s.ed;
    ed.TemplateList(0) = "a selected line";
    FillTemplateList(ed);
    EXPECT_EQ(ed.TemplateList(0), "(CLEAR)");
    EXPECT_EQ(ed.TemplateList(1), "(GO):goto");
    EXPECT_EQ(ed.TemplateList(15), "(SEL)(L):(LINK):GOTO:buttontext");
    EXPECT_EQ(ed.TemplateList(26), "(BANK),ID#,Button lable,funds,goto");
    EXPECT_EQ(ed.TemplateList(33), "(SECURE),6,log user,none,none");
    EXPECT_EQ(ed.TemplateList(36), "(PLOTCHEK):###:GOTO");
    EXPECT_EQ(ed.TemplateList(37), "(CLEAR)");
    EXPECT_EQ(ed.TemplateList(38), "");
    size_t longest = 0;
    for (int slot = 1; slot <= 36; ++slot) {
        // The opening bracket is what gives a line a command style in LineKindOf, so a template
        // without one would be drawn as plain text.
        EXPECT_EQ(ed.TemplateList(slot)[0], '(') << slot;
        longest = std::max(longest, ed.TemplateList(slot).size());
    }
    // At 36 characters the longest template still fits its row whole; a row shows 54 characters of
    // a line that is too long for it.
    EXPECT_EQ(longest, 36u);
}

// The comparison is exact in case and position. "(BIG):" gets text colour 15, while "(big):" falls
// through to the general style for a leading bracket, 120 and 10, and a space before the bracket
// makes the line plain text.
TEST(LineKinds, FirstMatchingLeadingTagDecides) {
    struct Case {
        std::string line, icon;
        int background, text;
    };
    // The near misses pin down how much of a tag must match. "(SELECT)" is not taken for "(SEL)",
    // and "(EXIT)" without "(B)" stays a general command, but "****END and more" still counts as
    // an end marker because its beginning is enough.
    const Case cases[] = {
        {"(BIG):Server Title Text", "", 120, 15},
        {"(big):lower case tag", "", 120, 10},
        {"(BIG", "", 120, 10},
        {"(SEL)(B):reset", "SELECT.img", 120, 15},
        {"(SEL)(L):(LINK):GOTO:buttontext", "SELECT.img", 120, 15},
        {"(SELECT):other", "", 120, 10},
        {"****END", "", 120, 14},
        {"****END and more", "", 120, 14},
        {"****EN", "", 0, 15},
        {"(SHOP),a", "SELECT.img", 10, 120},
        {"(HARD),a", "SELECT.img", 10, 120},
        {"(BANK),a", "SELECT.img", 10, 120},
        {"(FILE),a", "SELECT.img", 10, 120},
        {"(EXIT)(B)", "EXIT.img", 2, 10},
        {"(EXIT)", "", 120, 10},
        {"(BACK)(B):goto", "BACK.img", 2, 10},
        {"(GO):goto", "", 120, 10},
        {"plain text", "", 0, 15},
        {" (GO):indented", "", 0, 15},
        {"", "", 0, 15},
    };
    for (const Case& c : cases) {
        LineStyle style = LineKindOf(c.line);
        EXPECT_EQ(style.icon, c.icon) << c.line;
        EXPECT_EQ(style.background, c.background) << c.line;
        EXPECT_EQ(style.text, c.text) << c.line;
    }
}

// The order of registration matters as well as the places, since HitTest gives a point shared by
// two hotspots to the earlier one. Five hotspots at the top and 19 rows make 24, the count by
// which other tests recognise this screen.
TEST(ModuleEditorScreen, ShowsRowsAndRegistersTheHotspotsInOrder) {
    Editing e;
    e.Open("ABCD");
    EXPECT_EQ(e.ed().EditorActive, 1);
    EXPECT_EQ(e.ed().CurrentModule, "ABCD");
    EXPECT_EQ(e.Rows(), RowsOf({"(BIG):Welcome", "hello there", "(GO):MENU", "****END"}));
    // SAVE is there twice because two neighbouring rectangles, at x 296 and x 270, carry the same
    // label and so do the same thing.
    Lines expected = {"QUIT", "SAVE", "SAVE", "EDIT", kServer};
    // These labels have a space after the colon, "ID: 7", whereas ActionText reads "ID:7" once
    // that row is selected. The two strings are not interchangeable in a comparison.
    for (int r = 1; r <= 19; ++r) expected.push_back("ID: " + std::to_string(r));
    EXPECT_EQ(e.Hotspots(), expected);
    std::vector<std::vector<int>> rectangles = {
        {304, 1, 10, 10}, {296, 1, 10, 10}, {270, 1, 24, 10}, {246, 1, 24, 10}, {7, 17, 291, 8}};
    // Row 19 ends at y 176, just above the palette buttons at 180, so the window of rows and the
    // strip do not overlap.
    for (int r = 1; r <= 19; ++r) rectangles.push_back({18, 8 * r + 17, 280, 8});
    EXPECT_EQ(e.Rectangles(), rectangles);

    // Fill colour below the glyph rows of each row box.
    // Left of where a row marks a link that leads nowhere (row 3 has one).
    auto fill = [&](int row) { return e.s.platform.Pixel(280, 8 * row + 24); };
    EXPECT_EQ(fill(1), 120);  // BIG line
    EXPECT_EQ(fill(2), 0);    // text line
    EXPECT_EQ(fill(3), 120);  // command line
    EXPECT_EQ(fill(4), 120);  // end marker
    EXPECT_EQ(fill(5), 0);    // empty
    EXPECT_EQ(e.s.platform.Pixel(200, 8 * 5 + 17), 120) << "an empty row still has its outline";
    e.s.Snapshot("editor-screen");
}

TEST(ModuleEditorScreen, OpensFromTheModuleListAndReturnsThroughTheServerBar) {
    Editing e;
    e.ClickRow(1);  // the server in the directory
    e.ClickRow(2);  // its second module
    EXPECT_EQ(e.ed().CurrentModule, "WXYZ");
    EXPECT_EQ(e.ed().CurrentServer, kServer);
    EXPECT_EQ(e.Rows(), RowsOf({"(STOP)", "****END"}));
    e.Click(100, 21);  // server bar
    EXPECT_EQ(e.ed().EditorActive, 0);
    // The list registers one more hotspot after its last module, so the last module is found one
    // before the end.
    EXPECT_EQ(e.ed().HotAction(e.ed().HotspotCount - 1), "WXYZ**** MENU");
}

TEST(OpeningAModule, FindsTheHeaderAndReadsTheBodyWithoutCrashing) {
    std::vector<std::string> longBody = {kServer, "LONG**** BIG"};
    for (int i = 1; i <= 130; ++i) longBody.push_back("LINE " + std::to_string(i));
    longBody.push_back("****END");
    longBody.push_back("#CLOSE#");
    std::string longFile;
    for (const std::string& l : longBody) longFile += l + "\r\n";
    Lines longTail;
    for (int i = 20; i <= 130; ++i) longTail.push_back("LINE " + std::to_string(i));
    Lines longRows;
    for (int i = 1; i <= 19; ++i) longRows.push_back("LINE " + std::to_string(i));

    struct Case {
        const char* what;
        std::string file;
        std::string label;
        Lines rows, tail;  // tail: the body lines below the window
    };
    // Where a body ends is decided by the first of these to come: an end marker, the next module
    // header, the close line, a directory line or the end of the file. In the last four cases the
    // rows still show "****END", although the file has none there. A label that is not found also
    // opens as an empty body, not as an error.
    const Case cases[] = {
        {"leading spaces go, case and tabs stay",
         Dat({kServer, "  ABCD**** T", "   low\tcase", "  ****END", "#CLOSE#"}), "ABCD",
         RowsOf({"low\tcase", "****END"}), {}},
        {"an earlier line beginning with the label is not the header",
         Dat({kServer, "ZZZZ**** INTRO", "WELCOME HOME", "****END", "WELC**** REAL", "MINE",
              "****END", "#CLOSE#"}),
         "WELC", RowsOf({"MINE", "****END"}), {}},
        {"of two headers with one label the first is taken",
         Dat({kServer, "DUPE**** ONE", "FIRST", "****END", "DUPE**** TWO", "SECOND", "****END"}), "DUPE",
         RowsOf({"FIRST", "****END"}), {}},
        {"a header on the last line opens empty", Dat({kServer, "LAST**** AT END"}), "LAST",
         RowsOf({"****END"}), {}},
        {"a label the file lacks opens empty", Dat({kServer, "#CLOSE#"}), "NONE",
         RowsOf({"****END"}), {}},
        {"a body without end marker stops before the next header",
         Dat({kServer, "OPEN**** A", "ONE", "TWO", "NEXT**** B", "****END"}), "OPEN", RowsOf({"ONE", "TWO", "****END"}), {}},
        {"... before the close line", Dat({kServer, "OPEN**** A", "ONE", "#CLOSE#", "MORE"}), "OPEN",
         RowsOf({"ONE", "****END"}), {}},
        {"... before a directory line", Dat({kServer, "OPEN**** A", "ONE", "", "#300.010.000.1 Y", "#CLOSE#"}), "OPEN",
         RowsOf({"ONE", "", "****END"}), {}},
        {"... at the end of the file", Dat({kServer, "OPEN**** A", "ONE"}), "OPEN", RowsOf({"ONE", "****END"}), {}},
        {"an end marker with more after it is kept as read", Dat({kServer, "MARK**** A", "ONE", "****END OF IT", "X"}),
         "MARK", RowsOf({"ONE", "****END OF IT"}), {}},
        {"eighteen lines put the end marker in row 19",
         Dat({kServer, "FULL**** A", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
              "17", "18", "****END"}),
         "FULL", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18",
                  "****END"}, {}},
        {"a long body fills the rows and holds the rest below the window", longFile, "LONG", longRows, longTail},
    };
    for (const Case& c : cases) {
        Editing e(c.file);
        // What was open before leaves nothing behind, and the window is back at the top.
        e.ed().ModuleLines.Replace({Lines(40, "left from before"), "****END"});
        e.ed().ModuleLines.ScrollTo(10);
        ASSERT_NO_THROW(e.Open(c.label)) << c.what;
        EXPECT_EQ(e.ed().ModuleLines.First(), 1) << c.what;
        EXPECT_EQ(e.Rows(), c.rows) << c.what;
        const Lines& all = e.ed().ModuleLines.Value().lines;
        Lines below(all.begin() + std::min<size_t>(all.size(), 19), all.end());
        EXPECT_EQ(below, c.tail) << c.what;
    }
}

// Row 7 lies below the end marker of ABCD in row 4 and can be selected all the same. Its slot 0 is
// then the empty line, not the "(CLEAR)" that filling the catalogue writes there.
TEST(Palette, StepsThroughSlotsZeroToThirtySixAndWraps) {
    Editing e;
    e.Open("ABCD");
    e.ClickRow(7);
    EXPECT_EQ(e.ed().CurrentLine, 7);
    EXPECT_EQ(e.ed().TemplateList(0), "");
    e.ClickRow(2);  // rows are not hotspots while the strip shows
    EXPECT_EQ(e.ed().CurrentLine, 7);

    for (int i = 0; i < 3; ++i) e.Forward();
    EXPECT_EQ(e.ed().PaletteIndex, 3);
    EXPECT_EQ(e.ed().ActionText, "ID:7");
    EXPECT_EQ(e.ed().TemplateList(e.ed().PaletteIndex), "(STOP)");

    // From slot 3, four steps back go 2, 1, 0 and then round to 36. Slot 37 is skipped although it
    // holds text.
    for (int i = 0; i < 4; ++i) e.Back();
    EXPECT_EQ(e.ed().PaletteIndex, 36);
    EXPECT_EQ(e.ed().TemplateList(e.ed().PaletteIndex), "(PLOTCHEK):###:GOTO");

    e.Forward();
    EXPECT_EQ(e.ed().PaletteIndex, 0);
    // Slots 0 to 36 make 37 places, so 37 steps forward are one full round and must end where they
    // began, at slot 0.
    for (int i = 0; i < 37; ++i) {
        e.Forward();
        EXPECT_NE(e.ed().TemplateList(e.ed().PaletteIndex), "(CLEAR)") << "step " << i;
        // Hotspot 12 is the palette bar in the strip's order of registration. Its label stays
        // fixed while the text shown changes, so a template or a line cannot be taken for a
        // command by its wording.
        EXPECT_EQ(e.ed().HotAction(12), kPaletteBarLabel) << "the bar's label is never its text";
    }
    EXPECT_EQ(e.ed().PaletteIndex, 0);
    EXPECT_EQ(e.ed().CurrentLine, 7);
}

TEST(ToolStrip, RegistersFourteenHotspotsAndTheFirstWinsTheOverlap) {
    Editing e;
    e.Open("ABCD");
    e.ClickRow(2);
    EXPECT_EQ(e.ed().TemplateList(0), "hello there");
    EXPECT_EQ(e.Hotspots(), (Lines{"QUIT", "MANUAL LINE EDIT", "ERASE LINE", "INSERT BLANK LINE",
                                   "DELETE BLANK LINE", "COPY", "PASTE", "COPY ALL", "PASTE ALL", "CANCLE", "<",
                                   kPaletteBarLabel, ">", "TEMPLATES"}));
    // The palette's "<" and its bar also share a column, x 19, which goes to "<" for the same
    // reason. A rectangle's right edge is outside it: 10 + 25 gives 35, the first x that no longer
    // belongs to MANUAL LINE EDIT.
    EXPECT_EQ(e.Rectangles(), (std::vector<std::vector<int>>{{304, 1, 10, 10},
                                                             {10, 189, 25, 8},
                                                             {28, 189, 23, 8},
                                                             {53, 189, 16, 8},
                                                             {72, 189, 16, 8},
                                                             {89, 189, 20, 8},
                                                             {110, 189, 25, 8},
                                                             {136, 189, 9, 8},
                                                             {146, 189, 9, 8},
                                                             {179, 189, 10, 8},
                                                             {10, 180, 10, 8},
                                                             {19, 180, 277, 8},
                                                             {296, 180, 10, 8},
                                                             {196, 189, 19, 8}}));
    // HitTest reads the mouse position from the editor, so setting MouseX and MouseY is enough to
    // ask what lies there without a click changing the screen.
    e.ed().MouseY = 193;
    for (int x : {29, 34}) {
        e.ed().MouseX = x;
        EXPECT_EQ(e.ed().HotAction(HitTest(e.ed())), "MANUAL LINE EDIT") << x;
    }
    e.ed().MouseX = 35;
    EXPECT_EQ(e.ed().HotAction(HitTest(e.ed())), "ERASE LINE");
    e.s.Snapshot("editor-strip");
}

// Rows of ABCD after each command (row 4 holds its end marker).
TEST(LineCommands, ChangeTheRowsInMemoryAndReturnToBrowsing) {
    struct Step {
        int row, tool;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Lines rows;
    };
    // A paste into the end marker's row or below makes the rows in between real, empty lines:
    // pasting into row 5 of a three-line body gives five lines, the fourth empty, and the marker
    // moves to row 6. Inserting below the marker does not extend the body.
    const Case cases[] = {
        {"ERASE LINE empties the line", {{2, kErase}}, RowsOf({"(BIG):Welcome", "", "(GO):MENU", "****END"})},
        // The end marker always stands after the last line, once.
        {"INSERT BLANK LINE moves the rest down, the end marker too",
         {{2, kInsert}},
         RowsOf({"(BIG):Welcome", "", "hello there", "(GO):MENU", "****END"})},
        {"INSERT BLANK LINE below the end row changes nothing",
         {{19, kInsert}},
         RowsOf({"(BIG):Welcome", "hello there", "(GO):MENU", "****END"})},
        {"INSERT BLANK LINE at row 1 opens an empty first row",
         {{1, kInsert}},
         RowsOf({"", "(BIG):Welcome", "hello there", "(GO):MENU", "****END"})},
        {"COPY then PASTE below the end row extends the body to it", {{1, kCopy}, {5, kPaste}},
         RowsOf({"(BIG):Welcome", "hello there", "(GO):MENU", "", "(BIG):Welcome", "****END"})},
        {"PASTE before any COPY empties the line", {{3, kPaste}},
         RowsOf({"(BIG):Welcome", "hello there", "", "****END"})},
        {"PASTE ALL before any COPY ALL gives eighteen empty lines", {{6, kPasteAll}},
         [] {
             Lines r = RowsOf({});
             // Index 18 is row 19: eighteen empty lines, then the marker.
             r[18] = "****END";
             return r;
         }()},
        {"COPY ALL then PASTE ALL gives the body back", {{1, kCopyAll}, {2, kErase}, {9, kPasteAll}},
         RowsOf({"(BIG):Welcome", "hello there", "(GO):MENU", "****END"})},
        {"CANCLE changes nothing", {{2, kCancle}}, RowsOf({"(BIG):Welcome", "hello there", "(GO):MENU", "****END"})},
    };
    for (const Case& c : cases) {
        Editing e;
        e.Open("ABCD");
        // A step is two clicks, one to select the row and one on the tool. The next step works
        // only because the tool has brought the rows' hotspots back; while the strip shows, a
        // click on a row hits nothing.
        for (const Step& step : c.steps) {
            e.ClickRow(step.row);
            e.ClickTool(step.tool);
        }
        EXPECT_EQ(e.Rows(), c.rows) << c.what;
        EXPECT_EQ(e.ed().CurrentLine, 0) << c.what;
        EXPECT_EQ(e.ed().ActionText, "") << c.what;
        EXPECT_EQ(e.ed().HotspotCount, 24) << c.what;
        // Hotspot 6 is the first row, after the five at the top of the screen, so the browsing
        // screen is back and not just some screen with 24 hotspots.
        EXPECT_EQ(e.ed().HotAction(6), "ID: 1") << c.what;
    }
}

// This tool is the exception among the line commands: it leaves the strip up with its 14 hotspots
// and the line still selected, so a CANCLE or another tool is needed to get back to the rows.
TEST(LineCommands, DeleteBlankLineOnlySoundsTheClick) {
    Editing e;
    e.Open("ABCD");
    e.ClickRow(2);
    // Counted after the row was selected, so that a tone from that click does not enter into the
    // comparison.
    size_t tones = e.s.platform.Tones().size();
    e.ClickTool(kDeleteBlank);
    EXPECT_EQ(e.s.platform.Tones().size(), tones + 1);
    EXPECT_EQ(e.ed().CurrentLine, 2);
    EXPECT_EQ(e.ed().HotspotCount, 14);
    EXPECT_EQ(e.Rows(), RowsOf({"(BIG):Welcome", "hello there", "(GO):MENU", "****END"}));
}

// COPY and COPY ALL keep their contents apart. The single line copied first is still what PASTE
// gives after a COPY ALL, and both survive opening another module.
TEST(LineCommands, ClipboardOutlivesTheModule) {
    Editing e;
    e.Open("ABCD");
    e.ClickRow(2);
    e.ClickTool(kCopy);
    e.ClickRow(1);
    e.ClickTool(kCopyAll);
    e.Open("WXYZ");
    e.ClickRow(1);
    e.ClickTool(kPaste);
    EXPECT_EQ(e.Rows(), RowsOf({"hello there", "****END"}));
    // PASTE ALL replaces the whole body whichever row is selected, even row 3, which lies below
    // the end marker of this one-line module.
    e.ClickRow(3);
    e.ClickTool(kPasteAll);
    EXPECT_EQ(e.Rows(), RowsOf({"(BIG):Welcome", "hello there", "(GO):MENU", "****END"}));
    EXPECT_EQ(e.ed().CurrentModule, "WXYZ");
}

TEST(LineCommands, InsertIntoAFullModuleKeepsItsLastLine) {
    auto lastLines = [](Editing& e) {
        const Lines& all = e.ed().ModuleLines.Value().lines;
        // Takes the last two stored lines, so the body must have at least two. RowText could not
        // show them once they have moved below the window.
        return Lines(all.end() - 2, all.end());
    };
    Editing e(Dat({kServer, "FULL**** A", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15",
                   "16", "17", "18", "****END"}));
    e.Open("FULL");
    e.ClickRow(5);
    e.ClickTool(kInsert);
    EXPECT_EQ(e.Rows(), (Lines{"1", "2", "3", "4", "", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15",
                               "16", "17", "18"}));
    EXPECT_EQ(e.ed().ModuleLines.LineCount(), 19) << "the end marker went below the window";
    e.ClickRow(1);
    e.ClickTool(kInsert);
    EXPECT_EQ(lastLines(e), (Lines{"17", "18"}));
    EXPECT_EQ(e.ed().ModuleLines.LineCount(), 20);
    e.ClickRow(19);
    e.ClickTool(kInsert);
    EXPECT_EQ(e.ed().ModuleLines.LineCount(), 21) << "row 19 is a body line like any other";
    EXPECT_EQ(lastLines(e), (Lines{"17", "18"}));
}

// The field opens with the line in it and the cursor at its end. Five backspaces on "hello there"
// leave "hello ", and "world" then makes HELLO WORLD. Escape does not leave the line quite as it
// was here: the old text goes back in upper case, unlike CANCLE, which keeps its case.
TEST(LineCommands, TypedAndTemplateTextIsStoredUpperCased) {
    struct Case {
        const char* what;
        int row;
        int forward;  // palette steps before the bar is clicked; -1: MANUAL LINE EDIT
        std::string keys;
        std::string stored;
    };
    // Palette steps count from slot 0, the selected line itself, so 1 is "(GO):goto" and 3 is
    // "(STOP)", where typing "ped" adds to the template. Row 5 lies below the end marker and shows
    // that a typed line extends the body.
    const Case cases[] = {
        {"typed text, Enter", 2, -1, "\b\b\b\b\bworld\r", "HELLO WORLD"},
        {"typed text, Tab", 5, -1, "new line\t", "NEW LINE"},
        {"Escape gives back the line, upper-cased", 2, -1, "xyz\x1b", "HELLO THERE"},
        {"template confirmed unchanged", 2, 1, "\r", "(GO):GOTO"},
        {"template edited", 2, 3, "ped\r", "(STOP)PED"},
        {"Escape at a template keeps the line", 3, 12, "\x1b", "(GO):MENU"},
        {"slot 0 of a command line opens it", 3, 0, "X\r", "(GO):MENUX"},
    };
    for (const Case& c : cases) {
        Editing e;
        e.Open("ABCD");
        e.ClickRow(c.row);
        // Zero is a real choice here, the bar at slot 0, so a negative number has to stand for the
        // other tool.
        if (c.forward < 0) {
            e.ClickAndType(kManual, 193, c.keys);
        } else {
            for (int i = 0; i < c.forward; ++i) e.Forward();
            e.ClickAndType(150, 184, c.keys);
        }
        EXPECT_EQ(e.ed().ModuleLines.RowText(c.row), c.stored) << c.what;
        // What was typed and the prefill must both be gone after any way out of the field, or the
        // next field to open could start with leftovers.
        EXPECT_EQ(e.ed().FieldPrefill, 0) << c.what;
        EXPECT_EQ(e.ed().InputText, "") << c.what;
        EXPECT_EQ(e.ed().CurrentLine, 0) << c.what;
        EXPECT_EQ(e.ed().HotspotCount, 24) << c.what;
    }
}

// Slot 0 opens for editing when the line is a command, as "(GO):MENU" does in the test above. None
// of the lines here begins with a bracket, so a click on the bar has nothing to do.
TEST(LineCommands, SlotZeroTextIsDataNotALabel) {
    const std::string world =
        Dat({kServer, "ABCD**** T", "save", "SAVE", "", "hello", "ID:999", "****END", "#CLOSE#"});
    Editing e(world);
    e.Open("ABCD");
    // Whatever a selected line spells (a lower-case "save", "SAVE", an empty
    // line, plain text, an "ID:" text, the end marker), a click on the bar
    // leaves the strip, the selection and the file as they were.
    for (int row : {1, 2, 3, 4, 5, 6}) {
        e.ClickRow(row);
        e.ClickPalette();
        EXPECT_EQ(e.ed().HotspotCount, 14) << row;
        EXPECT_EQ(e.ed().CurrentLine, row) << row;
        // Without this the strip would stay up and the next row could not be selected.
        e.ClickTool(kCancle);
    }
    // The world holds lower-case lines on purpose. A save writes the file in upper case, so even a
    // save with no edit behind it would show up in this comparison.
    EXPECT_EQ(e.s.world.Read("gametext.dat"), world);
}

// A line longer than its row: the row shows what fits and a mark that it
// goes on, nothing past the row's frame; the line field shows it through a
// window, and the line is edited and saved whole.
TEST(LongLines, StayInsideTheirRowAndAreEditedAndSavedWhole) {
    std::string longLine = "(BIG):";
    // Ends at exactly 300 characters, 6 of the tag and 294 letters. The running alphabet makes a
    // shifted or cut text visible, and as it is upper case already, saving does not alter it.
    for (int i = 0; longLine.size() < 300; ++i) longLine += static_cast<char>('A' + i % 26);
    const std::string world = Dat({"", kServer, "ABCD**** LOGIN", longLine, "SHORT", "****END", "#CLOSE#"});
    test::ScreenPixels plain;
    {
        // (Each world is the current folder while it lasts: one at a time.)
        Editing shortRow(Dat({"", kServer, "ABCD**** LOGIN", "(BIG):", "SHORT", "****END", "#CLOSE#"}));
        shortRow.ClickRow(1);
        shortRow.ClickRow(1);
        // A copy of the pixels, taken while the short world exists and still usable after it has
        // gone. The short line keeps the "(BIG):" tag, so both screens draw the row in the same
        // style.
        plain = test::CopyScreen(shortRow.s.platform);
    }
    Editing e(world);
    e.ClickRow(1);  // the server
    e.ClickRow(1);  // ABCD
    const test::ScreenPixels screen = test::CopyScreen(e.s.platform);
    const LineStyle style = LineKindOf(longLine);
    EXPECT_TRUE(test::ShowsBox(e.ed(), screen, 18, 25, 280, 8, longLine.substr(0, 54), style.background, style.text, 290))
        << "the row's first 54 characters";
    // Right of the row's box, the same pixels as with the line short: the
    // frame untouched.
    for (int y = 25; y <= 33; ++y)
        for (int x = 299; x < kScreenWidth; ++x)
            EXPECT_EQ(screen[static_cast<size_t>(y * kScreenWidth + x)], plain[static_cast<size_t>(y * kScreenWidth + x)])
                << x << "," << y;
    e.s.Snapshot("long-line-row");
    int marked = 0;
    for (int x = 291; x <= 295; ++x) marked += screen[static_cast<size_t>(28 * kScreenWidth + x)] == style.text;
    EXPECT_EQ(marked, 5) << "the mark's stem in the last cell";

    // The middle of the line: a character taken out there, the line saved.
    e.ClickRow(1);
    e.s.platform.QueueClick(kManual, 193);
    // The cursor starts behind character 300 and each key moves it one to the left, to behind
    // character 150. The backspace then removes that character, which has index 149.
    for (int i = 0; i < 150; ++i) e.s.platform.QueueKey(HeadlessPlatform::ExtendedKey(75));
    e.s.platform.QueueText("\b\r");
    e.s.Run();
    std::string edited = longLine;
    // 300 - 151 = 149, the same character counted from 0.
    edited.erase(edited.size() - 151, 1);
    EXPECT_EQ(e.ed().ModuleLines.Line(1), edited);
    e.Click(280, 5);  // SAVE
    EXPECT_EQ(e.ed().MessageText, "changes has been saved");
    EXPECT_EQ(e.s.GameText(), Dat({"", kServer, "ABCD**** LOGIN", edited, "SHORT", "****END", "#CLOSE#"}));
}

// Every template at a glance: Ctrl+T or ALL over a selected line lists the
// 36 templates in their line kinds' colours; the wheel and the arrows
// scroll; a click takes one into the line field as the palette bar does;
// the heading's arrow and Escape go back to the line.
TEST(TemplateList, ListsEveryTemplateAndTakesOneIntoTheLineField) {
    Editing e;
    e.Open("ABCD");
    e.ClickRow(2);
    e.s.platform.QueueKey(CtrlKeyBytes('T', false));
    e.s.Run();
    // Find gives 0 when no hotspot has the label. Stopping here keeps the checks below from
    // running against the wrong screen.
    ASSERT_NE(e.s.Find(kTemplatesBack), 0);
    const test::ScreenPixels screen = test::CopyScreen(e.s.platform);
    // The list begins with slot 1, so while it is at the top, row number and template number
    // agree. Slot 0, the selected line, is not offered.
    for (int row = 1; row <= 19; ++row) {
        const std::string& text = e.ed().TemplateList(row);
        const LineStyle style = LineKindOf(text);
        EXPECT_TRUE(test::ShowsBox(e.ed(), screen, 18, 8 * row + 17, 280, 8, text, style.background, style.text)) << text;
        EXPECT_NE(e.s.Find(TemplateRowLabel(row)), 0) << row;
    }
    EXPECT_EQ(e.s.Find(TemplateRowLabel(20)), 0);
    e.s.Snapshot("template-list");

    // The wheel, then the down arrow: as far as the last template.
    e.s.platform.QueuePointer(301, 101, 0);
    e.s.platform.QueueWheel(-1);
    e.s.platform.QueueIdleFrames(1);
    e.s.Run();
    EXPECT_NE(e.s.Find(TemplateRowLabel(29)), 0);
    e.Click(305, 174);
    EXPECT_NE(e.s.Find(TemplateRowLabel(36)), 0);
    // With 36 in the bottom row, the 19 rows show 18 to 36. Number 17 is the first one out of
    // view, which shows that the list stops at its end and does not scroll on into the "(CLEAR)"
    // of slot 37.
    EXPECT_EQ(e.s.Find(TemplateRowLabel(17)), 0);
    // Escape: the line as it was, still selected.
    e.s.platform.QueueText("\x1b");
    e.s.Run();
    EXPECT_EQ(e.s.Find(kTemplatesBack), 0);
    // Leaving the list keeps the selection and returns to the tool strip, not to the rows, so the
    // line can be worked on at once.
    EXPECT_EQ(e.ed().CurrentLine, 2);
    EXPECT_NE(e.s.Find("ERASE LINE"), 0);

    // ALL, a click on template 34, Enter: the line holds it.
    e.Click(205, 193);
    ASSERT_NE(e.s.Find(kTemplatesBack), 0);
    EXPECT_EQ(e.s.Find(TemplateRowLabel(34)), 0) << "opened at the top again";
    e.Click(305, 174);
    e.Click(305, 174);
    // Looked up by label after scrolling, because the row's place on the screen depends on how far
    // the list has moved.
    const int row34 = e.s.Find(TemplateRowLabel(34));
    ASSERT_NE(row34, 0);
    e.s.platform.QueueClick(e.ed().HotX(row34) + 100, e.ed().HotY(row34) + 4);
    e.s.platform.QueueText("\r");
    e.s.Run();
    // A template taken from the list passes through the same line field as one from the palette,
    // so it is stored in upper case too; "(GO):goto" would become "(GO):GOTO".
    EXPECT_EQ(e.ed().ModuleLines.Line(2), UpperCase(e.ed().TemplateList(34)));
    // Confirming the field ends the selection, whereas going back from the list, above and below,
    // keeps it.
    EXPECT_EQ(e.ed().CurrentLine, 0);

    // The heading's arrow goes back too.
    e.ClickRow(3);
    e.Click(205, 193);
    e.Click(12, 21);
    EXPECT_EQ(e.s.Find(kTemplatesBack), 0);
    EXPECT_EQ(e.ed().CurrentLine, 3);
}

}  // namespace
}  // namespace bw
