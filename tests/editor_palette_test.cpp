// The palette bar shows data (a template, or the selected line's own text
// from the file) and is never read as a button label: whatever the text
// spells, a click on the bar opens the template edit when it begins with
// "(" and does nothing else.
#include <gtest/gtest.h>

#include <string>

#include "editor/LineCommands.h"
#include "support/World.h"

namespace bw {
namespace {

// Body lines that spell the labels of other buttons, as a hand-edited
// module may hold them; lower case stays until the first rewrite. (A line
// with "****" in columns 5 to 8, or a directory line, would end the body.)
const char* kBody[] = {
    "QUIT",  "MAP",  "SAVE",           "EDIT",               "preview", "BACK",       "#020 X",
    "ID: 3", "ID:1", "ADD NEW SERVER", "ADD NEW SUB MODULE", "CANCLE",  "ERASE LINE", "",
    "(GO):CW02",
};
constexpr int kRows = static_cast<int>(sizeof kBody / sizeof kBody[0]);

std::string World() {
    std::string text = "\r\n#010.016.000.5 COMMAND WORDS\r\nCW01**** WORDS\r\n";
    for (const char* line : kBody) text += std::string(line) + "\r\n";
    return text + "****END\r\n#CLOSE#\r\n";
}

struct Palette : test::HeadlessWorld {
    Palette() : HeadlessWorld(World()) {
        Start();
        Click("#010.016.000.5 COMMAND WORDS");
        Click("CW01**** WORDS");
    }
    void Click(const std::string& label) { ClickLabel(label); }
    void ClickRow(int row) { platform.QueueClick(150, 8 * row + 21); }
    void ClickBar() { platform.QueueClick(150, 184); }
};

TEST(PaletteBar, ALineThatSpellsAButtonDoesNothing) {
    for (int row = 1; row <= kRows; ++row) {
        const std::string line = kBody[row - 1];
        if (line.rfind('(', 0) == 0) continue;
        SCOPED_TRACE("row " + std::to_string(row) + ": \"" + line + "\"");
        Palette p;
        ASSERT_EQ(p.ed.EditorActive, 1);
        ASSERT_EQ(p.ed.ModuleLines.RowText(row), line);
        p.ClickRow(row);
        p.ClickBar();
        p.platform.QueueText("Z\r");  // a field would take it; the event loop drops it
        EXPECT_EQ(p.Run(), -1) << "the program ended";
        EXPECT_EQ(p.GameText(), World()) << "the file changed";
        EXPECT_TRUE(p.platform.CommandsRun().empty()) << "the player was run";
        EXPECT_EQ(p.ed.EditorActive, 1);
        EXPECT_EQ(p.ed.CurrentModule, "CW01");
        EXPECT_EQ(p.ed.CurrentLine, row) << "the selection stays";
        EXPECT_EQ(p.ed.ModuleLines.RowText(row), line);
    }
}

TEST(PaletteBar, ATextBeginningWithABracketOpensTheField) {
    Palette p;
    p.ClickRow(kRows);
    p.ClickBar();
    p.platform.QueueText("Z\r");
    EXPECT_EQ(p.Run(), -1);
    EXPECT_EQ(p.ed.ModuleLines.RowText(kRows), "(GO):CW02Z");
    EXPECT_EQ(p.GameText(), World()) << "line edits wait for SAVE";

    // A template stepped to with ">" opens the field the same way, and a
    // selected line whose text is not a template does not.
    p.ClickRow(1);
    p.platform.QueueClick(300, 184);  // ">": template 1
    p.ClickBar();
    p.platform.QueueText("\r");
    EXPECT_EQ(p.Run(), -1);
    EXPECT_EQ(p.ed.ModuleLines.RowText(1).substr(0, 1), "(");
}

}  // namespace
}  // namespace bw
