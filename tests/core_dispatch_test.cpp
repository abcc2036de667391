// The dispatcher on the whole editor: each label reaches the action its test
// names (seen through that action's own effect), the tests run in order on
// ActionText as the previous action left it, and the restart rules hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/Find.h"
#include "editor/ModuleBody.h"
#include "app/EventLoop.h"
#include "editor/LineCommands.h"
#include "platform/Keyboard.h"
#include "support/World.h"

namespace bw {
namespace {

// One server holding one module, whose text fills editor rows 1 to 4: (GO):GOTO, SAVE, an empty
// row and HELLO. The cases below count on those row numbers, so an inserted or removed line moves
// what "ID: 1" to "ID: 5" select. Row 5 lies past the text and serves as the empty target for
// PASTE.
constexpr const char* kWorld =
    "\r\n#100.050.000.7 ALPHA BASE\r\nABCD**** FIRST MODULE\r\n(GO):GOTO\r\nSAVE\r\n\r\nHELLO\r\n****END\r\n"
    "#CLOSE#\r\n";
// Must equal the server line in kWorld character for character. It is compared with CurrentServer
// and is also the label clicked on both the directory row and the server bar.
constexpr const char* kAlpha = "#100.050.000.7 ALPHA BASE";

// The constructor already runs Start, so a test that has to change state before the first screen
// is drawn must use HeadlessWorld directly.
struct Editing : test::HeadlessWorld {
    Editing() : HeadlessWorld(kWorld) { Start(); }

