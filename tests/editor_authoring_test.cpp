// What keeps an author's work and tells the author what happened: results
// that stay in the message bar, the guard on unsaved changes, write failures
// that leave the editor running, prompts that can be left, DELETE BLANK
// LINE, the mouse wheel, the backups and a player that cannot run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/LineCommands.h"
#include "editor/ModuleBody.h"
#include "app/EventLoop.h"
#include "platform/Fatal.h"
#include "support/FaultyFiles.h"
#include "support/Screens.h"
#include "support/World.h"

namespace bw {
namespace {

using test::FaultyFiles;

constexpr const char* kServer = "#100.050.000.7 ALPHA BASE";
// Rows of the first module count from 1: row 1 is (GO):GOTO, row 2 HELLO, row 3 empty, row 4 WORLD
// and row 5 the end marker. The tests below rely on these numbers, and on the CRLF ends when they
// compare the file byte for byte, so a change here shifts their expectations.
constexpr const char* kWorld =
    "\r\n#100.050.000.7 ALPHA BASE\r\nABCD**** FIRST MODULE\r\n(GO):GOTO\r\nHELLO\r\n\r\nWORLD\r\n****END\r\n"
    "EFGH**** SECOND\r\n(STOP)\r\n****END\r\n#CLOSE#\r\n";

// Clicks by label on whatever screen is shown.
struct Authoring : test::HeadlessWorld {
    // Start() runs in the constructor, so a new Authoring already shows the server directory.
    // Tests that loop over cases build one for each pass to begin from an untouched world.
    explicit Authoring(const std::string& gametext = kWorld) : HeadlessWorld(gametext) { Start(); }

