// The palette bar shows data (a template, or the selected line's own text
// from the file) and is never read as a button label: whatever the text
// spells, a click on the bar opens the template edit when it begins with
// "(" and does nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/Links.h"
#include "core/Text.h"
#include "editor/LineCommands.h"
#include "platform/Headless.h"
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

// A template opens with its first placeholder selected: typing replaces
// it, Tab selects the next and Shift+Tab the one before; the fixed pieces
// (the tag, "(LINK)", a SECURE line's kind, the separators) stay.
TEST(TemplateFields, TabFillsThePlaceholdersAndKeepsTheFixedPieces) {
    struct Case {
        int slot;
        std::string keys;
        const char* line;
    };
    const std::string kBackTab = HeadlessPlatform::ExtendedKey(15);
    const Case cases[] = {
        {1, "CW02\r", "(GO):CW02"},
        {1, "\r", "(GO):GOTO"},  // Enter keeps the template as it stands
        {3, "\r", "(STOP)"},     // no placeholder: the caret at the end
        {8, "Relay\r", "(BIG):RELAY"},
        {9, "map.img\t10\t20\t3\r", "(IMAGE):MAP.IMG,10,20,3"},
        {15, "AB01\tgo there\r", "(SEL)(L):(LINK):AB01:GO THERE"},
        {28, "root\tpw\tAB02\r", "(SECURE),1,ROOT,PW,AB02"},
        // Shift+Tab goes back to the placeholder before, filled already.
        {9, "a\tb" + kBackTab + "B2\tc\td\r", "(IMAGE):B2,C,D,SIZE"},
        // Tab past the last accepts, as Tab always did.
        {1, "X1\t", "(GO):X1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Palette p;
        p.ClickRow(1);
        for (int i = 0; i < c.slot; ++i) p.platform.QueueClick(300, 184);
        p.ClickBar();
        for (const std::string& key : {c.keys}) {
            for (size_t i = 0; i < key.size(); ++i) {
                if (key[i] == '\0') {
                    p.platform.QueueKey(key.substr(i, 2));
                    ++i;
                } else {
                    p.platform.QueueKey(key.substr(i, 1));
                }
            }
        }
        p.Run();
        EXPECT_EQ(p.ed.ModuleLines.Line(1), c.line);
        EXPECT_EQ(p.ed.CurrentLine, 0) << "the field closed";
    }
}

// Every template, each placeholder given a value by Tab: the line is the
// template with exactly those pieces replaced.
TEST(TemplateFields, EveryTemplatesPlaceholdersTakeTheTypedValues) {
    for (int slot = 1; slot <= 36; ++slot) {
        Palette p;
        const std::string text = p.ed.TemplateList(slot);
        SCOPED_TRACE(text);
        // The template cut at its separators.
        std::vector<std::string> pieces(1);
        std::string separators;
        for (char ch : text) {
            if (ch == ':' || ch == ',') {
                separators += ch;
                pieces.emplace_back();
            } else {
                pieces.back() += ch;
            }
        }
        p.ClickRow(1);
        for (int i = 0; i < slot; ++i) p.platform.QueueClick(300, 184);
        p.ClickBar();
        const std::vector<int> placeholders = PlaceholdersOfSlot(slot);
        std::vector<std::string> expected = pieces;
        for (size_t k = 0; k < placeholders.size(); ++k) {
            const std::string value = "V" + std::to_string(k + 1);
            expected[static_cast<size_t>(placeholders[k])] = value;
            p.platform.QueueText(value + (k + 1 < placeholders.size() ? "\t" : ""));
        }
        p.platform.QueueText("\r");
        p.Run();
        std::string line = expected[0];
        for (size_t i = 1; i < expected.size(); ++i) line += std::string(1, separators[i - 1]) + expected[i];
        EXPECT_EQ(p.ed.ModuleLines.Line(1), UpperCase(line));
        // No tag, "(LINK)" or kind number is a placeholder.
        for (int piece : placeholders) {
            const std::string& fixed = pieces[static_cast<size_t>(piece)];
            EXPECT_FALSE(fixed.front() == '(' || (fixed.find_first_not_of("0123456789") == std::string::npos)) << fixed;
        }
    }
}

}  // namespace
}  // namespace bw
