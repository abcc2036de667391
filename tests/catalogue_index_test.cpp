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
    EXPECT_EQ(w.ed.ModuleLines.RowText(1), "NEW TEXT");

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

}  // namespace
}  // namespace bw
