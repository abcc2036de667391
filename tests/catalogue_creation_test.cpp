// Server creation on the world map and module creation, driven through the
// real screens and event loop.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/EventLoop.h"
#include "catalogue/GameText.h"
#include "catalogue/ModuleCreation.h"
#include "support/Screens.h"
#include "core/Text.h"
#include "support/FaultyFiles.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/Text.h"

namespace bw {
namespace {

using test::HeadlessWorld;
using test::Hotspot;
using test::Hotspots;
using test::ShowsBox;
using Lines = std::vector<std::string>;

Lines SplitCrLf(const std::string& bytes) {
    Lines lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

const std::vector<Hotspot> kNewServerScreen = {
    {304, 1, 10, 10, "QUIT"}, {20, 40, 179, 124, "MAP"}, {269, 180, 37, 8, "CANCLE"}};

void ClickAddNewServer(HeadlessWorld& w) { w.ClickBox(19, 180, 75, 8); }
void OpenModuleListOfRow(HeadlessWorld& w, int row) { w.ClickBox(18, 8 * row + 17, 280, 8); }
void ClickAddNewSubModule(HeadlessWorld& w) { w.ClickBox(19, 180, 95, 8); }

// The time of day, in whole seconds, whose seed draws the wanted suffix.
int SecondsGiving(Platform& p, int suffix) {
    for (int s = 0; s < 86400; ++s) {
        p.SeedRandom(static_cast<uint32_t>(s));
        if (static_cast<int>(std::floor(p.Random() * 899)) == suffix) return s;
    }
    return -1;
}

// Closing the window with a new module's label or description, or a new
// server's name, half typed: the screen the field opened on comes back with
// the unsaved-work warning, nothing written; a second close leaves.
TEST(Creation, ClosingTheWindowOnAHalfTypedFieldAsksFirst) {
    const std::string world = "\r\n#010.016.000.5 FIRST HUB\r\n#CLOSE#\r\n";
    struct Case {
        const char* what;
        std::function<void(HeadlessWorld&)> open;  // up to the field, text typed
        const char* screenLabel;                   // a label of the screen that comes back
    } cases[] = {
        {"a new module's label",
         [](HeadlessWorld& w) {
             OpenModuleListOfRow(w, 1);
             w.Run();
             ClickAddNewSubModule(w);
             w.platform.QueueText("NEW");
         },
         "ADD NEW SUB MODULE"},
        {"a new module's description",
         [](HeadlessWorld& w) {
             OpenModuleListOfRow(w, 1);
             w.Run();
             ClickAddNewSubModule(w);
             w.platform.QueueText("NEW1\rHALF A DESCRIP");
         },
         "ADD NEW SUB MODULE"},
        {"a new server's name",
         [](HeadlessWorld& w) {
             ClickAddNewServer(w);
             w.Run();
             w.platform.QueueClick(120, 80);
             w.platform.QueueText("North");
         },
         "ADD NEW SERVER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessWorld w(world);
        w.Start();
        c.open(w);
        w.platform.QueueClose();
        EXPECT_EQ(w.Run(), -1) << "the close asked first";
        EXPECT_EQ(w.ed.LeaveWarnedFor, kCloseWay);
        const test::ScreenPixels screen = test::CopyScreen(w.platform);
        EXPECT_TRUE(ShowsBox(w.ed, screen, 19, 180, 280, 8, kUnsavedWarning, 0, 15) ||
                    ShowsBox(w.ed, screen, 19, 189, 280, 8, kUnsavedWarning, 0, 15))
            << "the warning in the bar";
        EXPECT_NE(w.Find(c.screenLabel), 0);
        EXPECT_EQ(w.GameText(), world);
        w.platform.QueueClose();
        EXPECT_EQ(w.Run(), 0);
    }
}

TEST(ServerCreation, WorkedExampleNorthbank) {
    HeadlessWorld w("\r\n#010.016.000.5 FIRST HUB\r\n#CLOSE#\r\n");
    int s = SecondsGiving(w.platform, 517);
    ASSERT_GE(s, 0);
    w.platform.SetClock({2026, 12, 20, s / 3600, s / 60 % 60, s % 60, 0});
    w.Start();

    ClickAddNewServer(w);
    w.Run();
    EXPECT_EQ(Hotspots(w.ed), kNewServerScreen);
    test::ScreenPixels screen = test::CopyScreen(w.platform);
    EXPECT_TRUE(ShowsBox(w.ed, screen, 19, 180, 280, 8, "select a map location for the new server", 0, 15, 268));
    EXPECT_TRUE(ShowsBox(w.ed, screen, 269, 180, 37, 8, "CANCLE", 0, 10));
    EXPECT_EQ(screen[40 * kScreenWidth + 20], 15);  // the map's outline
    w.Snapshot("catalogue-new-server");

    w.platform.QueueClick(120, 80);
    w.platform.QueueText("Northbank\r");
    w.Run();
    EXPECT_EQ(w.GameText(), "\r\n#010.016.000.5 FIRST HUB\r\n#CLOSE#\r\n\r\n#109.055.000.517 NORTHBANK\r\n#CLOSE#\r\n");
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "12-20-2026 %02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    EXPECT_EQ(w.world.Read("company.dat"),
              std::string("*created on: ") + stamp +
                  ": w/ brasswhirl v1\r\n010.016.000.5 FIRST HUB\r\n109.055.000.517 NORTHBANK\r\n");

    ASSERT_EQ(w.platform.waits.size(), 1u);
    EXPECT_EQ(w.platform.waits[0].seconds, 1);
    const test::ScreenPixels& atMessage = w.platform.waits[0].screen;
    EXPECT_TRUE(ShowsBox(w.ed, atMessage, 19, 180, 280, 8, "#109.055.000.517 NORTHBANK has been created", 0, 15));
    EXPECT_EQ(atMessage[80 * kScreenWidth + 122], 10);  // the marker circle around the click
    EXPECT_EQ(atMessage[78 * kScreenWidth + 120], 10);

    // Back on the directory, read again from the file; the message stays,
    // in the free row below the bar's buttons, until the next click.
    EXPECT_TRUE(ShowsBox(w.ed, test::CopyScreen(w.platform), 19, 189, 280, 8,
                         "#109.055.000.517 NORTHBANK has been created", 0, 15));
    EXPECT_EQ(w.ed.ServerEntries(2), "#109.055.000.517 NORTHBANK");
    EXPECT_EQ(w.ed.HotAction(3), "Server Directory");
    EXPECT_EQ(w.ed.NewServerName + w.ed.NewServerAddress + w.ed.InputText + w.ed.ActionText, "");
    EXPECT_EQ(w.platform.Tones().size(), 2u);
}

TEST(ServerCreation, TakenMapColumnIsRefusedAndTheMapShownAgain) {
    const std::string world = "\r\n#109.130.000.1 OLD\r\n#CLOSE#\r\n";
    HeadlessWorld w(world);
    w.Start();
    ClickAddNewServer(w);
    w.platform.QueueClick(120, 80);  // map x 109, another height
    w.platform.QueueText("Dup\r");
    w.Run();
    ASSERT_EQ(w.platform.waits.size(), 1u);
    EXPECT_EQ(w.platform.waits[0].seconds, 2);
    EXPECT_TRUE(
        ShowsBox(w.ed, w.platform.waits[0].screen, 19, 180, 280, 8, "error: duplicate location... try again.", 0, 15));
    EXPECT_EQ(Hotspots(w.ed), kNewServerScreen);
    EXPECT_EQ(w.platform.Tones().size(), 2u);  // no click tone for the restart
    EXPECT_EQ(w.GameText(), world);
    EXPECT_FALSE(w.world.Exists("company.dat"));
    EXPECT_EQ(w.ed.NewServerName, "Dup");

    w.platform.QueueClick(121, 100);  // the next column is free
    w.platform.QueueText("Fresh\r");
    w.Run();
    Lines lines = SplitCrLf(w.GameText());
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(Left(lines[4], 13), "#110.075.000.");
    EXPECT_EQ(lines[5], "#CLOSE#");
}

// A click made while a message holds the screen ends the hold and acts on
// the screen that follows it, as it would after the hold; so does closing
// the window. Nothing is dropped.
TEST(ServerCreation, ClicksDuringTheWaitsAreTaken) {
    const std::string world = "\r\n#109.130.000.1 OLD\r\n#CLOSE#\r\n";
    struct Case {
        const char* what;
        int mapX, mapY;       // the map click: (120, 80) is a taken column
        int clickX, clickY;   // during the hold; -1: the window's close button
        int status;           // what the run ends with (-1: still running)
        const char* label3;   // then HotAction(3)
        bool created;
    };
    const Case cases[] = {
        {"CANCLE during the refusal", 120, 80, 287, 184, -1, "Server Directory", false},
        {"QUIT during the refusal", 120, 80, 308, 5, 0, nullptr, false},
        {"QUIT after the creation", 140, 80, 308, 5, 0, nullptr, true},
        {"a server row after the creation", 140, 80, 100, 29, -1, "EDIT2", true},
        {"closing the window after the creation", 140, 80, -1, -1, 0, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessWorld w(world);
        w.Start();
        ClickAddNewServer(w);
        w.platform.QueueClick(c.mapX, c.mapY);
        w.platform.QueueText("Name\r");
        if (c.clickX < 0)
            w.platform.QueueClose();
        else
            w.platform.QueueClick(c.clickX, c.clickY);
        double before = w.platform.ElapsedSeconds();
        EXPECT_EQ(w.Run(), c.status);
        ASSERT_EQ(w.platform.waits.size(), 1u);
        EXPECT_LT(w.platform.ElapsedSeconds() - before, 1.0) << "the hold ended at the click";
        if (c.label3) {
            EXPECT_EQ(w.ed.HotAction(3), c.label3);
        }
        EXPECT_EQ(w.GameText() != world, c.created);
    }
}

// Every server already placed is marked on the map: a yellow cross at its
// point and ticks at the top and bottom of its column. Lines whose address
// is no point on the map mark nothing.
TEST(ServerCreation, TheMapMarksThePlacedServers) {
    HeadlessWorld bare("\r\n#ab0.040.000.1 NOT DIGITS\r\n#CLOSE#\r\n#500.040.000.1 OFF THE MAP\r\n#CLOSE#\r\n");
    bare.Start();
    ClickAddNewServer(bare);
    bare.Run();
    test::ScreenPixels map = test::CopyScreen(bare.platform);
    HeadlessWorld empty("");
    empty.Start();
    ClickAddNewServer(empty);
    empty.Run();
    EXPECT_TRUE(map == test::CopyScreen(empty.platform)) << "nothing marked";

    HeadlessWorld w("\r\n#050.040.000.1 A\r\n#CLOSE#\r\n#187.138.000.2 CORNER\r\n#CLOSE#\r\n");
    w.Start();
    ClickAddNewServer(w);
    w.Run();
    test::ScreenPixels screen = test::CopyScreen(w.platform);
    auto at = [&](int x, int y) { return static_cast<int>(screen[static_cast<size_t>(y * kScreenWidth + x)]); };
    // (050, 040) is screen (61, 65); (187, 138) the map's last point (198, 163).
    for (auto [x, y] : std::vector<std::pair<int, int>>{{61, 65}, {59, 65}, {63, 65}, {61, 63}, {61, 67}, {61, 41},
                                                        {61, 43}, {61, 161}, {61, 163}, {198, 163}, {196, 163},
                                                        {198, 161}, {198, 41}})
        EXPECT_EQ(at(x, y), 14) << x << "," << y;
    EXPECT_NE(at(62, 66), 14) << "a cross, not a square";
    EXPECT_EQ(at(199, 163), 15) << "the outline stays";
    int differing = 0;
    for (size_t i = 0; i < screen.size(); ++i) differing += screen[i] != map[i];
    EXPECT_LE(differing, 2 * 15) << "nothing but the two marks";
}

TEST(ServerCreation, CancelMapEdgesEmptyNamesAndTheFirstServerOfAnEmptyWorld) {
    HeadlessWorld w("");
    w.Start();
    ClickAddNewServer(w);
    w.ClickBox(269, 180, 37, 8);  // CANCLE: back to the directory
    w.Run();
    EXPECT_EQ(w.ed.HotAction(3), "Server Directory");
    EXPECT_EQ(w.GameText(), "");
    ClickAddNewServer(w);
    w.platform.QueueClick(20, 60);  // on the outline: not the map
    w.Run();
    EXPECT_EQ(Hotspots(w.ed), kNewServerScreen);
    EXPECT_EQ(w.platform.Tones().size(), 3u);
    w.platform.QueueClick(21, 41);
    w.platform.QueueText("\r\rEdge\r");  // an empty name asks again
    w.Run();
    Lines company = SplitCrLf(w.world.Read("company.dat"));
    ASSERT_EQ(company.size(), 2u);
    Lines lines = SplitCrLf(w.GameText());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(company[1], lines[1].substr(1));
    const std::string first = lines[1];
    EXPECT_EQ(Left(first, 13), "#010.016.000.");
    EXPECT_EQ(first.substr(first.size() - 5), " EDGE");
    std::string suffix = first.substr(13, first.size() - 18);
    EXPECT_TRUE(suffix.size() >= 1 && suffix.size() <= 3 && (suffix == "0" || suffix[0] != '0')) << suffix;

    ClickAddNewServer(w);
    w.platform.QueueClick(198, 163);
    w.platform.QueueText("far corner\r");
    w.Run();
    lines = SplitCrLf(w.GameText());
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], first);
    EXPECT_EQ(Left(lines[4], 13), "#187.138.000.");
    EXPECT_EQ(lines[4].substr(lines[4].size() - 11), " FAR CORNER");
    EXPECT_EQ(SplitCrLf(w.world.Read("company.dat")).size(), 3u);
}

// The map lies over the directory, and the directory's row below the bar
// keeps what it showed when the map opened (here the last creation's
// message), whatever the map's own bar says since. At every step the map on
// show is the map as drawn again from the state alone, hotspots and all.
TEST(ServerCreation, TheMapOnShowIsTheMapDrawnFromTheState) {
    const std::string world = "\r\n#010.016.000.5 FIRST HUB\r\n#CLOSE#\r\n";
    HeadlessWorld w(world);
    w.Start();
    test::FaultyFiles faulty;
    w.platform.SetFiles(faulty);
    ClickAddNewServer(w);
    w.platform.QueueClick(140, 80);
    w.platform.QueueText("Alpha\r");
    w.Run();
    const std::string created = w.ed.MessageText;
    ASSERT_NE(created.find("ALPHA has been created"), std::string::npos) << created;
    const std::string ask = "select a map location for the new server";
    struct Step {
        const char* what;
        std::function<void()> take;
        std::string bar;
    };
    const Step steps[] = {
        {"opened", [&] { ClickAddNewServer(w), w.Run(); }, ask},
        {"a creation failed",
         [&] {
             faulty.FailAt(test::FaultyFiles::kRename, faulty.Count(test::FaultyFiles::kRename) + 1);
             w.platform.QueueClick(120, 80);
             w.platform.QueueText("Beta\r");
             w.Run();
             faulty.FailAt(test::FaultyFiles::kRename, 0);
         },
         "Disk full: gametext.dat - nothing written"},
        {"a taken column refused",
         [&] {
             w.platform.QueueClick(140, 100);
             w.platform.QueueText("Dup\r");
             w.Run();
         },
         ask},
        {"another program placed a server",
         [&] {
             w.world.Write("gametext.dat", w.GameText() + "\r\n#150.100.000.7 THEIRS\r\n#CLOSE#\r\n");
             w.platform.QueueWorldChange();
             w.Run();
         },
         ask},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.take();
        const test::ScreenPixels screen = test::CopyScreen(w.platform);
        EXPECT_EQ(Hotspots(w.ed), kNewServerScreen);
        EXPECT_TRUE(ShowsBox(w.ed, screen, 19, 180, 280, 8, step.bar, 0, 15, 268));
        EXPECT_TRUE(ShowsBox(w.ed, screen, 19, 189, 280, 8, created, 0, 15));
        w.ed.Screen.due = true;
        DrawScreenDue(w.ed);
        EXPECT_TRUE(test::CopyScreen(w.platform) == screen) << "drawn again from the state";
        EXPECT_EQ(Hotspots(w.ed), kNewServerScreen);
    }
    EXPECT_EQ(test::CopyScreen(w.platform)[125 * kScreenWidth + 161], 14) << "their server marked";
    EXPECT_EQ(SplitCrLf(w.GameText()).size(), 9u) << "nothing written but ALPHA";
}

std::string Servers(int from, int to) {
    std::string world;
    for (int i = from; i <= to; ++i) world += "\r\n#" + std::to_string(100 + i) + ".016.000.1 S" + std::to_string(i) + "\r\n#CLOSE#\r\n";
    return world;
}

// The directory lists 100 servers: a 101st could never be listed or given
// modules, so none is added, whether the file was full before the map was
// shown or became full while it showed.
TEST(ServerCreation, AFullDirectoryIsRefusedAndNothingWritten) {
    {
        const std::string world = Servers(1, 100);
        HeadlessWorld w(world);
        w.Start();
        ClickAddNewServer(w);
        w.Run();
        ASSERT_EQ(w.platform.waits.size(), 1u);
        EXPECT_EQ(w.platform.waits[0].seconds, 2);
        EXPECT_TRUE(ShowsBox(w.ed, w.platform.waits[0].screen, 19, 180, 280, 8,
                             "error: directory full... nothing added.", 0, 15));
        EXPECT_EQ(w.ed.HotAction(3), "Server Directory");
        EXPECT_EQ(w.GameText(), world);
        EXPECT_FALSE(w.world.Exists("company.dat"));
    }
    {
        HeadlessWorld w(Servers(1, 99));
        w.Start();
        ClickAddNewServer(w);
        w.Run();
        EXPECT_EQ(Hotspots(w.ed), kNewServerScreen);
        const std::string full = Servers(1, 99) + Servers(100, 100);  // another program added one
        w.world.Write("gametext.dat", full);
        w.platform.QueueClick(21, 100);
        w.platform.QueueText("extra\r");
        w.Run();
        EXPECT_EQ(w.ed.NewServerName, "") << "no name is asked for";
        ASSERT_EQ(w.platform.waits.size(), 1u);
        EXPECT_TRUE(ShowsBox(w.ed, w.platform.waits[0].screen, 19, 180, 280, 8,
                             "error: directory full... nothing added.", 0, 15));
        EXPECT_EQ(w.GameText(), full);
        EXPECT_FALSE(w.world.Exists("company.dat"));
        EXPECT_EQ(w.ed.HotAction(3), "Server Directory");
    }
}

// The map column check and the company list go by the file as it is when
// the server is created, not by the directory as it was last drawn.
TEST(ServerCreation, MapColumnsAndTheCompanyListComeFromTheFile) {
    HeadlessWorld w("\r\n#010.016.000.5 FIRST\r\n#CLOSE#\r\n");
    w.Start();
    // Another program adds a server in column 109 while the directory shows.
    w.world.Write("gametext.dat", "\r\n#010.016.000.5 FIRST\r\n#CLOSE#\r\n#109.130.000.1 late\r\n#CLOSE#\r\n");
    ClickAddNewServer(w);
    w.platform.QueueClick(120, 80);  // map x 109
    w.platform.QueueText("Dup\r");
    w.Run();
    ASSERT_EQ(w.platform.waits.size(), 1u);
    EXPECT_TRUE(
        ShowsBox(w.ed, w.platform.waits[0].screen, 19, 180, 280, 8, "error: duplicate location... try again.", 0, 15));
    w.platform.QueueClick(121, 100);
    w.platform.QueueText("Fresh\r");
    w.Run();
    Lines company = SplitCrLf(w.world.Read("company.dat"));
    ASSERT_EQ(company.size(), 4u);
    EXPECT_EQ(company[1], "010.016.000.5 FIRST");
    EXPECT_EQ(company[2], "109.130.000.1 LATE");
    EXPECT_EQ(Left(company[3], 12), "110.075.000.");
}

// Hand-edited ends of the file: the new server is the directory's last
// entry and its block takes a module; whatever lies behind a byte 26 stays
// there, through the creation and the rewrites after it.
TEST(ServerCreation, TheNewServerIsListedWhateverTheFileEndsIn) {
    struct Case {
        const char* what;
        std::string world;
        std::string hidden;  // from the first byte 26 on
    };
    const std::string first = "\r\n#010.016.000.5 FIRST\r\nAA11**** A\r\n****END\r\n#CLOSE#";
    const Case cases[] = {
        {"CR LF", first + "\r\n", ""},
        {"no line end", first, ""},
        {"a lone CR", first + "\r", ""},
        {"a bare LF", first + "\n", ""},
        {"a byte 26 with old lines behind it", first + "\r\n",
         "\x1a#020.016.000.6 OLD\r\nBB22**** OLD\r\n****END\r\n#CLOSE#\r\n"},
        {"a byte 26 inside the last line", first, "\x1a junk\x1a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessWorld w(c.world + c.hidden);
        w.Start();
        ClickAddNewServer(w);
        w.platform.QueueClick(120, 80);
        w.platform.QueueText("Northbank\r");
        w.Run();
        std::vector<std::string> servers = ReadDirectoryLines(w.ed);
        ASSERT_EQ(servers.size(), 2u);
        EXPECT_EQ(Left(servers[1], 13), "#109.055.000.");
        std::string text = w.GameText();
        EXPECT_EQ(text.substr(0, c.world.size()), c.world);
        EXPECT_EQ(text.substr(text.size() - c.hidden.size()), c.hidden);
        OpenModuleListOfRow(w, 2);
        ClickAddNewSubModule(w);
        w.platform.QueueText("nb01\rdesk\r");
        w.Run();
        EXPECT_EQ(w.ed.ModuleEntries(1), "NB01**** DESK");
        OpenModuleListOfRow(w, 0);  // the server bar: back to the directory
        EXPECT_EQ(Left(w.ed.ServerEntries(2), 13), "#109.055.000.");
        text = w.GameText();
        EXPECT_EQ(text.substr(text.size() - c.hidden.size()), c.hidden);
        EXPECT_EQ(text.find("NB01**** DESK\r\n****END\r\n#CLOSE#\r\n"), text.size() - c.hidden.size() - 33);
    }
}

TEST(ServerCreation, AFailureLeavesBothFilesAsTheyWere) {
    const std::string world = "\r\n#010.016.000.5 FIRST HUB\r\n#CLOSE#\r\n";
    HeadlessWorld w(world);
    w.world.Write("company.dat", "OLD LIST\r\n");
    w.Start();
    test::FaultyFiles faulty;
    faulty.FailAt(test::FaultyFiles::kRename, 1);  // putting the new gametext.dat in place
    w.platform.SetFiles(faulty);
    ClickAddNewServer(w);
    w.platform.QueueClick(120, 80);
    w.platform.QueueText("Northbank\r");
    EXPECT_EQ(w.Run(), -1) << "the editor goes on";
    EXPECT_EQ(w.GameText(), world);
    EXPECT_EQ(w.world.Read("company.dat"), "OLD LIST\r\n");
    // The map stays, its bar saying what failed; the server is not listed.
    EXPECT_EQ(Hotspots(w.ed), kNewServerScreen);
    EXPECT_EQ(w.ed.MessageText, "Disk full: gametext.dat - nothing written");
    EXPECT_TRUE(ShowsBox(w.ed, test::CopyScreen(w.platform), 19, 180, 280, 8, w.ed.MessageText, 0, 15, 268))
        << "left of CANCLE";
    EXPECT_EQ(w.ed.ServerEntries(2), "");
    EXPECT_TRUE(w.platform.waits.empty()) << "no wait for a creation that did not happen";

    // Once the disk has room, the next click on the map creates it.
    faulty.FailAt(test::FaultyFiles::kRename, 0);
    w.platform.QueueClick(120, 80);
    w.platform.QueueText("Northbank\r");
    w.Run();
    EXPECT_NE(w.GameText().find("NORTHBANK"), std::string::npos);
    EXPECT_NE(w.world.Read("company.dat").find("NORTHBANK"), std::string::npos);
    EXPECT_EQ(w.ed.ServerEntries(2).substr(0, 13), "#109.055.000.");
}


TEST(ModuleCreation, WorkedExampleAndTheWholeFileUpperCased) {
    HeadlessWorld w(
        "\r\n  #010.016.000.1 first\r\n  xy99**** other\r\n  a line\r\n****END\r\n#CLOSE#\r\n"
        "\r\n#020.016.000.2 SECOND\r\n#CLOSE#\r\n");
    w.Start();
    OpenModuleListOfRow(w, 2);
    ClickAddNewSubModule(w);
    w.platform.QueueText("ab12\rlogin screen\r");
    w.Run();
    EXPECT_EQ(w.GameText(),
              "\r\n#010.016.000.1 FIRST\r\nXY99**** OTHER\r\nA LINE\r\n****END\r\n#CLOSE#\r\n"
              "\r\n#020.016.000.2 SECOND\r\nAB12**** LOGIN SCREEN\r\n****END\r\n#CLOSE#\r\n");
    // The scratch file stays, in the case the change pass wrote it.
    EXPECT_EQ(w.world.Read("gamecode.dat"),
              "\r\n#010.016.000.1 first\r\nxy99**** other\r\na line\r\n****END\r\n#CLOSE#\r\n"
              "\r\n#020.016.000.2 SECOND\r\nAB12**** LOGIN SCREEN\r\n****END\r\n#CLOSE#\r\n");
    EXPECT_EQ(w.ed.CurrentServer, "#020.016.000.2 SECOND");
    EXPECT_EQ(w.ed.ActionText, w.ed.CurrentServer);
    EXPECT_EQ(w.ed.ModuleEntries(1), "AB12**** LOGIN SCREEN");
    EXPECT_EQ(w.ed.HotAction(5), "AB12**** LOGIN SCREEN");
    EXPECT_EQ(w.ed.NewHeader + w.ed.NewLabel + w.ed.NewDescription, "");
    w.Snapshot("catalogue-module-added");
}

TEST(ModuleCreation, RefusedLabelsAskAgain) {
    HeadlessWorld w(
        "\r\n#010.016.000.1 ONE\r\nab12**** never rewritten\r\n****END\r\n#CLOSE#\r\n"
        "\r\n#020.016.000.2 TWO\r\n  CD34**** INDENTED\r\nEF56 IS A SCRIPT LINE\r\n****END\r\n#CLOSE#\r\n");
    w.Start();
    OpenModuleListOfRow(w, 2);
    ClickAddNewSubModule(w);
    // Too short; a leading space; used in another server by a lower-case
    // header; used by an indented header; then a label only a script line
    // begins with, which is free. The empty description is kept.
    w.platform.QueueText("ab1\r ab1\rAB12\rcd34\ref56\r\r");
    w.Run();
    EXPECT_EQ(w.GameText(),
              "\r\n#010.016.000.1 ONE\r\nAB12**** NEVER REWRITTEN\r\n****END\r\n#CLOSE#\r\n"
              "\r\n#020.016.000.2 TWO\r\nCD34**** INDENTED\r\nEF56 IS A SCRIPT LINE\r\n****END\r\n"
              "EF56**** \r\n****END\r\n#CLOSE#\r\n");
    EXPECT_EQ(w.platform.PendingSteps(), 0u);
}

TEST(ModuleCreation, ARefusedLabelIsWipedBeforeTheNextAnswer) {
    HeadlessWorld w("\r\n#010.016.000.1 ONE\r\n#CLOSE#\r\n");
    w.Start();
    OpenModuleListOfRow(w, 1);
    ClickAddNewSubModule(w);
    w.platform.QueueText("MMM\rI");  // refused; the next answer begins
    w.Run();
    // The cells of the refused answer's second and third characters (right
    // of the caret after "I") hold nothing any more.
    for (int y = 181; y <= 187; ++y)
        for (int x = 164; x <= 172; ++x) EXPECT_EQ(w.platform.Pixel(x, y), 0) << x << "," << y;
}

// A prompt starts on a clean bar: no kept result beside "LABLE:", and at
// "DESC:" neither a refusal's reason nor the label check's "check" box.
TEST(ModuleCreation, PromptsStartOnACleanBar) {
    const std::string world = "\r\n#010.016.000.1 ONE\r\nAB12**** OLD\r\n****END\r\n#CLOSE#\r\n";
    auto bar = [](HeadlessWorld& w, int lastX) {
        test::ScreenPixels screen = test::CopyScreen(w.platform);
        test::Reference ref(w.ed);
        DrawBox(ref.ed, {19, 180, 280, 8}, "", Filled(0, 15));
        DrawBox(ref.ed, {116, 180, 34, 8}, "LABLE:", Filled(2, 10));
        if (!w.ed.NewLabel.empty()) {
            DrawText(ref.ed, " " + w.ed.NewLabel, 148, 180, 15, 0, 0);
            DrawBox(ref.ed, {176, 180, 34, 8}, "DESC:", Filled(2, 10));
        }
        for (int y = 180; y <= 188; ++y)
            for (int x = 19; x <= lastX; ++x)
                if (screen[static_cast<size_t>(y * kScreenWidth + x)] != ref.platform.Pixel(x, y)) return false;
        return true;
    };
    {
        HeadlessWorld w(world);
        w.Start();
        OpenModuleListOfRow(w, 1);
        ClickAddNewSubModule(w);
        w.platform.QueueText("AB\rab12\rNEW1\r");  // too short, in use, then free
        w.Run();
        EXPECT_EQ(w.ed.NewLabel, "NEW1");
        EXPECT_TRUE(bar(w, 207)) << "the bar at DESC: holds the label prompt and its answer only";
    }
    {
        HeadlessWorld w(world);
        w.Start();
        OpenModuleListOfRow(w, 1);
        w.Run();
        w.ClickLabel("AB12**** OLD");
        w.platform.QueueClick(282, 6);  // SAVE: "changes has been saved" is kept
        w.Run();
        ASSERT_EQ(w.ed.MessageText, "changes has been saved");
        w.platform.QueueClick(258, 6);  // EDIT
        w.Run();
        EXPECT_TRUE(bar(w, 147)) << "nothing of the kept message beside LABLE:";
    }
}

struct InsertCase {
    const char* name;
    std::string world;
    std::string server;
    std::string after;
};

TEST(ModuleCreation, WhereTheModuleGoes) {
    const InsertCase cases[] = {
        {"BlockWithoutCloseLine",
         "\r\n#010.016.000.1 OPEN\r\nAA11**** A\r\n****END\r\n\r\n#020.016.000.2 NEXT\r\n#CLOSE#\r\n",
         "#010.016.000.1 OPEN",
         "\r\n#010.016.000.1 OPEN\r\nAA11**** A\r\n****END\r\n\r\n#020.016.000.2 NEXT\r\nQR12**** "
         "D\r\n****END\r\n#CLOSE#\r\n"},
        // A block without a close line up to the end of the file ends there.
        {"NoCloseLineAfterTheServer", "\r\n#CLOSE#\r\n#010.016.000.1 open\r\nAA11**** A", "#010.016.000.1 open",
         "\r\n#CLOSE#\r\n#010.016.000.1 OPEN\r\nAA11**** A\r\nQR12**** D\r\n****END\r\n"},
        // The directory knows a long line by its first 50 characters.
        {"LongDirectoryLine", "\r\n#010.016.000.1 " + std::string(50, 'L') + "\r\n#CLOSE#\r\n",
         "#010.016.000.1 " + std::string(35, 'L'),
         "\r\n#010.016.000.1 " + std::string(50, 'L') + "\r\nQR12**** D\r\n****END\r\n#CLOSE#\r\n"},
        // Two identical directory lines: one module, so the label stays unique.
        {"TwinDirectoryLines", "#010.016.000.1 TWIN\r\n#CLOSE#\r\n#010.016.000.1 TWIN\r\n#CLOSE#\r\n",
         "#010.016.000.1 TWIN",
         "#010.016.000.1 TWIN\r\nQR12**** D\r\n****END\r\n#CLOSE#\r\n#010.016.000.1 TWIN\r\n#CLOSE#\r\n"},
        // A never-rewritten lower-case close line still ends the block.
        {"LowerCaseCloseLine",
         "\r\n#010.016.000.1 one\r\n#close#\r\n\r\n#020.016.000.2 two\r\nAA11**** A\r\n****end\r\n#close#\r\n",
         "#010.016.000.1 one",
         "\r\n#010.016.000.1 ONE\r\nQR12**** D\r\n****END\r\n#CLOSE#\r\n\r\n#020.016.000.2 TWO\r\nAA11**** "
         "A\r\n****END\r\n#CLOSE#\r\n"},
        {"ServerNotInTheFile", "\r\n#010.016.000.1 here\r\n#CLOSE#\r\n", "#099.016.000.1 GONE",
         "\r\n#010.016.000.1 HERE\r\n#CLOSE#\r\n"},
        {"EmptyWorld", "", "#099.016.000.1 GONE", ""},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessWorld w(c.world);
        w.Start();
        w.ed.CurrentServer = c.server;
        w.platform.QueueText("qr12\rd\r");
        CreateModule(w.ed);
        EXPECT_EQ(w.GameText(), c.after);
        // The rewrite upper-cased the server's line; the list follows it.
        EXPECT_EQ(w.ed.ActionText, UpperCase(c.server));
        bool listed = false;
        for (int i = 1; i <= 100; ++i) listed = listed || w.ed.ModuleEntries(i) == "QR12**** D";
        EXPECT_EQ(listed, c.after.find("QR12****") != std::string::npos);
    }
}

}  // namespace
}  // namespace bw
