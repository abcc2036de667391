// Writing a module back ("SAVE") and changing its header ("EDIT"): the exact
// game text file after each, driven through clicks and keys.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "editor/ModuleBody.h"
#include "editor/ModuleEditor.h"
#include "editor/SaveModule.h"
#include "platform/Fatal.h"
#include "support/FaultyFiles.h"
#include "support/Screens.h"
#include "support/World.h"

namespace bw {
namespace {

using test::HeadlessWorld;
using Lines = std::vector<std::string>;

std::string Dat(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Lines Numbered(int from, int to) {
    Lines lines;
    for (int i = from; i <= to; ++i) lines.push_back("LINE " + std::to_string(i));
    return lines;
}

Lines Empty(int n) { return Lines(static_cast<size_t>(n)); }

const std::string kServer = "#100.050.000.7 NORTH";

// ABCD: lines A, B, C and the end marker, between two other modules.
const Lines kBefore = {"", kServer, "INTR**** FIRST", "(GO):ABCD", "****END"};
const Lines kAbcd = {"ABCD**** LOGIN", "A", "B", "C", "****END"};
const Lines kAfter = {"WXYZ**** MENU", "(STOP)", "****END", "#CLOSE#"};

constexpr int kErase = 40, kInsert = 60, kCopy = 95, kPaste = 115, kPasteAll = 150;

struct Editing {
    explicit Editing(const Lines& world) : s(Dat(world).c_str()) {
        s.Start();
        ed().CurrentServer = kServer;
    }
    Editor& ed() { return s.ed; }
    std::string File() { return s.world.Read("gametext.dat"); }
    void Open(const std::string& label) { ShowModuleEditor(ed(), label, 0); }
    void Click(int x, int y, const std::string& keys = "") {
        s.platform.QueueClick(x, y);
        s.platform.QueueText(keys);
        s.Run();
    }
    void Tool(int row, int x, const std::string& keys = "") {
        Click(100, 8 * row + 21);
        Click(x, 193, keys);
    }
    void TypeLine(int row, const std::string& keys) { Tool(row, 20, keys); }
    void Save() { Click(280, 5); }
    void Edit(const std::string& keys) { Click(258, 5, keys); }
    // EDIT, and when it offers to repoint the links that name the old label
    // (INTR links to ABCD), the answer that leaves them: a click on the
    // server bar, after which the header change is written alone.
    void EditLeavingLinks(const std::string& keys) {
        Edit(keys);
        if (ed().PendingRelink.open) Click(100, 21);
    }
    HeadlessWorld s;
};

TEST(SaveModule, WritesTheBodyInMemoryInPlaceOfTheOldOne) {
    const Lines world = Join({kBefore, kAbcd, kAfter});
    struct Case {
        const char* what;
        std::function<void(Editing&)> edit;
        Lines body;  // what stands between ABCD's header and the next module
    };
    const Case cases[] = {
        {"unchanged", [](Editing&) {}, {"A", "B", "C", "****END"}},
        // Every line the rows show is written: the end row and the rows below
        // it take a line like any other, and the body grows to reach it.
        {"erasing the end marker puts an empty line in its row",
         [](Editing& e) { e.Tool(4, kErase); },
         {"A", "B", "C", "", "****END"}},
        {"a line typed into the end row", [](Editing& e) { e.TypeLine(4, "\b\b\b\b\b\b\bfour\r"); },
         {"A", "B", "C", "FOUR", "****END"}},
        {"a line typed below the end row, the rows between empty",
         [](Editing& e) { e.TypeLine(7, "seven\r"); },
         {"A", "B", "C", "", "", "", "SEVEN", "****END"}},
        {"a line typed into row 19", [](Editing& e) { e.TypeLine(19, "last\r"); },
         Join({{"A", "B", "C"}, Empty(15), {"LAST", "****END"}})},
        {"a template confirmed below the end row",
         [](Editing& e) {
             e.Click(100, 8 * 6 + 21);
             e.Click(300, 184);  // ">" to slot 1
             e.Click(150, 184, "\r");
         },
         {"A", "B", "C", "", "", "(GO):GOTO", "****END"}},
        {"a line pasted below the end row",
         [](Editing& e) {
             e.Tool(1, kCopy);
             e.Tool(6, kPaste);
         },
         {"A", "B", "C", "", "", "A", "****END"}},
        {"Escape below the end row changes nothing", [](Editing& e) { e.TypeLine(8, "typed\x1b"); },
         {"A", "B", "C", "****END"}},
        {"erasing or inserting below the end row changes nothing",
         [](Editing& e) {
             e.Tool(8, kErase);
             e.Tool(9, kInsert);
         },
         {"A", "B", "C", "****END"}},
        {"an inserted blank line moves the end marker down",
         [](Editing& e) { e.Tool(2, kInsert); },
         {"A", "", "B", "C", "****END"}},
        {"an insert after erasing the end marker",
         [](Editing& e) {
             e.Tool(4, kErase);
             e.Tool(2, kInsert);
         },
         {"A", "", "B", "C", "", "****END"}},
        {"PASTE ALL from an empty clipboard", [](Editing& e) { e.Tool(1, kPasteAll); },
         Join({Empty(18), {"****END"}})},
        {"... and an insert into that empty body", [](Editing& e) {
             e.Tool(1, kPasteAll);
             e.Tool(5, kInsert);
         },
         Join({Empty(19), {"****END"}})},
        {"typed lines come out upper-cased", [](Editing& e) { e.TypeLine(2, "\bbee\r"); },
         {"A", "BEE", "C", "****END"}},
        {"a typed end marker ends the body as the file will read it",
         [](Editing& e) { e.TypeLine(2, "\b****end\r"); },
         {"A", "****END"}},
        {"a typed line that only starts like the end marker is refused",
         [](Editing& e) { e.TypeLine(2, "\b****end here\r"); },
         {"A", "B", "C", "****END"}},
    };
    for (const Case& c : cases) {
        Editing e(world);
        e.Open("ABCD");
        c.edit(e);
        // The guard sees every change the save will write, and only those.
        EXPECT_EQ(HasUnsavedChanges(e.ed()), c.body != Lines({"A", "B", "C", "****END"})) << c.what;
        e.Save();
        EXPECT_FALSE(HasUnsavedChanges(e.ed())) << c.what;
        std::string expected = Dat(Join({kBefore, {"ABCD**** LOGIN"}, c.body, kAfter}));
        EXPECT_EQ(e.File(), expected) << c.what;
        EXPECT_EQ(e.ed().CurrentModule, "ABCD") << c.what;
        EXPECT_EQ(e.ed().HotspotCount, 24) << c.what << ": back on the editor screen";
        e.Save();
        EXPECT_EQ(e.File(), expected) << c.what << ": a second save changes nothing";
    }
}

// Two servers whose lines share their first 16 characters (one address, a
// name that begins the other's): each keeps its own modules through saves
// and deletions, whichever was rewritten last.
TEST(SaveModule, ServersWhoseLinesBeginAlikeStayApart) {
    const std::string first = "\r\n#010.016.000.1 HUB\r\nAA01**** ONE\r\nFIRST\r\n****END\r\n#CLOSE#\r\n";
    const std::string twin = "\r\n#010.016.000.1 HUB TWO\r\nAA01**** ONE\r\nTWIN\r\n****END\r\n#CLOSE#\r\n";
    HeadlessWorld w(first + twin);
    w.Start();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        w.ClickLabel("#010.016.000.1 HUB TWO");
        w.ClickLabel("AA01**** ONE");
        ASSERT_EQ(w.ed.ModuleLines.Line(1), round == 1 ? "TWIN" : "TWIN 1");
        w.ed.ModuleLines.SetLine(1, "TWIN " + std::to_string(round));
        w.ClickLabel("SAVE");
        EXPECT_EQ(w.ed.MessageText, "changes has been saved");
        EXPECT_EQ(w.GameText(), first + "\r\n#010.016.000.1 HUB TWO\r\nAA01**** ONE\r\nTWIN " + std::to_string(round) +
                                    "\r\n****END\r\n#CLOSE#\r\n");
        w.ClickLabel(w.ed.CurrentServer);
        w.ClickLabel("BACK");
    }
}

// A hand-written lower-case file: its lower-case close line still ends the
// body, and the save leaves every line trimmed and upper-cased.
TEST(SaveModule, UpperCasesAndTrimsTheWholeFile) {
    Editing e({"", "  #100.050.000.7 north", "  intr**** first", "   (go):abcd", "****end", "abcd**** login",
               "  a", "****end", "#close#"});
    e.ed().CurrentServer = "#100.050.000.7 north";  // as the module list read it
    e.Open("abcd");
    e.TypeLine(1, "\bb\r");
    e.Save();
    EXPECT_EQ(e.File(), Dat({"", "#100.050.000.7 NORTH", "INTR**** FIRST", "(GO):ABCD", "****END",
                             "ABCD**** LOGIN", "B", "****END", "#CLOSE#"}));
    // The file now holds the label upper-cased; the next save must still find it.
    e.Tool(2, kInsert);
    e.TypeLine(2, "c\r");
    e.Save();
    EXPECT_EQ(e.File(), Dat({"", "#100.050.000.7 NORTH", "INTR**** FIRST", "(GO):ABCD", "****END",
                             "ABCD**** LOGIN", "B", "C", "****END", "#CLOSE#"}));
    // The server bar leads back to the server as the file now spells it.
    e.Click(100, 21);
    EXPECT_EQ(e.ed().ModuleEntries(1), "INTR**** FIRST");
    EXPECT_EQ(e.ed().ModuleEntries(2), "ABCD**** LOGIN");
}

TEST(SaveModule, AFullDiskNeverLeavesAHalfWrittenFile) {
    using test::FaultyFiles;
    const Lines world = Join({kBefore, kAbcd, kAfter});
    const std::string before = Dat(world);
    const std::string after = Dat(Join({kBefore, {"ABCD**** LOGIN", "A", "", "C", "****END"}, kAfter}));
    for (FaultyFiles::Op op : {FaultyFiles::kWrite, FaultyFiles::kFlush, FaultyFiles::kClose, FaultyFiles::kSync,
                               FaultyFiles::kRename, FaultyFiles::kBackup}) {
        for (int n = 1;; ++n) {
            FaultyFiles faulty;
            Editing e(world);
            e.Open("ABCD");
            e.Tool(2, kErase);
            e.s.platform.SetFiles(faulty);
            faulty.FailAt(op, n);
            SaveModule(e.ed());  // a failure is reported, never thrown
            if (!faulty.Failed()) {
                EXPECT_EQ(e.File(), after) << test::OpName(op);
                EXPECT_EQ(e.ed().MessageText, "changes has been saved");
                EXPECT_GT(n, 1) << test::OpName(op) << " was never called";
                break;
            }
            EXPECT_TRUE(e.File() == before || e.File() == after) << test::OpName(op) << " " << n << "\n" << e.File();
            // The editor stays on the module with the edit, saying what failed.
            EXPECT_EQ(e.ed().MessageText.rfind("Disk full: ", 0), 0u) << e.ed().MessageText;
            EXPECT_EQ(e.ed().EditorActive, 1);
            EXPECT_EQ(e.ed().ModuleLines.RowText(2), "") << "the erased line stays erased in memory";
            EXPECT_EQ(e.ed().ModuleLines.RowText(3), "C");
        }
    }
}

TEST(SaveModule, ReplacesOnlyTheHeaderItOpened) {
    struct Case {
        const char* what;
        Lines world;
        std::string label;
        Lines saved;
    };
    const Case cases[] = {
        {"a script line beginning with the label is not the header",
         {kServer, "INTR**** FIRST", "WELCOME", "****END", "WELC**** REAL", "MINE", "****END", "#CLOSE#"}, "WELC",
         {kServer, "INTR**** FIRST", "WELCOME", "****END", "WELC**** REAL", "MINE", "NEW", "****END", "#CLOSE#"}},
        {"a later header with the same label is copied through",
         {kServer, "DUPE**** ONE", "FIRST", "****END", "DUPE**** TWO", "SECOND", "****END", "#CLOSE#"}, "DUPE",
         {kServer, "DUPE**** ONE", "FIRST", "NEW", "****END", "DUPE**** TWO", "SECOND", "****END", "#CLOSE#"}},
        {"a header on the last line gets its body",
         {kServer, "LAST**** AT END"}, "LAST", {kServer, "LAST**** AT END", "NEW", "****END"}},
        {"a label the file lacks leaves the file as it was",
         {kServer, "#CLOSE#"}, "NONE", {kServer, "#CLOSE#"}},
    };
    for (const Case& c : cases) {
        Editing e(c.world);
        e.Open(c.label);
        // Row 1 holds the end marker of a short body, or the body's first line.
        int row = e.ed().ModuleLines.RowText(1) == "****END" ? 1 : 2;
        e.Tool(row, kInsert);
        e.TypeLine(row, "new\r");
        e.Save();
        EXPECT_EQ(e.File(), Dat(c.saved)) << c.what;
    }
}

TEST(SaveModule, KeepsHandEditedBodiesWhole) {
    struct Case {
        const char* what;
        Lines world;
        std::function<void(Editing&)> edit;
        Lines saved;
    };
    const Lines full = Numbered(1, 18);
    const Lines longBody = Numbered(1, 40);
    const Case cases[] = {
        {"a long body survives a save",
         Join({{kServer, "LONG**** A"}, longBody, {"****END", "#CLOSE#"}}), [](Editing&) {},
         Join({{kServer, "LONG**** A"}, longBody, {"****END", "#CLOSE#"}})},
        {"a long body with an insert keeps every line",
         Join({{kServer, "LONG**** A"}, longBody, {"****END", "#CLOSE#"}}),
         [](Editing& e) { e.Tool(3, kInsert); },
         Join({{kServer, "LONG**** A"}, Numbered(1, 2), {""}, Numbered(3, 40), {"****END", "#CLOSE#"}})},
        {"a full module with an insert keeps its line 18",
         Join({{kServer, "FULL**** A"}, full, {"****END", "#CLOSE#"}}), [](Editing& e) { e.Tool(1, kInsert); },
         Join({{kServer, "FULL**** A"}, {""}, full, {"****END", "#CLOSE#"}})},
        {"a body without end marker is closed before the next module",
         {kServer, "OPEN**** A", "ONE", "TWO", "NEXT**** B", "KEEP", "****END", "#CLOSE#"}, [](Editing&) {},
         {kServer, "OPEN**** A", "ONE", "TWO", "****END", "NEXT**** B", "KEEP", "****END", "#CLOSE#"}},
        {"... before the close line and the next server",
         {kServer, "OPEN**** A", "ONE", "#CLOSE#", "", "#200.020.000.3 SOUTH", "#CLOSE#"}, [](Editing&) {},
         {kServer, "OPEN**** A", "ONE", "****END", "#CLOSE#", "", "#200.020.000.3 SOUTH", "#CLOSE#"}},
        {"the tail travels with COPY ALL and PASTE ALL",
         Join({{kServer, "SHRT**** A", "S", "****END", "LONG**** B"}, longBody, {"****END", "#CLOSE#"}}),
         [](Editing& e) {
             e.Open("LONG");
             e.Tool(1, 140);
             e.Open("SHRT");
             e.Tool(1, kPasteAll);
         },
         Join({{kServer, "SHRT**** A"}, longBody, {"****END", "LONG**** B"}, longBody, {"****END", "#CLOSE#"}})},
    };
    for (const Case& c : cases) {
        Editing e(c.world);
        e.Open(c.world[1].substr(0, 4));
        c.edit(e);
        e.Save();
        EXPECT_EQ(e.File(), Dat(c.saved)) << c.what;
        e.Open(e.ed().CurrentModule);
        e.Save();
        EXPECT_EQ(e.File(), Dat(c.saved)) << c.what << ": opened again and saved";
    }
}

// A hand-edited file may give two servers a module of one label: the module
// opened from a server's list is the one in that server's block, and SAVE
// and EDIT write that one back, whichever comes first in the file.
TEST(SaveModule, TheSameLabelInTwoServersOpensAndSavesTheOneOfTheOpenServer) {
    const std::string south = "#200.020.000.3 SOUTH";
    const Lines world = {"", kServer, "DUPE**** NORTH ONE", "N", "****END", "#CLOSE#",
                         "", south, "DUPE**** SOUTH ONE", "S", "****END", "#CLOSE#"};
    struct Case {
        int serverRow;
        std::string shows;
        std::function<void(Editing&)> write;
        Lines saved;
    };
    const Case cases[] = {
        {2, "S", [](Editing& e) { e.TypeLine(1, "\bnew\r"), e.Save(); },
         {"", kServer, "DUPE**** NORTH ONE", "N", "****END", "#CLOSE#", "", south, "DUPE**** SOUTH ONE",
          "NEW", "****END", "#CLOSE#"}},
        {2, "S", [](Editing& e) { e.Edit("sout\rrenamed\r"); },
         {"", kServer, "DUPE**** NORTH ONE", "N", "****END", "#CLOSE#", "", south, "SOUT**** RENAMED",
          "S", "****END", "#CLOSE#"}},
        {1, "N", [](Editing& e) { e.TypeLine(1, "\bnew\r"), e.Save(); },
         {"", kServer, "DUPE**** NORTH ONE", "NEW", "****END", "#CLOSE#", "", south, "DUPE**** SOUTH ONE",
          "S", "****END", "#CLOSE#"}},
    };
    for (const Case& c : cases) {
        Editing e(world);
        e.Click(100, 8 * c.serverRow + 21);  // the server's module list
        e.Click(100, 8 * 1 + 21);            // its DUPE
        EXPECT_EQ(e.ed().ModuleLines.RowText(1), c.shows);
        c.write(e);
        EXPECT_EQ(e.File(), Dat(c.saved)) << c.shows;
    }
}

// SAVE or EDIT when the module's header has gone from the file (another
// program changed it, or moved the module out of the open server's block):
// nothing is written, the edit stays in memory, the editor stays open on it.
TEST(SaveModule, AModuleNoLongerInTheFileIsNotSavedAndTheEditKept) {
    const Lines world = Join({kBefore, kAbcd, kAfter});
    struct Case {
        const char* what;
        Lines changed;  // the file as the other program left it
        std::function<void(Editing&)> write;
    };
    const Case cases[] = {
        {"SAVE, header gone", Join({kBefore, {"ABCE**** LOGIN", "A", "B", "C", "****END"}, kAfter}),
         [](Editing& e) { e.Save(); }},
        {"EDIT, header gone", Join({kBefore, kAfter}), [](Editing& e) { e.EditLeavingLinks("new1\rd\r"); }},
        {"SAVE, module moved to another server",
         Join({kBefore, kAfter, {"", "#300.010.000.1 EAST"}, kAbcd, {"#CLOSE#"}}), [](Editing& e) { e.Save(); }},
        {"SAVE, the open server gone", {"", "#300.010.000.1 EAST", "ABCD**** LOGIN", "A", "****END", "#CLOSE#"},
         [](Editing& e) { e.Save(); }},
        {"SAVE, empty file", {}, [](Editing& e) { e.Save(); }},
    };
    for (const Case& c : cases) {
        Editing e(world);
        e.Open("ABCD");
        e.TypeLine(2, "\bbee\r");
        const std::string changed = Dat(c.changed);
        e.s.world.Write("gametext.dat", changed);
        c.write(e);
        EXPECT_EQ(e.File(), changed) << c.what;
        EXPECT_EQ(e.ed().EditorActive, 1) << c.what;
        EXPECT_EQ(e.ed().HotspotCount, 24) << c.what << ": still the editor screen";
        EXPECT_EQ(e.ed().CurrentModule, "ABCD") << c.what;
        EXPECT_EQ(e.ed().ModuleLines.RowText(2), "BEE") << c.what;
        EXPECT_EQ(e.ed().NewHeader + e.ed().NewLabel + e.ed().NewDescription, "") << c.what;
        // Once the module is back, the kept edit saves.
        e.s.world.Write("gametext.dat", Dat(world));
        e.Save();
        EXPECT_EQ(e.File(), Dat(Join({kBefore, {"ABCD**** LOGIN", "A", "BEE", "C", "****END"}, kAfter}))) << c.what;
    }
}

TEST(ChangeHeader, WritesTheNewHeaderAndTheBodyInMemory) {
    const Lines world = Join({kBefore, kAbcd, kAfter});
    struct Case {
        const char* what;
        std::string keys;
        std::string header;
    };
    const Case cases[] = {
        {"same label, new description", "ABCD\rnew words\r", "ABCD**** NEW WORDS"},
        {"own label in lower case, Tab confirms", "abcd\tx\t", "ABCD**** X"},
        // Both fields open holding what the header says, selected.
        {"Enter keeps the label", "\rnew\r", "ABCD**** NEW"},
        {"Enter keeps the description", "ZZ99\r\r", "ZZ99**** LOGIN"},
        {"Backspace empties the description", "\r\b\r", "ABCD**** "},
        {"asks again until a label is fit", "ab\r abc\rwxyz\rintr\rnew1\rd\r", "NEW1**** D"},
    };
    for (const Case& c : cases) {
        Editing e(world);
        e.Open("ABCD");
        e.Tool(2, kErase);  // unsaved: the header change writes it too
        e.EditLeavingLinks(c.keys);
        EXPECT_EQ(e.File(), Dat(Join({kBefore, {c.header, "A", "", "C", "****END"}, kAfter}))) << c.what;
        EXPECT_EQ(e.ed().ActionText, kServer) << c.what;
        EXPECT_EQ(e.ed().EditorActive, 0) << c.what;
        EXPECT_EQ(e.ed().CurrentModule, "ABCD") << c.what;
        EXPECT_EQ(e.ed().NewHeader + e.ed().NewLabel + e.ed().NewDescription, "") << c.what;
        // The module list shows the module under its new header.
        EXPECT_EQ(e.ed().ModuleEntries(2), c.header) << c.what;
    }
}

// Looking at a header costs nothing: Escape at either prompt, or Enter on
// both with nothing changed, leaves the file byte for byte and the unsaved
// body in memory; the editor stays, or (EDIT on the module list) the list.
TEST(ChangeHeader, GivenUpOrUnchangedWritesNothing) {
    // A hand-written header: lower case, no space after the stars.
    const Lines world = Join({kBefore, {"abcd****Login Page", "A", "B", "C", "****END"}, kAfter});
    struct Case {
        const char* what;
        std::string keys;
        const char* said;
    };
    const Case cases[] = {
        {"Escape at LABLE", "\x1b", "EDIT given up: nothing written"},
        {"Escape at LABLE after typing", "QQ\x1b", "EDIT given up: nothing written"},
        {"Escape at DESC", "\rtyped\x1b", "EDIT given up: nothing written"},
        {"Escape at DESC after a new label", "ZZ99\r\x1b", "EDIT given up: nothing written"},
        {"Enter twice", "\r\r", "header unchanged: nothing written"},
        {"Tab twice", "\t\t", "header unchanged: nothing written"},
    };
    for (bool fromList : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (fromList ? ", from the module list" : ", in the editor"));
            Editing e(world);
            if (fromList) {
                e.Click(100, 8 * 1 + 21);  // the server's module list
                e.Click(258, 5);           // EDIT there
                EXPECT_EQ(e.ed().MessageText, "") << "a question, not a kept result";
                e.Click(100, 8 * 2 + 21, c.keys);  // ABCD
            } else {
                e.Open("ABCD");
                e.Tool(2, kErase);
                e.Edit(c.keys);
            }
            EXPECT_EQ(e.File(), Dat(world));
            EXPECT_FALSE(e.ed().PendingRelink.open);
            EXPECT_EQ(e.ed().MessageText, c.said);
            EXPECT_EQ(e.ed().EditorActive, fromList ? 0 : 1);
            if (fromList) {
                EXPECT_EQ(e.ed().ModuleEntries(2), "abcd****Login Page");
            } else {
                EXPECT_EQ(e.ed().ModuleLines.RowText(2), "") << "the unsaved edit is kept";
            }
        }
    }
}