    bool Shows(const std::string& label) const { return Find(label) != 0; }
    int Click(const std::string& label, const std::string& typed = "") { return ClickLabel(label, typed); }
    // A label that no screen shows here: one hotspot over the whole picture.
    int Press(const std::string& label) {
        // Replaces the registered hotspots, so the real labels of the screen cannot be hit until
        // it is drawn again. Edges do not count as hits, so the box starts at -5 and reaches 325
        // by 205: even a pointer at -1, the lowest position the loop computes, lies inside.
        ed.HotspotCount = 1;
        ed.HotX(1) = -5;
        ed.HotY(1) = -5;
        ed.HotW(1) = 330;
        ed.HotH(1) = 210;
        ed.HotAction(1) = label;
        platform.QueueClick(100, 100);
        return Run();
    }
    // Goes through the directory and the module list like a user, so CurrentServer, CurrentModule
    // and the row hotspots are set by the actions themselves. Works only while the directory is on
    // show.
    void OpenModule() {
        Click(kAlpha);
        Click("ABCD**** FIRST MODULE");
    }
};

// Table of one-click cases. Each has a preparation, the click under test and a check of what it
// left behind.
TEST(DispatchOnTheEditor, EachLabelRunsItsAction) {
    struct Case {
        const char* what;
        // May click as often as it likes: the tones are counted only after it has run.
        std::function<void(Editing&)> before;
        std::function<int(Editing&)> click;
        std::function<void(Editing&)> check;
    };
    // The returned function keeps the pointers and not copies of the text, so pass string literals
    // or constants that outlive the table.
    auto click = [](const char* label, const char* typed = "") {
        return [label, typed](Editing& e) { return e.Click(label, typed); };
    };
    // For labels the current screen does not offer; click needs the label to be registered.
    auto press = [](const char* label) { return [label](Editing& e) { return e.Press(label); }; };
    auto nothing = [](Editing&) {};
    const std::vector<Case> cases = {
        {"a directory row shows the server's modules and leaves the editor", [](Editing& e) { e.ed.EditorActive = 1; },
         click(kAlpha),
         [](Editing& e) {
             // The preparation set this to 1 by hand, so the 0 can only come from the action.
             EXPECT_EQ(e.ed.EditorActive, 0);
             EXPECT_EQ(e.ed.CurrentServer, kAlpha);
             EXPECT_TRUE(e.Shows("ABCD**** FIRST MODULE"));
         }},
        {"any label beginning with # is a module list", nothing, press("#NO SUCH SERVER"),
         [](Editing& e) {
             // The label is taken over as it stands, though no such server is in the file; the
             // list still comes up with its BACK.
             EXPECT_EQ(e.ed.CurrentServer, "#NO SUCH SERVER");
             EXPECT_TRUE(e.Shows("BACK"));
         }},
        {"BACK from the module list", [](Editing& e) { e.Click(kAlpha); }, click("BACK"),
         [](Editing& e) { EXPECT_TRUE(e.Shows("Server Directory")); }},
        {"a label beginning with BACK leaves the editor", [](Editing& e) { e.OpenModule(); }, press("BACKWARDS"),
         [](Editing& e) {
             // OpenModule left this at 1, so the longer label did run the BACK action, which
             // matches by its beginning.
             EXPECT_EQ(e.ed.EditorActive, 0);
             EXPECT_TRUE(e.Shows("Server Directory"));
         }},
        {"scrollUP", [](Editing& e) { e.ed.DirectoryScroll = 30; }, click("scrollUP"),
         [](Editing& e) { EXPECT_EQ(e.ed.DirectoryScroll, 20); }},
        {"ADD NEW SERVER shows the map", nothing, click("ADD NEW SERVER"),
         [](Editing& e) {
             EXPECT_TRUE(e.Shows("MAP"));
             EXPECT_TRUE(e.Shows("CANCLE"));
         }},
        {"CANCLE outside the editor goes back to the directory", [](Editing& e) { e.Click("ADD NEW SERVER"); },
         click("CANCLE"), [](Editing& e) { EXPECT_TRUE(e.Shows("Server Directory")); }},
        {"ADD NEW SUB MODULE asks for a label and adds the module",
         [](Editing& e) { e.Click(kAlpha); }, click("ADD NEW SUB MODULE", "wxyz\rNEW ONE\r"),
         [](Editing& e) {
             // Each "\r" ends one of two typed fields. The label "wxyz" is stored in capitals, and
             // "**** " joins it to the title.
             EXPECT_NE(e.world.Read("gametext.dat").find("WXYZ**** NEW ONE"), std::string::npos);
             EXPECT_TRUE(e.Shows("WXYZ**** NEW ONE")) << "the module list is shown again";
         }},
        {"a module header opens the editor on its label", [](Editing& e) { e.Click(kAlpha); },
         click("ABCD**** FIRST MODULE"),
         [](Editing& e) {
             EXPECT_EQ(e.ed.EditorActive, 1);
             EXPECT_EQ(e.ed.CurrentModule, "ABCD");
             EXPECT_EQ(e.ed.ModuleLines.RowText(1), "(GO):GOTO");
         }},
        {"a row of the editor selects its line", [](Editing& e) { e.OpenModule(); }, click("ID: 5"),
         [](Editing& e) {
             EXPECT_EQ(e.ed.CurrentLine, 5);
             EXPECT_TRUE(e.Shows("COPY"));
             EXPECT_EQ(e.ed.ActionText, "ID: 5") << "nothing after the selection changes the label";
         }},
        {"> steps the palette and the label becomes ID: the line, which no later test takes",
         [](Editing& e) {
             e.OpenModule();
             e.Click("ID: 2");
         },
         click(">"),
         [](Editing& e) {
             EXPECT_EQ(e.ed.PaletteIndex, 1);
             // The click itself stored ">", and the step then replaced it. The new text has no
             // blank after the colon, unlike the row label "ID: 2", so the exact comparison tells
             // the two apart.
             EXPECT_EQ(e.ed.ActionText, "ID:2");
             EXPECT_EQ(e.ed.CurrentLine, 2);
         }},
        {"ERASE LINE", [](Editing& e) {
             e.OpenModule();
             e.Click("ID: 1");
         },
         click("ERASE LINE"),
         [](Editing& e) {
             EXPECT_EQ(e.ed.ModuleLines.RowText(1), "");
             // 0 means that no line is selected; rows count from 1.
             EXPECT_EQ(e.ed.CurrentLine, 0);
         }},
        {"COPY then PASTE", [](Editing& e) {
             e.OpenModule();
             e.Click("ID: 1");
             e.Click("COPY");
             // The target is selected after COPY, so the copied text has to survive a change of
             // selection.
             e.Click("ID: 5");
         },
         click("PASTE"), [](Editing& e) { EXPECT_EQ(e.ed.ModuleLines.RowText(5), "(GO):GOTO"); }},
        {"CANCLE in the editor drops the selection and stays in the editor",
         [](Editing& e) {
             e.OpenModule();
             e.Click("ID: 3");
         },
         click("CANCLE"),
         [](Editing& e) {
             EXPECT_EQ(e.ed.CurrentLine, 0);
             EXPECT_EQ(e.ed.EditorActive, 1);
             // The same label outside the editor leads back to the directory; here the editor must
             // stay, which EditorActive above confirms.
             EXPECT_FALSE(e.Shows("MAP"));
         }},
        {"SAVE writes the module back",
         [](Editing& e) {
             e.OpenModule();
             e.Click("ID: 4");
             // Takes HELLO out of the editor's lines; its absence from the file afterwards shows
             // that the save wrote the edited text.
             e.Click("ERASE LINE");
         },
         click("SAVE"), [](Editing& e) { EXPECT_EQ(e.world.Read("gametext.dat").find("HELLO"), std::string::npos); }},
        // The palette bar shows the selected line's own text, which is data:
        // a line reading SAVE does not save (the other cases are in
        // PaletteBar below).
        {"a palette bar reading SAVE does not save",
         [](Editing& e) {
             e.OpenModule();
             // An unsaved change as a tell-tale: if the bar's text SAVE were run as a command,
             // CHANGED would turn up in gametext.dat.
             PutRowLine(e.ed, 4, "CHANGED");
             PutRowLine(e.ed, 2, "SAVE");
             e.Click("ID: 2");
         },
         click(kPaletteBarLabel),
         [](Editing& e) {
             EXPECT_EQ(e.world.Read("gametext.dat").find("CHANGED"), std::string::npos);
             // The edit is still pending in the editor, so its absence from the file is not due to
             // the change having been lost.
             EXPECT_EQ(e.ed.ModuleLines.RowText(4), "CHANGED");
         }},
        {"a palette bar reading (... opens the template edit",
         [](Editing& e) {
             e.OpenModule();
             e.Click("ID: 1");
         },
         click(kPaletteBarLabel, "X\r"), [](Editing& e) { EXPECT_EQ(e.ed.ModuleLines.RowText(1), "(GO):GOTOX"); }},
        {"an empty palette bar does nothing",
         [](Editing& e) {
             e.OpenModule();
             e.Click("ID: 3");
         },
         click(kPaletteBarLabel),
         [](Editing& e) {
             // The selection stays, unlike after ERASE LINE or CANCLE.
             EXPECT_EQ(e.ed.CurrentLine, 3);
             EXPECT_EQ(e.ed.ModuleLines.RowText(3), "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each case, so neither files nor editor state carry over and the cases
        // may be reordered.
        Editing e;
        c.before(e);
        // The preparation may have clicked already, so only the difference counts.
        size_t tonesBefore = e.platform.Tones().size();
        // -1 shows that the click did not end the program; QUIT gives 0.
        EXPECT_EQ(c.click(e), -1);
        EXPECT_EQ(e.platform.Tones().size(), tonesBefore + 1) << "one click, one tone";
        c.check(e);
    }
}

TEST(DispatchOnTheEditor, ScrollStopsAtItsLimits) {
    // Pages of ten down to 80, then one entry more, so that the last row
    // lists entry 100; back up the same stops.
    Editing e;
    std::vector<int> down, up;
    for (int i = 0; i < 10; ++i) {
        e.Click("scrollDN");
        down.push_back(e.ed.DirectoryScroll);
    }
    EXPECT_EQ(down, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 81, 81}));
    EXPECT_EQ(e.platform.Tones().size(), 10u) << "the tenth press only sounds the click";
    for (int i = 0; i < 10; ++i) {
        e.Click("scrollUP");
        up.push_back(e.ed.DirectoryScroll);
    }
    // From 81 the first step up is a single entry to 80, not ten to 71, so both directions share
    // the same stops. The last press at 0 changes nothing.
    EXPECT_EQ(up, (std::vector<int>{80, 70, 60, 50, 40, 30, 20, 10, 0, 0}));
}

TEST(DispatchOnTheEditor, ModuleWhoseLabelBeginsWithHashOpensAsAModule) {
    // Module creation takes any four characters, "#" first included; such a
    // module's row must not pass for a server's line.
    test::HeadlessWorld w("\r\n#100.050.000.7 ALPHA BASE\r\n#S12**** HASHED\r\nKEPT LINE\r\n****END\r\n#CLOSE#\r\n");
    w.Start();
    // Both lists put their first row in the same box, so the same click picks the server first and
    // then the module.
    w.ClickBox(18, 25, 280, 8);   // the server's row
    w.Run();
    w.ClickBox(18, 25, 280, 8);   // the module's row
    w.Run();
    EXPECT_EQ(w.ed.EditorActive, 1);
    EXPECT_EQ(w.ed.CurrentModule, "#S12");
    // Had the second click been taken for a server's line, this would now hold the module's header
    // and the editor would not be open.
    EXPECT_EQ(w.ed.CurrentServer, "#100.050.000.7 ALPHA BASE");
    EXPECT_EQ(w.ed.ModuleLines.RowText(1), "KEPT LINE");
}

TEST(DispatchOnTheEditor, TakenLocationShowsTheMapAgainWithoutAnotherClick) {
    Editing e;
    e.Click("ADD NEW SERVER");
    const std::string before = e.world.Read("gametext.dat");
    // Copied before the map click, while neither marker nor error is on the screen, to compare
    // with the redrawn picture.
    const std::vector<uint8_t> creationScreen(e.platform.Screen(), e.platform.Screen() + kScreenWidth * kScreenHeight);
    // Map x = MouseX - 11: column 100 is ALPHA BASE's.
    e.platform.QueueClick(111, 90);
    e.platform.QueueText("DUPLICATE\r");
    EXPECT_EQ(e.Run(), -1);
    // One tone for ADD NEW SERVER and one for the map. The label set back to ADD NEW SERVER brings
    // the screen up again without a third.
    EXPECT_EQ(e.platform.Tones().size(), 2u);
    EXPECT_EQ(e.ed.ActionText, "ADD NEW SERVER");
    EXPECT_TRUE(e.Shows("MAP"));
    EXPECT_TRUE(std::equal(creationScreen.begin(), creationScreen.end(), e.platform.Screen()))
        << "the creation screen is drawn anew over the marker and the error";
    EXPECT_EQ(e.world.Read("gametext.dat"), before);

    // A free column creates the server; the empty label runs nothing more.
    e.platform.QueueClick(60, 90);
    e.platform.QueueText("FREE\r");
    EXPECT_EQ(e.Run(), -1);
    EXPECT_EQ(e.ed.ActionText, "");
    EXPECT_TRUE(e.Shows("Server Directory"));
    // Column 60 - 11 = 49 and row 90 - 25 = 65, each padded to three digits. The part after the
    // last dot is left unchecked.
    EXPECT_NE(e.world.Read("gametext.dat").find("#049.065.000."), std::string::npos);
}

TEST(DispatchOnTheEditor, PreviewRunsTheOuterLoopHeadAgain) {
    Editing e;
    e.OpenModule();
    e.Click("ID: 1");
    e.Click("COPY ALL");
    e.Click(kAlpha);  // the server bar: back to the module list
    e.Click("BACK");
    e.Click("scrollDN");
    e.Click("scrollDN");
    ASSERT_EQ(e.ed.DirectoryScroll, 20);
    // This and the next two values are spoiled on purpose, so the checks after the preview can
    // tell a fresh setup from values merely left alone.
    e.ed.TemplateList(0) = "LEFT OVER";
    e.ed.BoxEdgeColor = 3;
    e.ed.GameTextFileName = "other.dat";

    // Runs while the player command is being executed, the only moment at which the hidden pointer
    // can be seen; by the time Click returns it shows again.
    e.platform.SetCommandHook([&](const std::string&) { EXPECT_FALSE(e.platform.PointerVisible()); });
    EXPECT_EQ(e.Click("preview"), -1);
    EXPECT_EQ(e.platform.CommandsRun(), std::vector<std::string>{"ironveil.exe"});
    EXPECT_EQ(e.ed.TemplateList(0), "(CLEAR)");
    EXPECT_EQ(e.ed.TemplateList(37), "(CLEAR)");
    EXPECT_EQ(e.ed.BoxEdgeColor, 120);
    EXPECT_EQ(e.ed.BoxOutlineColor, 120);
    EXPECT_EQ(e.ed.GameTextFileName, "gametext.dat");
    EXPECT_EQ(e.ed.DirectoryScroll, 20) << "the directory comes back on the same page";
    // Clipboard lines count from 0, so this is editor row 1.
    EXPECT_EQ(e.ed.ClipboardLines.lines.at(0), "(GO):GOTO") << "the clipboard is kept";
    EXPECT_TRUE(e.Shows("Server Directory"));
    EXPECT_TRUE(e.platform.PointerVisible()) << "the event loop polls again";
}

TEST(DispatchOnTheEditor, QuitEndsTheRunWithStatusZero) {
    Editing e;
    e.OpenModule();
    EXPECT_EQ(e.Click("QUIT"), 0);
}

TEST(DispatchOnTheEditor, BoxColoursAreSetBeforeTheDirectoryIsDrawn) {
    // Whatever the colours held before, the first directory is drawn with 120.
    std::vector<std::vector<uint8_t>> screens;
    // 120 is the expected colour and gives the reference picture; 4 stands for any other value.
    for (int earlier : {120, 4}) {
        // Not Editing, whose constructor would draw the directory before the colours could be
        // changed.
        test::HeadlessWorld s(kWorld);
        s.ed.BoxEdgeColor = earlier;
        s.ed.BoxOutlineColor = earlier;
        s.Start();
        EXPECT_EQ(s.ed.BoxEdgeColor, 120);
        EXPECT_EQ(s.ed.BoxOutlineColor, 120);
        screens.emplace_back(s.platform.Screen(), s.platform.Screen() + kScreenWidth * kScreenHeight);
    }
    // The colour checks alone would pass if the reset came after the drawing. Equal pictures prove
    // that it came first.
    EXPECT_TRUE(screens[0] == screens[1]);
}

// Ctrl+Z (undo of the last write) and F8 (the problems list) act on the
// directory, the module list and (F8) the find results; not while DEL's
// question stands over the list, where only its answer is taken, nor on the
// map of a new server. EDIT's question leaves the list as it is.
TEST(DispatchOnTheEditor, TheKeysActOnTheScreenOnShow) {
    struct Case {
        const char* screen;
        std::function<void(Editing&)> bring;  // from the module list, after a SAVE
        // Whether Ctrl+Z takes back the write, and whether F8 opens the problems list, on that
        // screen.
        bool undoes, checks;
    };
    const Case cases[] = {
        {"directory", [](Editing& e) { e.Click("BACK"); }, true, true},
        {"module list", [](Editing&) {}, true, true},
        {"DEL's question which", [](Editing& e) { e.Click("DEL"); }, false, false},
        {"DEL's question to confirm",
         [](Editing& e) {
             e.Click("DEL");
             e.Click("DEL:01");
         },
         false, false},
        {"the list after DEL's question was given up",
         [](Editing& e) {
             e.Click("DEL");
             e.Click("DEL:GIVE UP");
         },
         true, true},
        {"EDIT's question which", [](Editing& e) { e.Click("EDIT2"); }, true, true},
        {"map of a new server",
         [](Editing& e) {
             e.Click("BACK");
             e.Click("ADD NEW SERVER");
         },
         false, false},
        {"find results",
         [](Editing& e) {
             e.platform.QueueKey(CtrlKeyBytes('F', false));
             e.platform.QueueText("HELLO\r");
             e.Run();
             // A failed ASSERT leaves only this lambda, not the test, so the key is still sent
             // afterwards.
             ASSERT_EQ(e.ed.Screen.kind, ScreenKind::FindResults);
         },
         false, true},
    };
    for (const Case& c : cases) {
        for (const bool undo : {true, false}) {
            SCOPED_TRACE(std::string(c.screen) + (undo ? ", Ctrl+Z" : ", F8"));
            Editing e;
            e.OpenModule();
            e.ed.ModuleLines.SetLine(3, "CHANGED");
            // The write that Ctrl+Z is to take back.
            e.Click("SAVE");
            e.Click(kAlpha);  // the server bar: back to the module list
            const std::string saved = e.world.Read("gametext.dat");
            // If the save had changed nothing, an undone and a refused Ctrl+Z would look the same.
            ASSERT_NE(saved, kWorld);
            c.bring(e);
            // Taken after bring, so a refused F8 is measured against the screen under test and not
            // the module list.
            const ScreenKind before = e.ed.Screen.kind;
            // The scan codes of the function keys follow one another, so F1 + 7 is F8.
            e.platform.QueueKey(undo ? CtrlKeyBytes('Z', false) : ExtendedKeyBytes(scan::kF1 + 7));
            e.Run();
            if (undo) {
                // An undo restores the whole file byte for byte; a refused one leaves the saved
                // text.
                EXPECT_EQ(e.world.Read("gametext.dat"), c.undoes ? std::string(kWorld) : saved);
            } else {
                // The screen kind cannot decide this alone, since the find results have the same
                // kind before the key. The pointer is tested first because it may be null where no
                // list was opened.
                EXPECT_EQ(e.ed.Find && e.ed.Find->problems, c.checks);
                EXPECT_EQ(e.ed.Screen.kind, c.checks ? ScreenKind::FindResults : before);
            }
        }
    }
}

}  // namespace
}  // namespace bw