    // Puts the click in the queue without running the editor, so that a test can add more input,
    // such as a window close, to the same run. Click below is the form that runs it and hands back
    // the result, -1 while the editor still waits.
    void Queue(const std::string& label, const std::string& typed = "") { QueueLabel(label, typed); }
    int Click(const std::string& label, const std::string& typed = "") { return ClickLabel(label, typed); }
    // Works from the server directory only, since it clicks the server's bar first and then the
    // module in the list that opens.
    void Open(const std::string& header = "ABCD**** FIRST MODULE") {
        Click(kServer);
        Click(header);
    }
    // Selects row `row` and runs one tool-strip command on it.
    int Tool(int row, const std::string& command, const std::string& typed = "") {
        // The row has to be clicked first: that selects it and brings up the tool strip holding
        // the command labels. For the same reason a test that wants the strip gone clicks CANCLE.
        Click("ID: " + std::to_string(row));
        return Click(command, typed);
    }
    // Looks for a message drawn in colour 15 on 0. The bar sits at y 180 on the editor screen, but
    // callers pass 189 for the directory and the module list. lastX cuts the comparison short
    // where something else is drawn over the right part, as at the label prompt, which starts at x
    // 116.
    bool InBar(const std::string& text, int y = 180, int lastX = kScreenWidth) const {
        return test::ShowsBox(ed, test::CopyScreen(platform), 19, y, 280, 8, text, 0, 15, lastX);
    }
    // Reads one pixel of the SAVE button as a palette index: 14 while the body has unsaved
    // changes, 10 otherwise.
    int SaveButtonColour() const { return platform.Pixel(272, 3); }
};

TEST(KeptMessages, AResultStaysOnTheNextScreenUntilTheNextClick) {
    Authoring a;
    a.Open();
    a.Tool(3, "ERASE LINE");
    a.Click("SAVE");
    EXPECT_TRUE(a.InBar("changes has been saved")) << "drawn again on the redrawn editor";
    // Two clicks are needed here: the first takes the message away but puts up the tool strip, and
    // CANCLE brings the editor screen back, so the missing text is not merely hidden by the strip.
    a.Click("ID: 1");
    a.Click("CANCLE");
    EXPECT_EQ(a.ed.MessageText, "");
    EXPECT_FALSE(a.InBar("changes has been saved")) << "the next click took it away";

    // Module creation: on the module list, below its buttons, which stay.
    a.Click(kServer);
    a.Click("ADD NEW SUB MODULE", "wxyz\rthird\r");
    EXPECT_TRUE(a.InBar("wxyz**** third sub has been added", 189));
    EXPECT_NE(a.Find("ADD NEW SUB MODULE"), 0);
    EXPECT_TRUE(test::ShowsBox(a.ed, test::CopyScreen(a.platform), 19, 180, 95, 8, "ADD NEW SUB MODULE", 2, 10));

    // EDIT: on the module list it returns to.
    a.Click("WXYZ**** THIRD");
    a.Click("EDIT", "wxy2\rrenamed\r");
    EXPECT_TRUE(a.InBar("wxy2**** renamed sub has been changed", 189));
}

TEST(StructureInABody, ALineThatWouldReadAsFileStructureIsRefused) {
    struct Way {
        const char* what;
        std::function<void(Authoring&, const std::string&)> put;  // puts the text into row 2
    };
    // The field opens with the row's present text in it, so typing alone would add to that text.
    // Sixty backspaces are far more than HELLO needs, and the surplus does nothing.
    const std::string wipe(60, '\b');
    const Way ways[] = {
        {"typed", [&](Authoring& a, const std::string& t) { a.Tool(2, "MANUAL LINE EDIT", wipe + t + "\r"); }},
        {"from a template",
         [&](Authoring& a, const std::string& t) {
             a.Click("ID: 2");
             a.Click(">");
             a.Click(kPaletteBarLabel, wipe + t + "\r");
         }},
        {"pasted",
         [](Authoring& a, const std::string& t) {
             a.ed.ClipboardLine = t;
             a.Tool(2, "PASTE");
         }},
        {"in a pasted body",
         [](Authoring& a, const std::string& t) {
             // The text under test stands between two acceptable lines. Comparing the whole body
             // afterwards therefore also shows that a refused paste leaves none of the three
             // behind.
             a.ed.ClipboardLines = {{"A LINE", t, "ANOTHER"}, kEndMarker};
             a.Tool(2, "PASTE ALL");
         }},
    };
    struct Text {
        const char* text;
        const char* refusal;  // nullptr: taken
    };
    const Text texts[] = {
        {"#1.2.3 SEE ALSO", "a module line cannot read as a server line"},
        {"#close#", "a module line cannot read as #CLOSE#"},
        {"  #CLOSE#", "a module line cannot read as #CLOSE#"},
        {"ZZ99**** PHANTOM", "a module line cannot read as a module header"},
        // Anything that reads as the end marker but is not the marker itself
        // would end the body there and drop every line below it.
        {"****ENDX", "a module line cannot read as ****END"},
        {"  ****END", "a module line cannot read as ****END"},
        {"****END of the tour", "a module line cannot read as ****END"},
        {"#CLOSE# NOW", nullptr},
        {"(GO):ZZ99", nullptr},
        {"***END", nullptr},
    };
    // Four ways times ten texts gives forty runs, each on its own world, so a body changed by an
    // accepted text cannot reach the next run.
    for (const Way& way : ways) {
        for (const Text& t : texts) {
            SCOPED_TRACE(std::string(way.what) + ": " + t.text);
            Authoring a;
            a.Open();
            const BodyLines before = a.ed.ModuleLines.Value();
            way.put(a, t.text);
            if (!t.refusal) {
                // Only a difference is checked for accepted texts, because the ways leave
                // different bodies: one line is replaced in three of them, while PASTE ALL brings
                // in several.
                EXPECT_NE(a.ed.ModuleLines.Value(), before);
                continue;
            }
            EXPECT_EQ(a.ed.ModuleLines.Value(), before) << "the line keeps its old text";
            EXPECT_TRUE(a.InBar(t.refusal));
            // Fifty-six characters is the limit this test sets for a refusal, so that it fits the
            // message bar; a longer wording has to be shortened, not the limit raised.
            EXPECT_LE(std::string(t.refusal).size(), 56u);
            // Saving after the refusal has to give back the starting file exactly, which shows
            // that the refused text is not waiting anywhere in the editor to be written later.
            a.Click("SAVE");
            EXPECT_EQ(a.GameText(), kWorld);
        }
    }
    // An end marker keeps its meaning: it ends the body where it is put.
    Authoring a;
    a.Open();
    a.Tool(2, "MANUAL LINE EDIT", wipe + "****END\r");
    // LineCount leaves the marker out. Of (GO):GOTO, HELLO, an empty line and WORLD only the first
    // remains, because the marker now stands in row 2 and the three rows from there on are gone.
    EXPECT_EQ(a.ed.ModuleLines.LineCount(), 1);
    EXPECT_EQ(a.ed.ModuleLines.RowText(2), "****END");
}

// The end row's field opens empty: typing there adds a line above the end,
// never text after the marker; left empty or escaped, it changes nothing.
TEST(StructureInABody, TheEndRowsFieldOpensEmpty) {
    // Typed letters are stored in capitals, hence MORE TEXT. The last two cases are an empty Enter
    // and an Escape after a letter, and both have to leave the body equal to the copy taken
    // before.
    struct Case {
        const char* typed;
        const char* added;  // nullptr: the body stays as it was
    } cases[] = {{"X\r", "X"}, {"more text\r", "MORE TEXT"}, {"\r", nullptr}, {"X\x1b", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Authoring a;
        a.Open();
        const BodyLines before = a.ed.ModuleLines.Value();
        // The marker's row follows the last line: four lines in the first module make it row 5.
        // The assertion below stops the test if that does not hold, since the typing would
        // otherwise go to some other row.
        const int end = a.ed.ModuleLines.LineCount() + 1;
        ASSERT_EQ(a.ed.ModuleLines.KindOfRow(end), RowKind::EndMarker);
        // No backspaces go ahead of the text here. If the field held the marker, typing X would
        // give ****ENDX, which is refused, and the case would fail.
        a.Tool(end, "MANUAL LINE EDIT", c.typed);
        if (!c.added) {
            EXPECT_EQ(a.ed.ModuleLines.Value(), before);
            continue;
        }
        BodyLines want = before;
        want.lines.push_back(c.added);
        EXPECT_EQ(a.ed.ModuleLines.Value(), want);
        a.Click("SAVE");
        EXPECT_NE(a.GameText().find(std::string(c.added) + "\r\n****END\r\n"), std::string::npos) << a.GameText();
    }
}

TEST(FailedReads, AnActionThatCannotReadTheWorldSaysSoAndKeepsTheWork) {
    struct Break {
        const char* what;
        std::function<void(const std::string& folder)> make;
        const char* said;
    };
    // Each way keeps the real file under the name "away", so the test can put it back afterwards.
    // The FIFO matters because opening one for reading normally waits for a writer: the editor has
    // to look at the kind of file first, or this case would hang instead of failing.
    const Break breaks[] = {
        {"moved away", [](const std::string& f) { std::rename((f + "/gametext.dat").c_str(), (f + "/away").c_str()); },
         "File not found: gametext.dat"},
        {"a folder in its place",
         [](const std::string& f) {
             std::rename((f + "/gametext.dat").c_str(), (f + "/away").c_str());
             ::mkdir((f + "/gametext.dat").c_str(), 0755);
         },
         "File not found: gametext.dat"},
        {"a FIFO in its place",
         [](const std::string& f) {
             std::rename((f + "/gametext.dat").c_str(), (f + "/away").c_str());
             ::mkfifo((f + "/gametext.dat").c_str(), 0644);
         },
         "Not a regular file: gametext.dat"},
    };
    struct Action {
        const char* what;
        std::function<void(Authoring&)> before;  // on the intact world
        std::function<int(Authoring&)> act;      // on the broken one
        bool inEditor;                           // where the author stays
    };
    // The first part of each action runs while the world can still be read, so only the read made
    // by the action itself meets the broken file. Erasing row 2 in the first action gives the test
    // unsaved work to look for afterwards.
    const Action actions[] = {
        {"EDIT's label check",
         [](Authoring& a) {
             a.Open();
             a.Tool(2, "ERASE LINE");
         },
         [](Authoring& a) { return a.Click("EDIT", "QR77\rNEW NAME\r"); }, true},
        {"opening a module", [](Authoring& a) { a.Click(kServer); },
         [](Authoring& a) { return a.Click("ABCD**** FIRST MODULE"); }, false},
        {"opening a module list", [](Authoring&) {}, [](Authoring& a) { return a.Click(kServer); }, false},
        {"module creation", [](Authoring& a) { a.Click(kServer); },
         [](Authoring& a) { return a.Click("ADD NEW SUB MODULE", "WXYZ\rTHIRD\r"); }, false},
    };
    for (const Break& b : breaks) {
        for (const Action& action : actions) {
            SCOPED_TRACE(std::string(action.what) + ", gametext.dat " + b.what);
            Authoring a;
            action.before(a);
            b.make(a.world.Folder());
            // The result -1 means the editor is still waiting for input. A fatal error or an
            // ending would give an exit status instead.
            EXPECT_EQ(action.act(a), -1) << "the editor goes on";
            EXPECT_EQ(a.ed.MessageText, b.said);
            EXPECT_EQ(a.ed.EditorActive, action.inEditor ? 1 : 0);
            if (action.inEditor) {
                EXPECT_EQ(a.ed.CurrentModule, "ABCD");
                EXPECT_EQ(a.ed.ModuleLines.RowText(2), "") << "the edit is kept";
                EXPECT_TRUE(a.InBar(b.said));
            } else {
                // Actions that begin on the module list also end here: when the world cannot be
                // read the author is put back on the server directory, whose entries are still
                // those read earlier.
                EXPECT_NE(a.Find("Server Directory"), 0);
                EXPECT_EQ(a.ed.ServerEntries(1), kServer) << "listed as before";
            }
            // The world back in place: the work goes on where it stood.
            std::filesystem::remove(a.world.Folder() + "/gametext.dat");
            // The remove before this clears the folder or the FIFO, and does nothing when the file
            // was only moved away. It has to come first, because a file cannot be renamed over a
            // folder.
            std::rename((a.world.Folder() + "/away").c_str(), (a.world.Folder() + "/gametext.dat").c_str());
            EXPECT_EQ(a.GameText(), kWorld);
            if (action.inEditor) {
                a.Click("SAVE");
                EXPECT_EQ(a.GameText().find("HELLO"), std::string::npos) << "the kept edit is saved";
            }
        }
    }
}

TEST(KeptMessages, APlayerThatCannotRunIsSaidSoOnTheDirectory) {
    Authoring a;
    // Makes the test platform report this problem when the editor asks it to run the player. The
    // same words then have to reach the message bar unchanged.
    a.platform.SetCommandProblem("ironveil.exe not found (see BRASSWHIRL_PLAYER)");
    EXPECT_EQ(a.Click("preview"), -1) << "the editor goes on";
    EXPECT_NE(a.Find("Server Directory"), 0);
    EXPECT_TRUE(a.InBar("ironveil.exe not found (see BRASSWHIRL_PLAYER)", 189));
}

// Each way out of a module, driven from the editor screen: the run's result
// (-1 while the editor still waits, else the exit status).
struct WayOut {
    const char* what;
    std::function<int(Authoring&)> take;
    // Decides how success is recognised in Left: an exit status of 0 if true, the module list on
    // screen if false.
    bool ends;  // the program ends when it goes ahead
};

const std::vector<WayOut>& WaysOut() {
    // The list is built once and shared by the tests that loop over it. Its functions hold no
    // state and get the world as an argument, so one test cannot affect another through them.
    static const std::vector<WayOut> ways = {
        {"the server bar", [](Authoring& a) { return a.Click(kServer); }, false},
        {"QUIT", [](Authoring& a) { return a.Click("QUIT"); }, true},
        {"QUIT from the tool strip",
         [](Authoring& a) {
             // After a warning the strip is still up: only QUIT is clicked again.
             if (a.Find("ID: 1") != 0) a.Click("ID: 1");
             return a.Click("QUIT");
         },
         true},
        {"closing the window",
         [](Authoring& a) {
             a.platform.QueueClose();
             return a.Run();
         },
         true},
    };
    return ways;
}

// The status is ignored for the server bar, since the editor goes on running there; the closed
// module and the module list's button are the evidence instead.
bool Left(Authoring& a, const WayOut& way, int status) {
    return way.ends ? status == 0 : (a.ed.EditorActive == 0 && a.Find("ADD NEW SUB MODULE") != 0);
}

TEST(UnsavedChanges, EveryWayOutWarnsOnceThenGoesAhead) {
    for (const WayOut& way : WaysOut()) {
        SCOPED_TRACE(way.what);
        Authoring a;
        a.Open();
        // Kept to show at the end that going ahead after the warning throws the change away and
        // does not save it quietly.
        const std::string file = a.GameText();
        a.Tool(2, "ERASE LINE");
        EXPECT_EQ(a.SaveButtonColour(), 14) << "SAVE shows the unsaved change";
        // Hotspots 2 and 3 both belong to the SAVE button. Redrawing it in the other colour must
        // not change what either of them answers, because clicks are found by that text.
        EXPECT_EQ(a.ed.HotAction(2), "SAVE") << "and still answers as SAVE";
        EXPECT_EQ(a.ed.HotAction(3), "SAVE");

        EXPECT_EQ(way.take(a), -1) << "the first try does not end the program";
        EXPECT_TRUE(a.InBar(kUnsavedWarning));
        EXPECT_EQ(a.ed.EditorActive, 1);
        EXPECT_EQ(a.ed.CurrentModule, "ABCD");
        EXPECT_EQ(a.ed.ModuleLines.RowText(2), "");

        // The same way again at once goes ahead; nothing was written.
        int status = way.take(a);
        EXPECT_TRUE(Left(a, way, status)) << status;
        EXPECT_EQ(a.GameText(), file);
    }
}

TEST(UnsavedChanges, AnotherClickBetweenAsksAgain) {
    Authoring a;
    a.Open();
    a.Tool(2, "ERASE LINE");
    a.Click("QUIT");
    // Selecting a row and leaving it again is enough to cancel the earlier warning, even though
    // the body is unchanged by it. The next QUIT warns anew, and only a QUIT straight after that
    // ends the program with 0.
    a.Click("ID: 5");
    a.Click("CANCLE");
    EXPECT_EQ(a.Click("QUIT"), -1) << "warned again, not ended";
    EXPECT_TRUE(a.InBar(kUnsavedWarning));
    EXPECT_EQ(a.Click("QUIT"), 0);
}

TEST(UnsavedChanges, WithNothingUnsavedEveryWayOutGoesAtOnce) {
    for (const WayOut& way : WaysOut()) {
        SCOPED_TRACE(way.what);
        Authoring a;
        a.Open();
        // A change undone, and one saved, leave nothing unsaved.
        a.Click("ID: 1");
        // Row 1 is copied and pasted onto itself, so an edit takes place but the text stays the
        // same. That must not count as unsaved: the button stays at 10 and every way out works on
        // the first try.
        a.Click("COPY");
        a.Tool(1, "PASTE");
        EXPECT_EQ(a.SaveButtonColour(), 10);
        int status = way.take(a);
        EXPECT_TRUE(Left(a, way, status)) << status;
    }
    Authoring a;
    a.Open();
    a.Tool(2, "ERASE LINE");
    a.Click("SAVE");
    EXPECT_EQ(a.SaveButtonColour(), 10) << "saved: the button is as it was";
    a.Click(kServer);
    EXPECT_EQ(a.ed.EditorActive, 0);
}

TEST(UnsavedChanges, ClosingTheWindowInATextFieldKeepsTheModule) {
    Authoring a;
    a.Open();
    a.Tool(2, "ERASE LINE");
    a.Click("ID: 4");
    // Queued, not clicked, so that the label, the typed text and the close all arrive in one run
    // and the close finds the field still open.
    a.Queue("MANUAL LINE EDIT");
    a.platform.QueueText("HALF TYPED");
    a.platform.QueueClose();
    EXPECT_EQ(a.Run(), -1);
    EXPECT_EQ(a.ed.EditorActive, 1);
    EXPECT_EQ(a.ed.ModuleLines.RowText(2), "");
    EXPECT_EQ(a.ed.ModuleLines.RowText(4), "WORLD") << "the field was closed, not confirmed";
    EXPECT_NE(a.Find("ID: 19"), 0) << "back on the editor screen";
    EXPECT_TRUE(a.InBar(kUnsavedWarning));
    // The warning given from inside the field counts as the first try, so a second close right
    // away ends the program without asking again.
    a.platform.QueueClose();
    EXPECT_EQ(a.Run(), 0);
}

TEST(UnsavedChanges, ClosingTheWindowOnATypedLineNotYetEnteredAsksFirst) {
    // Nothing unsaved in the body: only the line in the field is new work.
    Authoring a;
    a.Open();
    a.Click("ID: 4");
    a.Queue("MANUAL LINE EDIT");
    a.platform.QueueText("HALF TYPED");
    a.platform.QueueClose();
    // The body still equals the saved file at this moment, so a check of the body alone would let
    // the program end and lose the typed line.
    EXPECT_EQ(a.Run(), -1) << "the close asked first";
    EXPECT_EQ(a.ed.EditorActive, 1);
    EXPECT_TRUE(a.InBar(kUnsavedWarning));
    a.platform.QueueClose();
    EXPECT_EQ(a.Run(), 0);
}

TEST(UnsavedChanges, TheClipboardStillCarriesLinesBetweenModules) {
    Authoring a;
    a.Open();
    // COPY and COPY ALL fill separate clipboards. The single line copied here has to survive both
    // the COPY ALL that follows and the change of module, as the first paste below shows.
    a.Tool(1, "COPY");
    a.Click("ID: 2");
    a.Click("COPY ALL");
    a.Click(kServer);  // nothing changed: leaves at once
    a.Click("EFGH**** SECOND");
    a.Tool(1, "PASTE");
    EXPECT_EQ(a.ed.ModuleLines.RowText(1), "(GO):GOTO");
    a.Click("ID: 1");
    a.Click("PASTE ALL");
    // The second module had its end marker in row 2, and HELLO occurs only in the first module, so
    // this line can only have come from the whole-body clipboard.
    EXPECT_EQ(a.ed.ModuleLines.RowText(2), "HELLO");
}

TEST(WriteFailures, EachWritePointKeepsTheEditorAndTheFilesWhole) {
    struct Case {
        const char* what;
        std::function<void(Authoring&)> before;  // up to the write
        std::function<void(Authoring&)> write;
        std::function<void(Authoring&)> check;  // after the failure
    };
    // Each write is kept apart from its preparation because it runs twice: once with the failure
    // and once after it is lifted. The screen left by the failure therefore has to allow the same
    // clicks again.
    const Case cases[] = {
        {"SAVE", [](Authoring& a) { a.Open(); a.Tool(2, "ERASE LINE"); }, [](Authoring& a) { a.Click("SAVE"); },
         [](Authoring& a) {
             EXPECT_EQ(a.ed.EditorActive, 1);
             EXPECT_EQ(a.ed.ModuleLines.RowText(2), "");
             EXPECT_EQ(a.SaveButtonColour(), 14) << "still unsaved";
             EXPECT_TRUE(a.InBar(a.ed.MessageText));
         }},
        {"EDIT", [](Authoring& a) { a.Open(); a.Tool(2, "ERASE LINE"); },
         [](Authoring& a) { a.Click("EDIT", "ZZ99\rNEW\r"); },
         [](Authoring& a) {
             EXPECT_EQ(a.ed.EditorActive, 1) << "the module stays open";
             EXPECT_EQ(a.ed.CurrentModule, "ABCD");
             EXPECT_EQ(a.ed.ModuleLines.RowText(2), "");
             EXPECT_TRUE(a.InBar(a.ed.MessageText));
         }},
        {"module creation", [](Authoring& a) { a.Click(kServer); },
         [](Authoring& a) { a.Click("ADD NEW SUB MODULE", "wxyz\rthird\r"); },
         [](Authoring& a) {
             EXPECT_NE(a.Find("ABCD**** FIRST MODULE"), 0) << "the module list again";
             EXPECT_EQ(a.Find("WXYZ**** THIRD"), 0);
             EXPECT_TRUE(a.InBar(a.ed.MessageText, 189));
         }},
        {"server creation", [](Authoring& a) { a.Click("ADD NEW SERVER"); },
         [](Authoring& a) {
             a.platform.QueueClick(60, 90);
             a.platform.QueueText("FREE\r");
             a.Run();
         },
         [](Authoring& a) {
             // The bar is compared only up to x 268 on this screen. The empty second entry shows
             // that the new server was not added to the directory in memory ahead of the failed
             // write.
             EXPECT_NE(a.Find("MAP"), 0) << "the map stays";
             EXPECT_EQ(a.ed.ServerEntries(2), "");
             EXPECT_TRUE(a.InBar(a.ed.MessageText, 180, 268));
         }},
    };
    for (const Case& c : cases) {
        for (FaultyFiles::Op op : {FaultyFiles::kWrite, FaultyFiles::kClose, FaultyFiles::kSync, FaultyFiles::kRename,
                                   FaultyFiles::kBackup}) {
            SCOPED_TRACE(std::string(c.what) + ", failing " + test::OpName(op));
            Authoring a;
            // Gives the company list known contents beforehand, so that a failed server creation
            // can be seen to leave both files as they were, not just the world.
            a.world.Write("company.dat", "OLD LIST\r\n");
            c.before(a);
            const std::string file = a.GameText();
            FaultyFiles faulty;
            // Makes the first call of this kind fail. The test goes on steering the same object
            // after handing it to the platform, and the 0 further down switches the failure off
            // again.
            faulty.FailAt(op, 1);
            a.platform.SetFiles(faulty);
            c.write(a);
            // Not every write point uses every operation. If the chosen one was never called,
            // nothing failed and the write went through, so the checks for a failure would be
            // wrong here.
            if (!faulty.Failed()) continue;  // this write point has no such call
            EXPECT_EQ(a.GameText(), file);
            EXPECT_EQ(a.world.Read("company.dat"), "OLD LIST\r\n");
            // A search backwards that may only match at position 0 is a test for the beginning of
            // the message.
            EXPECT_EQ(a.ed.MessageText.rfind("Disk full: ", 0), 0u) << a.ed.MessageText;
            EXPECT_NE(a.ed.MessageText.find(".dat"), std::string::npos) << "names the file";
            c.check(a);
            // Once the disk has room the same action succeeds.
            faulty.FailAt(op, 0);
            c.write(a);
            EXPECT_NE(a.GameText(), file);
            EXPECT_EQ(a.ed.MessageText.find("Disk full"), std::string::npos) << a.ed.MessageText;
        }
    }
}

TEST(Prompts, EscapeAtTheServerNameLeavesTheCreation) {
    Authoring a;
    const std::string file = a.GameText();
    a.Click("ADD NEW SERVER");
    a.platform.QueueClick(60, 90);
    a.platform.QueueText("\rHALF\x1b");  // an empty Enter asks again; Escape leaves
    a.Run();
    EXPECT_NE(a.Find("Server Directory"), 0);
    EXPECT_EQ(a.GameText(), file);
    EXPECT_FALSE(a.world.Exists("company.dat"));
    EXPECT_EQ(a.ed.ServerEntries(2), "");
    EXPECT_EQ(a.ed.ActionText, "");
}

TEST(Prompts, EscapeAtTheNewModuleLabelLeavesTheCreation) {
    Authoring a;
    const std::string file = a.GameText();
    a.Click(kServer);
    // The empty Enter is refused and the prompt asks again; Escape then has to leave even with two
    // letters already typed.
    a.Click("ADD NEW SUB MODULE", "\rAB\x1b");
    EXPECT_NE(a.Find("ADD NEW SUB MODULE"), 0) << "the module list again";
    EXPECT_EQ(a.GameText(), file);
    EXPECT_FALSE(a.world.Exists("gamecode.dat")) << "not even the scratch file was written";
}

TEST(Prompts, ARefusedLabelSaysWhy) {
    struct Case {
        const char* answer;
        const char* reason;
    };
    // The first answer is in small letters and still collides with ABCD, so labels are compared
    // without regard to case. The last one has the required four characters and is refused only
    // for its leading space.
    const Case cases[] = {
        {"abcd", "label in use"}, {"ab", "needs 4 characters"}, {"", "needs 4 characters"},
        {" abc", "no space in front"},
    };
    for (bool edit : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(edit ? "EDIT " : "new module ") + '"' + c.answer + '"');
            Authoring a;
            if (edit) {
                // The second module is opened so that ABCD belongs to another module. Giving a
                // module its own label would be a different case.
                a.Open("EFGH**** SECOND");
                // The field opens holding the label: Backspace empties it.
                a.Click("EDIT", "\b" + std::string(c.answer) + "\r");
            } else {
                a.Click(kServer);
                a.Click("ADD NEW SUB MODULE", std::string(c.answer) + "\r");
            }
            // The reason left of the prompt, which asks again.
            EXPECT_TRUE(a.InBar(c.reason, 180, 115));
            EXPECT_TRUE(test::ShowsBox(a.ed, test::CopyScreen(a.platform), 116, 180, 34, 8, "LABLE:", 2, 10));
        }
    }
}

TEST(DeleteBlankLine, AnEmptyRowGoesAndTheRowsBelowMoveUp) {
    Authoring a;
    a.Open();
    a.Tool(3, "DELETE BLANK LINE");
    EXPECT_EQ(a.ed.ModuleLines.RowText(2), "HELLO");
    EXPECT_EQ(a.ed.ModuleLines.RowText(3), "WORLD");
    EXPECT_EQ(a.ed.ModuleLines.RowText(4), "****END");
    EXPECT_EQ(a.ed.ModuleLines.RowText(5), "") << "the end marker moved up with the lines";
    // A current line of 0 means no row is selected. After a deletion the selection goes, whereas
    // the refused deletion further down keeps row 2 selected and the tool strip up.
    EXPECT_EQ(a.ed.CurrentLine, 0);
    EXPECT_NE(a.Find("ID: 1"), 0) << "browsing again";
    a.Click("SAVE");
    EXPECT_NE(a.GameText().find("ABCD**** FIRST MODULE\r\n(GO):GOTO\r\nHELLO\r\nWORLD\r\n****END"), std::string::npos);

    // A row that is not empty stays, and so does the selection.
    a.Tool(2, "DELETE BLANK LINE");
    EXPECT_EQ(a.ed.ModuleLines.RowText(2), "HELLO");
    EXPECT_EQ(a.ed.CurrentLine, 2);
    EXPECT_NE(a.Find("DELETE BLANK LINE"), 0);
}

TEST(DeleteBlankLine, InALongBodyTheLinesBelowTheWindowComeUp) {
    std::string world = "\r\n#100.050.000.7 ALPHA BASE\r\nLONG**** LONG\r\n";
    // Writes lines L1 to L22 with the fifth one empty. That is more than the 19 rows on screen, so
    // the last three lines begin below the window.
    for (int i = 1; i <= 22; ++i) world += (i == 5 ? std::string() : "L" + std::to_string(i)) + "\r\n";
    world += "****END\r\n#CLOSE#\r\n";
    Authoring a(world);
    a.Open("LONG**** LONG");
    ASSERT_EQ(a.ed.ModuleLines.LineCount(), 22);
    a.Tool(5, "DELETE BLANK LINE");
    // From here on each row shows the line that was one lower: row 5 has L6, row 17 has L18, and
    // row 19 has L20, which was out of sight before.
    EXPECT_EQ(a.ed.ModuleLines.RowText(5), "L6");
    EXPECT_EQ(a.ed.ModuleLines.RowText(17), "L18");
    EXPECT_EQ(a.ed.ModuleLines.RowText(19), "L20") << "a line from below the window comes into the last row";
    EXPECT_EQ(a.ed.ModuleLines.LineCount(), 21);
    a.Click("SAVE");
    std::string body;
    for (int i = 1; i <= 22; ++i)
        if (i != 5) body += "L" + std::to_string(i) + "\r\n";
    EXPECT_NE(a.GameText().find("LONG**** LONG\r\n" + body + "****END\r\n#CLOSE#"), std::string::npos)
        << a.GameText();
}

TEST(MouseWheel, ScrollsTheDirectoryAsItsArrowsDo) {
    std::string world;
    for (int i = 1; i <= 100; ++i) world += "\r\n#" + std::to_string(100 + i) + ".016.000.1 S" + std::to_string(i) + "\r\n#CLOSE#\r\n";
    Authoring a(world);
    std::vector<int> stops;
    for (int i = 0; i < 10; ++i) {
        a.platform.QueueWheel(-1);
        a.Run();
        stops.push_back(a.ed.DirectoryScroll);
    }
    // Each notch moves ten entries until the end is near. With 100 entries and 19 rows the
    // furthest scroll is 100 - 19 = 81, so the ninth notch stops there instead of at 90 and the
    // tenth changes nothing.
    EXPECT_EQ(stops, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 81, 81}));
    // The last page lists entries 82 to 100, the 100th on row 19.
    EXPECT_EQ(a.ed.HotAction(a.ed.HotspotCount), "#200.016.000.1 S100");
    EXPECT_TRUE(a.platform.Tones().empty()) << "the wheel scrolls silently";
    EXPECT_TRUE(test::ShowsImage(a.ed, test::CopyScreen(a.platform), "SCROLBAR.img", 300, 142))
        << "the thumb stays above the down arrow";
    a.platform.QueueWheel(3);  // several notches at once: one step each
    a.platform.QueueIdleFrames(3);
    a.Run();
    // Three full tens up from 81 would give 51. The expected 60 fits the stops 80, 70 and 60: the
    // first notch only takes back the short last step.
    EXPECT_EQ(a.ed.DirectoryScroll, 60);

    // Where there are no scroll arrows the wheel does nothing.
    a.Click("#161.016.000.1 S61");
    // The scroll of 60 put entry 61 at the top of the directory, and a click on it opened its
    // module list. The whole screen is copied so that any redraw caused by the wheel would show.
    const test::ScreenPixels before = test::CopyScreen(a.platform);
    a.platform.QueueWheel(-2);
    a.platform.QueueIdleFrames(2);
    a.Run();
    EXPECT_EQ(a.ed.DirectoryScroll, 60);
    EXPECT_TRUE(test::CopyScreen(a.platform) == before);
}