TEST(ChangeHeader, OnTheModuleListAsksWhichModuleFirst) {
    Editing e(Join({kBefore, kAbcd, kAfter}));
    e.Click(100, 8 * 1 + 21);
    e.Click(258, 5);
    EXPECT_TRUE(test::ShowsBox(e.ed(), test::CopyScreen(e.s.platform), 19, 180, 280, 8,
                               "click a module to change its header", 0, 15));
    e.Click(100, 8 * 2 + 21, "\rnew words\r");
    EXPECT_EQ(e.File(), Dat(Join({kBefore, {"ABCD**** NEW WORDS", "A", "B", "C", "****END"}, kAfter})));
    EXPECT_EQ(e.ed().EditorActive, 0) << "the list again, as after EDIT in the editor";
    // The question lasts one click: a module opened later opens only.
    e.Click(258, 5);
    e.Click(20, 186);  // the bar row, beside the buttons: nothing there
    e.Click(100, 8 * 2 + 21, "zz\r");
    EXPECT_EQ(e.ed().EditorActive, 1);
    EXPECT_EQ(e.ed().CurrentModule, "ABCD");
    EXPECT_EQ(e.File(), Dat(Join({kBefore, {"ABCD**** NEW WORDS", "A", "B", "C", "****END"}, kAfter})));
}

