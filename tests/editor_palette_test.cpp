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
#include "ui/LabelList.h"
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

namespace bw {
namespace {

// Two servers: the open module's own (CW..) and another (AB.., CX..). A
// link from CW01 finds its own server's labels first, so they are offered
// first; a header outside every block is never offered.
std::string TwoServers() {
    return "\r\n#010.016.000.5 COMMAND WORDS\r\nCW01**** WORDS\r\n\r\n****END\r\nCW05**** MORE\r\n****END\r\n"
           "#CLOSE#\r\n\r\n#010.016.000.6 OTHERS\r\nAB01**** A\r\n****END\r\nCX02**** C\r\n****END\r\n"
           "cw05**** SAME LABEL, OTHER SERVER\r\n****END\r\n#CLOSE#\r\nZZ99**** LOOSE\r\n****END\r\n";
}

struct Labels : test::HeadlessWorld {
    Labels() : HeadlessWorld(TwoServers()) {
        Start();
        ClickLabel("#010.016.000.5 COMMAND WORDS");
        ClickLabel("CW01**** WORDS");
        platform.QueueClick(150, 8 * 1 + 21);  // the empty row
        platform.QueueClick(300, 184);          // ">": template 1, "(GO):goto"
        platform.QueueClick(150, 184);          // into the line field
    }
    void Keys(const std::string& keys) {
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == '\0') {
                platform.QueueKey(keys.substr(i, 2));
                ++i;
            } else {
                platform.QueueKey(keys.substr(i, 1));
            }
        }
    }
};

const std::string kDown = std::string(1, '\0') + char(80), kUp = std::string(1, '\0') + char(72);

// The link field offers the world's labels: typed letters narrow them,
// Up and Down pick, Enter takes one into the field (a second Enter, with
// nothing left to take, closes the field), Escape puts the list away and
// keeps the typed text; with nothing typed, Enter keeps the line as it is.
TEST(LabelList, NarrowsAsTypedAndEnterTakesOne) {
    {
        Labels l;
        EXPECT_EQ(l.ed.TemplateList(1), "(GO):goto");
    }
    struct Case {
        const char* what;
        std::string keys;
        std::string line;
    };
    const Case cases[] = {
        {"nothing typed: Enter keeps the template", "\r", "(GO):GOTO"},
        {"the first label beginning so", "C\r\r", "(GO):CW01"},
        {"case-blind, then narrowed further", "cx\r\r", "(GO):CX02"},
        {"own server's first: Down from the top", kDown + kDown + "\r\r", "(GO):CW05"},
        {"then the other server's, in file order", kDown + kDown + kDown + kUp + kDown + "\r\r", "(GO):AB01"},
        {"a label typed whole: one Enter closes", "CW05\r", "(GO):CW05"},
        {"Escape keeps the typed text", "CW\x1b\r", "(GO):CW"},
        {"nothing begins so: no list, Enter as always", "QQ\r", "(GO):QQ"},
        {"a header outside every block is not offered", "Z\r", "(GO):Z"},
        {"Backspace widens it again", "CX\b\b" + kDown + kDown + "\r\r", "(GO):CW05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Labels l;
        l.Keys(c.keys);
        EXPECT_EQ(l.Run(), -1);
        EXPECT_EQ(l.ed.ModuleLines.Line(1), c.line);
        EXPECT_EQ(l.ed.CurrentLine, 0) << "the field closed";
        EXPECT_FALSE(l.ed.LabelChoice.open);
        EXPECT_EQ(l.GameText(), TwoServers()) << "line edits wait for SAVE";
    }
}

// What the list offers and shows while it is up (from the moment the
// field opens on the link placeholder, every label, none highlighted), a click on one of its
// rows taking it, and the rows under it as they were once it goes.
TEST(LabelList, ShowsOverTheRowsAndAClickTakesOne) {
    {
        Labels fresh;
        EXPECT_EQ(fresh.Run(), -1);
        ASSERT_TRUE(fresh.ed.LabelChoice.open);
        EXPECT_EQ(fresh.ed.LabelChoice.shown.size(), 4u);
        EXPECT_EQ(fresh.ed.LabelChoice.highlighted, -1);
    }
    // (A run that ends in the field's wait leaves the field: each step
    // below is a new run from the start.)
    Labels l;
    l.Keys("C");
    EXPECT_EQ(l.Run(), -1);
    EXPECT_EQ(l.ed.LabelChoice.labels, (std::vector<std::string>{"CW01", "CW05", "AB01", "CX02"}));
    EXPECT_EQ(l.ed.LabelChoice.shown, (std::vector<std::string>{"CW01", "CW05", "CX02"}));
    EXPECT_EQ(l.ed.LabelChoice.highlighted, 0);
    // The list stands above the field's link piece, three rows of eight.
    const LabelListBox box = LabelListPlace(l.ed, 16 + 5 * 6, 180);
    EXPECT_EQ(box.y + box.h, 179);
    EXPECT_EQ(box.h, 3 * 8 + 2);
    EXPECT_EQ(l.platform.Pixel(box.x, box.y), 15) << "the list's frame";
    EXPECT_EQ(l.platform.Pixel(box.x + 2, box.y + 2), 1) << "the first row highlighted";

    // Escape puts it away: the module rows under it are back.
    test::HeadlessWorld plain(TwoServers());
    plain.Start();
    plain.ClickLabel("#010.016.000.5 COMMAND WORDS");
    plain.ClickLabel("CW01**** WORDS");
    plain.platform.QueueClick(150, 8 * 1 + 21);
    plain.platform.QueueClick(300, 184);
    plain.platform.QueueClick(150, 184);
    plain.platform.QueueKey("C");
    plain.platform.QueueKey("\x1b");
    EXPECT_EQ(plain.Run(), -1);
    EXPECT_FALSE(plain.ed.LabelChoice.open);
    for (int y = 0; y < 176; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (plain.platform.Pixel(x, y) != l.platform.Pixel(x, y) &&
                !(x >= box.x && x <= box.x + box.w && y >= box.y && y <= box.y + box.h))
                FAIL() << "outside the list the screens differ at " << x << "," << y;
    // As they were before the field opened (it opens with the list up).
    test::HeadlessWorld before(TwoServers());
    before.Start();
    before.ClickLabel("#010.016.000.5 COMMAND WORDS");
    before.ClickLabel("CW01**** WORDS");
    before.platform.QueueClick(150, 8 * 1 + 21);
    before.platform.QueueClick(300, 184);
    EXPECT_EQ(before.Run(), -1);
    for (int y = box.y; y <= box.y + box.h; ++y)
        for (int x = box.x; x <= box.x + box.w; ++x)
            ASSERT_EQ(plain.platform.Pixel(x, y), before.platform.Pixel(x, y)) << "under the list at " << x << "," << y;

    // A click on the third row takes CX02; Enter then closes the field.
    Labels click;
    click.Keys("C");
    click.platform.QueueClick(box.x + 10, box.y + 1 + 2 * 8 + 4);
    click.platform.QueueKey("\r");
    EXPECT_EQ(click.Run(), -1);
    EXPECT_EQ(click.ed.ModuleLines.Line(1), "(GO):CX02");
    EXPECT_EQ(click.ed.CurrentLine, 0);
}

}  // namespace
}  // namespace bw