TEST(Backups, EachRewriteKeepsTheFileItReplaces) {
    Authoring a;
    const std::string original = a.GameText();
    struct stat before {};
    // The plain file name works because the program runs inside the world's folder. The inode
    // number is noted now, to be compared with the backup's after the save.
    ASSERT_EQ(stat("gametext.dat", &before), 0);
    a.Open();
    a.Tool(2, "ERASE LINE");
    a.Click("SAVE");
    EXPECT_EQ(a.world.Read("gametext.dat.bak"), original);
    struct stat backup {};
    ASSERT_EQ(stat("gametext.dat.bak", &backup), 0);
    // With a hard link both names lead to the same data, so the new text must go to another file
    // that then takes over the name. Writing into the old file in place would change the backup
    // along with it.
    EXPECT_EQ(backup.st_ino, before.st_ino) << "a hard link, not a copy";
    const std::string saved = a.GameText();
    a.Tool(3, "ERASE LINE");
    a.Click("SAVE");
    // The backup now holds the result of the first save and the original is gone. Row 3 was empty
    // already, so a SAVE that alters no text still rewrites the file and moves the backup on.
    EXPECT_EQ(a.world.Read("gametext.dat.bak"), saved) << "one step back only";

    // The company list likewise, from its second writing on.
    a.Click(kServer);
    a.Click("BACK");
    // Two servers are needed: the first creation writes a list where none stood, so there is
    // nothing to keep, and the second replaces it. The backup must then lack S80 while the list
    // itself has it.
    for (int x : {60, 80}) {
        a.Click("ADD NEW SERVER");
        a.platform.QueueClick(x, 90);
        a.platform.QueueText("S" + std::to_string(x) + "\r");
        a.Run();
    }
    EXPECT_FALSE(a.world.Read("company.dat.bak").empty());
    EXPECT_EQ(a.world.Read("company.dat.bak").find("S80"), std::string::npos);
    EXPECT_NE(a.world.Read("company.dat").find("S80"), std::string::npos);
}

TEST(Backups, ALinkStandingAtTheBackupIsReplacedNotWrittenThrough) {
    Authoring a;
    a.world.Write("elsewhere.txt", "KEEP ME");
    // Opening the backup name for writing would follow this link and overwrite elsewhere.txt. The
    // link itself has to be replaced, which the last two checks show: the target keeps its text
    // and the backup reads as the original world.
    ASSERT_EQ(symlink("elsewhere.txt", "gametext.dat.bak"), 0);
    const std::string original = a.GameText();
    a.Open();
    a.Tool(2, "ERASE LINE");
    a.Click("SAVE");
    EXPECT_EQ(a.world.Read("elsewhere.txt"), "KEEP ME");
    EXPECT_EQ(a.world.Read("gametext.dat.bak"), original);
}

}  // namespace
}  // namespace bw
