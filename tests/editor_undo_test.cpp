// Undo and redo of line edits in the module editor (Ctrl+Z, Ctrl+Y), through
// the real event loop and screens.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "app/EventLoop.h"
#include "editor/LineCommands.h"
#include "editor/ModuleBody.h"
#include "platform/Keyboard.h"
#include "support/World.h"

namespace bw {
namespace {

using test::HeadlessWorld;

const char* kWorld =
    "\r\n"
    "#010.016.000.5 FIRST HUB\r\n"
    "AB12**** LOGIN\r\n"
    "(GO):AB13\r\n"
    "\r\n"
    "PLAIN LINE\r\n"
    "****END\r\n"
    "AB13**** SECOND\r\n"
    "BODY\r\n"
    "****END\r\n"
    "#CLOSE#\r\n";

const std::string kUndo = CtrlKeyBytes('Z', false);
const std::string kRedo = CtrlKeyBytes('Y', false);

void Press(HeadlessWorld& w, const std::string& key) {
    w.platform.QueueKey(key);
    w.Run();
}

void Open(HeadlessWorld& w, int module) {
    w.ClickLabel(w.ed.ServerEntries(1));
    w.ClickLabel(w.ed.ModuleEntries(module));
}

struct Change {
    const char* name;  // as the message bar names it
    std::function<void(HeadlessWorld&)> run;
};

const Change kChanges[] = {
    {"TEMPLATE",
     [](HeadlessWorld& w) {
         w.ClickLabel("ID: 1");
         w.ClickLabel(">");
         w.ClickLabel(kPaletteBarLabel, "\r");
     }},
    {"MANUAL LINE EDIT",
     [](HeadlessWorld& w) {
         w.ClickLabel("ID: 3");
         w.ClickLabel("MANUAL LINE EDIT", "\b\b\b\bNE\r");
     }},
    {"ERASE LINE",
     [](HeadlessWorld& w) {
         w.ClickLabel("ID: 1");
         w.ClickLabel("ERASE LINE");
     }},
    {"INSERT BLANK LINE",
     [](HeadlessWorld& w) {
         w.ClickLabel("ID: 1");
         w.ClickLabel("INSERT BLANK LINE");
     }},
    {"DELETE BLANK LINE",
     [](HeadlessWorld& w) {
         w.ClickLabel("ID: 2");
         w.ClickLabel("DELETE BLANK LINE");
     }},
    {"PASTE",
     [](HeadlessWorld& w) {
         w.ClickLabel("ID: 1");
         w.ClickLabel("COPY");
         w.ClickLabel("ID: 3");
         w.ClickLabel("PASTE");
     }},
    {"PASTE ALL",
     [](HeadlessWorld& w) {
         w.ClickLabel("ID: 1");
         w.ClickLabel("PASTE ALL");  // the empty clipboard: eighteen empty lines
     }},
    // A line put below the end row makes the body reach it.
    {"MANUAL LINE EDIT",
     [](HeadlessWorld& w) {
         w.ClickLabel("ID: 7");
         w.ClickLabel("MANUAL LINE EDIT", "FAR DOWN\r");
     }},
    // A line that files as an end marker ends the body where it stands.
    {"MANUAL LINE EDIT",
     [](HeadlessWorld& w) {
         w.ClickLabel("ID: 2");
         w.ClickLabel("MANUAL LINE EDIT", "****END\r");
     }},
};

class LineUndo : public testing::TestWithParam<Change> {};

TEST_P(LineUndo, EveryKindOfChangeIsUndoneAndRedone) {
    const Change& change = GetParam();
    HeadlessWorld w(kWorld);
    w.Start();
    Open(w, 1);
    const BodyLines opened = w.ed.ModuleLines.Value();
    change.run(w);
    const BodyLines changed = w.ed.ModuleLines.Value();
    ASSERT_NE(changed, opened);

    Press(w, kUndo);
    EXPECT_EQ(w.ed.ModuleLines.Value(), opened);
    EXPECT_EQ(w.ed.MessageText, std::string("undone: ") + change.name);
    EXPECT_EQ(w.ed.CurrentLine, 0);
    EXPECT_NE(w.Find("ID: 1"), 0);  // back on the editor screen, nothing selected
    Press(w, kUndo);
    EXPECT_EQ(w.ed.MessageText, "nothing to undo");

    Press(w, kRedo);
    EXPECT_EQ(w.ed.ModuleLines.Value(), changed);
    EXPECT_EQ(w.ed.MessageText, std::string("redone: ") + change.name);
    Press(w, CtrlKeyBytes('Z', true));  // Ctrl+Shift+Z redoes too: nothing left
    EXPECT_EQ(w.ed.MessageText, "nothing to redo");
    // A new change after an undo leaves nothing to redo.
    Press(w, kUndo);
    w.ClickLabel("ID: 1");
    w.ClickLabel("MANUAL LINE EDIT", "\b\b\b\b\b\b\b\b\b\bOTHER\r");
    Press(w, kRedo);
    EXPECT_EQ(w.ed.MessageText, "nothing to redo");
}

INSTANTIATE_TEST_SUITE_P(Changes, LineUndo, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<Change>& param) {
                             std::string name;
                             for (const char* c = param.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name + std::to_string(param.index);
                         });

// A long module (lines past the screen's rows too), a thousand random
// changes of every kind, then all of them undone: the body exactly as it
// was opened; all redone: exactly as the last change left it.
TEST(LineUndo, AThousandMixedChangesUndoneAndRedone) {
    std::string world = "\r\n#010.016.000.5 FIRST HUB\r\nAB12**** LONG\r\n";
    for (int i = 1; i <= 30; ++i) world += "LINE " + std::to_string(i) + (i % 7 == 0 ? "\r\n\r\n" : "\r\n");
    world += "****END\r\n#CLOSE#\r\n";
    HeadlessWorld w(world);
    w.Start();
    Open(w, 1);
    const BodyLines opened = w.ed.ModuleLines.Value();
    Editor& ed = w.ed;
    auto click = [&](const std::string& label) {
        ++ed.ClickNumber;
        ed.ActionText = label;
        Dispatch(ed);
    };
    std::mt19937 random(17);
    const char* tools[] = {"ERASE LINE", "INSERT BLANK LINE", "DELETE BLANK LINE", "COPY",
                           "PASTE",      "COPY ALL",          "PASTE ALL",         "MANUAL LINE EDIT"};
    for (int i = 0; i < 1000; ++i) {
        click("ID: " + std::to_string(1 + random() % 19));
        const char* tool = tools[random() % 8];
        if (std::string(tool) == "MANUAL LINE EDIT") w.platform.QueueText("T" + std::to_string(i) + "\r");
        click(tool);
    }
    const BodyLines last = ed.ModuleLines.Value();
    ASSERT_NE(last, opened);
    int steps = 0;
    for (;; ++steps) {
        click(kUndoKey);
        if (ed.MessageText == "nothing to undo") break;
    }
    EXPECT_EQ(ed.ModuleLines.Value(), opened);
    EXPECT_GT(steps, 500);
    for (int i = 0; i < steps; ++i) click(kRedoKey);
    EXPECT_EQ(ed.ModuleLines.Value(), last);
    click(kRedoKey);
    EXPECT_EQ(ed.MessageText, "nothing to redo");
}

// SAVE keeps the history: an undo after it makes the body differ from the
// file again, which the guard and the SAVE button show; a redo makes it
// the file's again.
TEST(LineUndo, UndoAcrossSaveShowsInTheGuard) {
    HeadlessWorld w(kWorld);
    w.Start();
    Open(w, 1);
    w.ClickLabel("ID: 1");
    w.ClickLabel("ERASE LINE");
    w.ClickLabel("SAVE");
    const std::string saved = w.GameText();
    EXPECT_FALSE(HasUnsavedChanges(w.ed));
    const uint8_t savedButton = w.platform.Pixel(272, 3);

    Press(w, kUndo);
    EXPECT_TRUE(HasUnsavedChanges(w.ed));
    EXPECT_NE(w.platform.Pixel(272, 3), savedButton);
    EXPECT_EQ(w.GameText(), saved);  // the file is not touched
    w.ClickLabel(w.ed.CurrentServer);
    EXPECT_EQ(w.ed.LeaveWarnedFor, w.ed.CurrentServer);  // warned, not left
    EXPECT_EQ(w.ed.EditorActive, 1);

    Press(w, kRedo);
    EXPECT_FALSE(HasUnsavedChanges(w.ed));
    EXPECT_EQ(w.platform.Pixel(272, 3), savedButton);
    w.ClickLabel(w.ed.CurrentServer);
    EXPECT_EQ(w.ed.EditorActive, 0);
}

// Opening a module (another, or the same again) starts with no history; on
// the module list the keys act on the last write, not on line edits.
TEST(LineUndo, TheHistoryEndsWithTheModule) {
    HeadlessWorld w(kWorld);
    w.Start();
    Open(w, 1);
    w.ClickLabel("ID: 1");
    w.ClickLabel("ERASE LINE");
    w.ClickLabel(w.ed.CurrentServer);
    w.ClickLabel(w.ed.CurrentServer);  // again: the changes go
    ASSERT_EQ(w.ed.EditorActive, 0);
    Press(w, kUndo);
    EXPECT_EQ(w.ed.MessageText, "nothing to undo");
    for (int module : {2, 1}) {
        w.ClickLabel(w.ed.ModuleEntries(module));
        Press(w, kUndo);
        EXPECT_EQ(w.ed.MessageText, "nothing to undo");
        w.ClickLabel(w.ed.CurrentServer);
    }
    EXPECT_EQ(w.GameText(), kWorld);
}

}  // namespace
}  // namespace bw
