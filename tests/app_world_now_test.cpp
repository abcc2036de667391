// The world as it is now: another program changes gametext.dat while the
// editor waits, the change notice comes, and the screen on show is drawn
// again from the file, pixel for pixel the screen drawn afresh on it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "editor/ModuleEditor.h"
#include "platform/Keyboard.h"
#include "platform/WorldWatch.h"
#include "support/Screens.h"
#include "support/World.h"

namespace bw {
namespace {

using test::HeadlessWorld;

std::string Body(int lines) {
    std::string body;
    for (int i = 1; i <= lines; ++i) body += "LINE " + std::to_string(i) + "\r\n";
    return body;
}

const std::string kFirst = "#010.016.000.5 FIRST HUB";
const std::string kWorld = "\r\n" + kFirst + "\r\nAB12**** LOGIN\r\n" + Body(30) +
                           "****END\r\nCD34**** VAULT\r\nTEXT\r\n****END\r\n#CLOSE#\r\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// The other program's save, then the notice.
void OtherProgram(HeadlessWorld& w, const std::string& bytes) {
    w.world.Write("gametext.dat", bytes);
    w.platform.QueueWorldChange();
    w.Run();
}

// The screen as the editor draws it when it is brought there on `bytes`
// from the start.
using Bring = std::function<void(HeadlessWorld&)>;
test::ScreenPixels Fresh(const std::string& bytes, const Bring& bring, std::vector<test::Hotspot>* hotspots = nullptr) {
    HeadlessWorld w(bytes);
    w.Start();
    bring(w);
    if (hotspots) *hotspots = test::Hotspots(w.ed);
    return test::CopyScreen(w.platform);
}

struct ScreenCase {
    const char* name;
    Bring bring;
    std::string from, to;
    // Whether the change shows on the screen at all (else the case pins that
    // the redraw leaves it as it was).
    bool shows = true;
};

void OpenFirstModule(HeadlessWorld& w) {
    w.ClickLabel(kFirst);
    w.ClickLabel("AB12**** LOGIN");
}

void SelectRow(HeadlessWorld& w, int row) {
    w.platform.QueueClick(100, 8 * row + 21);
    w.Run();
}

const ScreenCase kScreens[] = {
    {"Directory", [](HeadlessWorld&) {}, "#CLOSE#\r\n",
     "#CLOSE#\r\n\r\n#020.016.000.6 ADDED HUB\r\n#CLOSE#\r\n"},
    {"ModuleList", [](HeadlessWorld& w) { w.ClickLabel(kFirst); }, "#CLOSE#", "EF56**** ADDED\r\n****END\r\n#CLOSE#"},
    // The window stays where it was, on a body the other program made
    // longer within it.
    {"EditorScrolled",
     [](HeadlessWorld& w) {
         w.ClickLabel(kFirst);
         w.ClickLabel("AB12**** LOGIN");
         w.platform.QueueWheel(-3);
         w.platform.QueueIdleFrames(3);
         w.Run();
     },
     "LINE 20\r\n", "LINE 20\r\nTHEIR LINE\r\n"},
    // The results searched again: one more line found.
    {"FindResults",
     [](HeadlessWorld& w) {
         w.platform.QueueKey(CtrlKeyBytes('F', false));
         w.platform.QueueText("LINE 2\r");
         w.Run();
     },
     "TEXT\r\n", "TEXT\r\nLINE 2 AGAIN\r\n"},
    // Another module changed: the open one is drawn again as it is.
    {"EditorOtherModule", OpenFirstModule, "TEXT", "TEXX", false},
    // A line selected: the tool strip and the mark come back with the rows.
    {"EditorToolStrip",
     [](HeadlessWorld& w) {
         OpenFirstModule(w);
         SelectRow(w, 2);
     },
     "LINE 5\r\n", "LINE 5 THEIRS\r\n"},
    // The problems list made again: a merge's conflict is one more finding.
    {"ProblemsList",
     [](HeadlessWorld& w) {
         w.platform.QueueKey(ExtendedKeyBytes(scan::kF1 + 7));
         w.Run();
     },
     "LINE 9\r\n", "<<<<<<< THEIRS\r\nLINE 9\r\n=======\r\nLINE 9\r\n>>>>>>> OURS\r\n"},
    // DEL's question of which module: the list under it read again, the
    // question and its hotspots over it.
    {"DeleteQuestion",
     [](HeadlessWorld& w) {
         w.ClickLabel(kFirst);
         w.ClickLabel("DEL");
     },
     "#CLOSE#", "EF56**** ADDED\r\n****END\r\n#CLOSE#"},
    // EDIT's question which module: the list read again, the question kept.
    {"HeaderQuestion",
     [](HeadlessWorld& w) {
         w.ClickLabel(kFirst);
         w.ClickLabel("EDIT2");
     },
     "#CLOSE#", "EF56**** ADDED\r\n****END\r\n#CLOSE#"},
    // The template list shows nothing of the file: it stays as it is.
    {"TemplateList",
     [](HeadlessWorld& w) {
         OpenFirstModule(w);
         SelectRow(w, 2);
         w.ClickLabel("TEMPLATES");
     },
     "LINE 5\r\n", "LINE 5 THEIRS\r\n", false},
    // The map of a new server marks where the servers are.
    {"CreationMap", [](HeadlessWorld& w) { w.ClickLabel("ADD NEW SERVER"); }, "#CLOSE#\r\n",
     "#CLOSE#\r\n\r\n#020.016.000.6 ADDED HUB\r\n#CLOSE#\r\n"},
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class WorldNow : public testing::TestWithParam<ScreenCase> {};

TEST_P(WorldNow, TheScreenIsDrawnAgainFromTheFile) {
    const ScreenCase& c = GetParam();
    HeadlessWorld w(kWorld);
    w.Start();
    c.bring(w);
    const test::ScreenPixels before = test::CopyScreen(w.platform);
    const std::string theirs = Replaced(kWorld, c.from, c.to);
    OtherProgram(w, theirs);
    std::vector<test::Hotspot> freshHotspots;
    const test::ScreenPixels fresh = Fresh(theirs, c.bring, &freshHotspots);
    EXPECT_TRUE(test::CopyScreen(w.platform) == fresh);
    if (c.shows) {
        EXPECT_FALSE(before == fresh) << "the change does not show: the case tests nothing";
    }
    // Its hotspots are the fresh screen's too.
    EXPECT_EQ(test::Hotspots(w.ed), freshHotspots);
    EXPECT_EQ(w.GameText(), theirs) << "a redraw writes nothing";
}

INSTANTIATE_TEST_SUITE_P(Screens, WorldNow, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<ScreenCase>& p) { return std::string(p.param.name); });

// EDIT's offer to point the links along stands over the editor, and is
// drawn again with it: here a link mark goes as the other program adds the
// module the line names. The answer still writes the offer.
TEST(WorldNow, EditsOfferIsDrawnAgainWithTheRows) {
    const std::string world = Replaced(Replaced(kWorld, "LINE 3\r\n", "(GO):ZZ99\r\n"), "TEXT\r\n", "(GO):AB12\r\n");
    const Bring bring = [](HeadlessWorld& w) {
        OpenFirstModule(w);
        w.ClickLabel("EDIT", "AB99\rnew\r");
    };
    HeadlessWorld w(world);
    w.Start();
    bring(w);
    const std::string offer = "1 link names AB12: EDIT again points it to AB99";
    ASSERT_EQ(w.ed.MessageText, offer);
    const test::ScreenPixels before = test::CopyScreen(w.platform);
    const std::string theirs = Replaced(world, "#CLOSE#", "ZZ99**** ADDED\r\n****END\r\n#CLOSE#");
    OtherProgram(w, theirs);
    const test::ScreenPixels fresh = Fresh(theirs, bring);
    EXPECT_FALSE(before == fresh) << "the mark does not go: the case tests nothing";
    EXPECT_TRUE(test::CopyScreen(w.platform) == fresh);
    EXPECT_EQ(w.ed.MessageText, offer);
    w.ClickLabel("EDIT");
    EXPECT_NE(w.GameText().find("(GO):AB99\r\n"), std::string::npos);
    EXPECT_NE(w.GameText().find("ZZ99**** ADDED"), std::string::npos) << "their module is kept";
}

// Once a row is chosen for DEL the question stands as drawn until DEL
// answers it; the deletion then keeps the other program's new module.
TEST(WorldNow, AChosenDeletionStandsAsDrawnAndKeepsTheirChange) {
    HeadlessWorld w(kWorld);
    w.Start();
    w.ClickLabel(kFirst);
    w.ClickLabel("DEL");
    w.ClickLabel("DEL:02");
    ASSERT_EQ(w.ed.MessageText, "");
    const test::ScreenPixels asked = test::CopyScreen(w.platform);
    const auto hotspots = test::Hotspots(w.ed);
    const std::string theirs = Replaced(kWorld, "#CLOSE#", "EF56**** ADDED\r\n****END\r\n#CLOSE#");
    OtherProgram(w, theirs);
    EXPECT_TRUE(test::CopyScreen(w.platform) == asked);
    EXPECT_EQ(test::Hotspots(w.ed), hotspots);
    w.ClickLabel("DEL");
    EXPECT_EQ(w.GameText().find("CD34**** VAULT"), std::string::npos) << "the chosen module goes";
    EXPECT_NE(w.GameText().find("EF56**** ADDED"), std::string::npos) << "their module is kept";
    EXPECT_NE(w.GameText().find("AB12**** LOGIN"), std::string::npos);
}

struct Opened {
    Opened() {
        w.Start();
        w.ClickLabel(kFirst);
        w.ClickLabel("AB12**** LOGIN");
    }
    HeadlessWorld w{kWorld};
};

// Lines put in above the window and the selection: both stay on the lines
// they were on, the tool strip up as it was.
TEST(WorldNow, TheWindowAndTheSelectionFollowTheirLines) {
    Opened o;
    o.w.platform.QueueWheel(-3);
    o.w.platform.QueueIdleFrames(3);
    o.w.Run();
    ASSERT_EQ(o.w.ed.ModuleLines.First(), 10);
    o.w.platform.QueueClick(100, 8 * 2 + 21);  // row 2: LINE 11
    o.w.Run();
    ASSERT_EQ(o.w.ed.CurrentLine, 2);
    OtherProgram(o.w, Replaced(kWorld, "LINE 1\r\n", "LINE 1\r\nNEW A\r\nNEW B\r\n"));
    EXPECT_EQ(o.w.ed.ModuleLines.Line(2), "NEW A");
    EXPECT_EQ(o.w.ed.ModuleLines.First(), 12);
    EXPECT_EQ(o.w.ed.CurrentLine, 2);
    EXPECT_EQ(o.w.ed.ModuleLines.RowText(2), "LINE 11");
    EXPECT_EQ(o.w.ed.TemplateList(0), "LINE 11");
    EXPECT_NE(o.w.Find("ERASE LINE"), 0) << "the tool strip is up";
    // The strip acts on the line it shows.
    o.w.ClickLabel("ERASE LINE");
    EXPECT_EQ(o.w.ed.ModuleLines.Line(13), "");
}

TEST(WorldNow, UnsavedEditsStayAndTheBarSaysTheModuleChanged) {
    Opened o;
    o.w.ed.ModuleLines.SetLine(1, "AUTHOR LINE");
    const std::string theirs = Replaced(kWorld, "LINE 9\r\n", "LINE 9X\r\n");
    OtherProgram(o.w, theirs);
    EXPECT_EQ(o.w.ed.ModuleLines.Line(1), "AUTHOR LINE");
    EXPECT_EQ(o.w.ed.ModuleLines.Line(9), "LINE 9");
    EXPECT_EQ(o.w.ed.MessageText, "AB12 changed on disk: your edits are kept");
    // SAVE still asks once before writing over it.
    o.w.ClickLabel("SAVE");
    EXPECT_EQ(o.w.GameText(), theirs);
    o.w.ClickLabel("SAVE");
    EXPECT_EQ(o.w.ed.MessageText, "changes has been saved");
    EXPECT_NE(o.w.GameText().find("AUTHOR LINE"), std::string::npos);
}

TEST(WorldNow, TheEditorsOwnWriteIsNoNews) {
    Opened o;
    o.w.ed.ModuleLines.SetLine(1, "AUTHOR LINE");
    o.w.ClickLabel("SAVE");
    const test::ScreenPixels saved = test::CopyScreen(o.w.platform);
    o.w.platform.QueueWorldChange();
    o.w.Run();
    EXPECT_EQ(o.w.ed.MessageText, "changes has been saved");
    EXPECT_TRUE(test::CopyScreen(o.w.platform) == saved);
}

TEST(WorldNow, AFileGoneOrUnreadableIsSaidInTheBar) {
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "editor" : "module list");
        HeadlessWorld w(kWorld);
        w.Start();
        w.ClickLabel(kFirst);
        if (editor) w.ClickLabel("AB12**** LOGIN");
        std::remove("gametext.dat");
        w.platform.QueueWorldChange();
        EXPECT_EQ(w.Run(), -1) << "the editor goes on";
        EXPECT_EQ(w.ed.MessageText, "gametext.dat is gone from the folder");
        if (editor) {
            EXPECT_EQ(w.ed.ModuleLines.Line(1), "LINE 1");
        }
    }
}