TEST(ChangeHeader, TheModuleOpensAgainByItsNewLabel) {
    Editing e(Join({kBefore, kAbcd, kAfter}));
    e.Click(100, 8 * 1 + 21);  // the server
    e.Click(100, 8 * 2 + 21);  // ABCD
    e.EditLeavingLinks("efgh\rrenamed\r");
    e.Click(100, 8 * 2 + 21);
    EXPECT_EQ(e.ed().CurrentModule, "EFGH");
    EXPECT_EQ(e.ed().ModuleLines.RowText(3), "C");
}

TEST(TypicalPath, ServerModuleLineTemplateSave) {
    Editing e(Join({kBefore, kAbcd, kAfter}));
    e.Click(100, 8 * 1 + 21);  // server row: its module list
    EXPECT_EQ(e.ed().CurrentServer, kServer);
    e.Click(100, 8 * 2 + 21);  // module row: the editor
    EXPECT_EQ(e.ed().CurrentModule, "ABCD");
    e.Click(100, 8 * 2 + 21);  // line row: selected
    e.Click(300, 184);          // ">": slot 1
    e.s.Snapshot("typical-palette");
    e.Click(150, 184, "\r");    // the template, confirmed
    EXPECT_EQ(e.ed().ModuleLines.RowText(2), "(GO):GOTO");
    e.Save();
    EXPECT_EQ(e.File(), Dat(Join({kBefore, {"ABCD**** LOGIN", "A", "(GO):GOTO", "C", "****END"}, kAfter})));
    e.s.Snapshot("typical-saved");
}

}  // namespace
}  // namespace bw
