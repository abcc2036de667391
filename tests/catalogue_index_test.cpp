// What the catalogue keeps of the game text file between screens stands only
// for the file as it was read: a file changed behind the editor's back shows
// as it is now on the next screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "app/EventLoop.h"
#include "catalogue/GameTextIndex.h"
#include "catalogue/Labels.h"
#include "catalogue/ServerScreen.h"
#include "editor/ModuleEditor.h"
#include "support/World.h"

namespace bw {
namespace {

const char* kWorld =
    "\r\n#010.016.000.5 FIRST HUB\r\nAB12**** LOGIN\r\n(GO):AB13\r\n****END\r\n#CLOSE#\r\n"
    "\r\n#020.016.000.6 SECOND HUB\r\nCD34**** VAULT\r\nOLD TEXT\r\n****END\r\n#CLOSE#\r\n";

// Overwrites bytes in place: the same file, the same size.
void Overwrite(const std::string& from, const std::string& to) {
    ASSERT_EQ(from.size(), to.size());
    std::fstream file("gametext.dat", std::ios::in | std::ios::out | std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), {});
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    file.seekp(static_cast<std::streamoff>(at));
    file << to;
}

// Long enough that the index made afterwards trusts the file's stamp.
void LetTheFileSettle() {
    std::this_thread::sleep_for(std::chrono::nanoseconds(GameTextIndex::kRacyNs) + std::chrono::milliseconds(50));
}

TEST(GameTextIndex, KeptWhileTheFileStaysAsItWas) {
    test::HeadlessWorld w(kWorld);
    LetTheFileSettle();
    w.Start();
    const GameTextIndex* first = CurrentGameTextIndex(w.ed);
    ASSERT_NE(first, nullptr);
    ShowServerScreen(w.ed, kDirectoryScreen);
    EXPECT_EQ(CurrentGameTextIndex(w.ed), first);
    EXPECT_EQ(w.ed.ServerEntries(2), "#020.016.000.6 SECOND HUB");
}

TEST(GameTextIndex, AChangeBehindTheEditorsBackShowsOnTheNextScreen) {
    test::HeadlessWorld w(kWorld);
    LetTheFileSettle();
    w.Start();
    w.ed.ActionText = w.ed.ServerEntries(2);
    ShowServerScreen(w.ed, kModuleListScreen);
    ASSERT_EQ(w.ed.ModuleEntries(1), "CD34**** VAULT");

    // Another program saves the file in place, keeping its size.
    Overwrite("SECOND HUB", "SECOND HUT");
    Overwrite("CD34**** VAULT", "CD34**** VAULU");
    Overwrite("OLD TEXT", "NEW TEXT");
    ShowServerScreen(w.ed, kDirectoryScreen);
    EXPECT_EQ(w.ed.ServerEntries(2), "#020.016.000.6 SECOND HUT");
    w.ed.ActionText = w.ed.ServerEntries(2);
    ShowServerScreen(w.ed, kModuleListScreen);
    EXPECT_EQ(w.ed.ModuleEntries(1), "CD34**** VAULU");
    ShowModuleEditor(w.ed, "CD34", kLoadLines);
    EXPECT_EQ(w.ed.ModuleLines(1), "NEW TEXT");

    // Another program replaces it with a new file of its own.
    LetTheFileSettle();
    ShowServerScreen(w.ed, kDirectoryScreen);
    w.world.Write("gametext.new", "\r\n#030.016.000.7 THIRD HUB\r\nEF56**** DOOR\r\n****END\r\n#CLOSE#\r\n");
    ASSERT_EQ(std::rename("gametext.new", "gametext.dat"), 0);
    ShowServerScreen(w.ed, kDirectoryScreen);
    EXPECT_EQ(w.ed.ServerEntries(1), "#030.016.000.7 THIRD HUB");
    // Entries after the last line found keep what they held, as always.
    EXPECT_EQ(w.ed.ServerEntries(2), "#020.016.000.6 SECOND HUT");
    w.ed.ActionText = w.ed.ServerEntries(1);
    ShowServerScreen(w.ed, kModuleListScreen);
    EXPECT_EQ(w.ed.ModuleEntries(1), "EF56**** DOOR");
    EXPECT_EQ(w.ed.ModuleEntries(2), "");
}

TEST(GameTextIndex, TheLabelCheckSeesALabelAddedMeanwhile) {
    test::HeadlessWorld w(kWorld);
    LetTheFileSettle();
    w.Start();
    w.ed.ActionText = w.ed.ServerEntries(1);
    ShowServerScreen(w.ed, kModuleListScreen);
    // Another program renames module CD34 to ZZ99; the new label is then taken.
    Overwrite("CD34****", "zz99****");
    w.platform.QueueText("ZZ99\rCD34\rDESC\r");
    w.ed.ActionText = "ADD NEW SUB MODULE";
    Dispatch(w.ed);
    EXPECT_NE(w.GameText().find("CD34**** DESC"), std::string::npos);
    EXPECT_EQ(w.GameText().find("ZZ99**** DESC"), std::string::npos);
}

// A world with more headers than the index's table holds: the label check
// still tells taken from free, the first header left out and the last one
// included, and the "check" box is drawn once, as in a smaller world.
TEST(GameTextIndex, PastTheLabelTableTheCheckAnswersAndDrawsOnce) {
    static const char places[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    auto label = [](size_t n) {
        return std::string{places[n / 46656 % 36], places[n / 1296 % 36], places[n / 36 % 36], places[n % 36]};
    };
    const size_t headers = GameTextIndex::kMaxLabels + 40;
    std::string world = "\r\n#010.016.000.5 FIRST HUB\r\n";
    for (size_t n = 0; n < headers; ++n) world += label(n) + "**** M\r\n****END\r\n";
    world += "#CLOSE#\r\n";
    test::HeadlessWorld w(world);
    ASSERT_NE(CurrentGameTextIndex(w.ed), nullptr);
    ASSERT_FALSE(CurrentGameTextIndex(w.ed)->labelsComplete);
    struct Case {
        std::string label;
        LabelVerdict verdict;
        int boxes;  // how often the "check" box is drawn
    };
    const Case cases[] = {
        {label(0), LabelVerdict::InUse, 0},  // the first header: none passed before it
        {label(1), LabelVerdict::InUse, 1},
        {label(GameTextIndex::kMaxLabels - 1), LabelVerdict::InUse, 1},
        {label(GameTextIndex::kMaxLabels), LabelVerdict::InUse, 1},  // the first one left out
        {label(headers - 1), LabelVerdict::InUse, 1},
        {"zzzz", LabelVerdict::Usable, 1},
        {"@FRE", LabelVerdict::Usable, 1},
    };
    for (const Case& c : cases) {
        int boxes = 0;
        EXPECT_EQ(JudgeLabel(w.ed, c.label, "", [&] { ++boxes; }), c.verdict) << c.label;
        EXPECT_EQ(boxes, c.boxes) << c.label;
    }
    // Written in lower case by hand, a label past the table is still taken.
    Overwrite(label(headers - 2) + "****", "q0zz****");
    int boxes = 0;
    EXPECT_EQ(JudgeLabel(w.ed, "Q0ZZ", "", [&] { ++boxes; }), LabelVerdict::InUse);
    EXPECT_EQ(boxes, 1);
}

}  // namespace
}  // namespace bw