// The system's notice itself: a save in place or by rename gives one, a
// file of another name none.
TEST(WorldWatchService, ASaveOfAWatchedNameWakesTheWaitAndNothingElseDoes) {
    test::TempWorld world(kWorld.c_str());
    std::mutex mutex;
    std::condition_variable woken;
    int wakes = 0;
    auto watch = StartWorldWatch("", {"gametext.dat", "company.dat"}, [&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++wakes;
        woken.notify_all();
    });
    ASSERT_NE(watch, nullptr);
    auto waitForWake = [&](int count) {
        std::unique_lock<std::mutex> lock(mutex);
        return woken.wait_for(lock, std::chrono::seconds(5), [&] { return wakes >= count; });
    };
    world.Write("gametext.dat", kWorld + "\r\n");
    ASSERT_TRUE(waitForWake(1));
    EXPECT_TRUE(watch->TakeChange());
    EXPECT_FALSE(watch->TakeChange());
    world.Write("gametext.new", kWorld);
    // Put over the old file in one step (std::rename does not replace a
    // file on Windows).
    std::filesystem::rename("gametext.new", "gametext.dat");
    ASSERT_TRUE(waitForWake(2));
    EXPECT_TRUE(watch->TakeChange());
    // Another name: after a save of a watched one that follows it, exactly
    // one more notice has come.
    world.Write("notes.txt", "x");
    world.Write("company.dat", "y");
    ASSERT_TRUE(waitForWake(3));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(wakes, 3);
}

}  // namespace
}  // namespace bw
