// The server directory and the module list, drawn from the game text file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "catalogue/ServerScreen.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/Image.h"
#include "ui/MessageBar.h"
#include "support/Screens.h"
#include "core/Text.h"

namespace bw {
namespace {

using test::HeadlessWorld;
using test::Hotspot;
using test::Hotspots;
using test::ShowsBox;
using test::ShowsImage;
using Lines = std::vector<std::string>;

std::string ServerLine(int i) {
    std::string x = std::to_string(10 + i);
    while (x.size() < 3) x = "0" + x;
    return "#" + x + ".016.000." + std::to_string(i) + " SERVER " + std::to_string(i);
}

// Numbering from 1 puts server i in entry i of the table, which is read from index 1, so a test
// can compare entry and line by the same number.
std::string Servers(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "\r\n" + ServerLine(i) + "\r\n#CLOSE#\r\n";
    return text;
}

// Hotspots are compared in order, so the sequence counts: "Server Directory" must be the third,
// and the rows begin at the seventh.
const std::vector<Hotspot> kDirectoryFixed = {
    {304, 1, 10, 10, "QUIT"},           {246, 1, 47, 10, "preview"},  {18, 17, 280, 8, "Server Directory"},
    {19, 180, 75, 8, "ADD NEW SERVER"}, {300, 15, 10, 8, "scrollUP"}, {300, 170, 10, 8, "scrollDN"},
};

// Row r lies at y = 8 * r + 17, the first at 25 and the third at 41. The list comes in by value,
// so the shared constant stays unchanged for the next caller.
std::vector<Hotspot> WithRows(std::vector<Hotspot> fixed, const Lines& rows) {
    for (size_t r = 1; r <= rows.size(); ++r) fixed.push_back({18, 8 * int(r) + 17, 280, 8, rows[r - 1]});
    return fixed;
}

// Empty slots are skipped, so the result tells which entries are held and in what order, but not
// at which index. A test that depends on the index has to ask the table itself.
Lines Entries(const StringTable& table, int from = 1) {
    Lines filled;
    for (int i = from; i <= table.Last(); ++i)
        if (!table(i).empty()) filled.push_back(table(i));
    return filled;
}

TEST(ServerDirectory, ListsEveryDirectoryLineAsFound) {
    // The address and its space take 15 characters, so a row cut to 50 keeps 35 of the 300
    // letters.
    const std::string longLine = "#020.016.000.7 " + std::string(300, 'w');
    // Six lines look like servers and four count. Leading spaces go and lower case stays; the
    // tabbed line and "#12.ABC" drop out; a missing close line does not hide the next server; the
    // last close line needs no line end.
    HeadlessWorld w(
        "\r\n   #010.016.000.5 indented lower\r\n#CLOSE#\r\n"
        "#12.ABC is no server line\r\n"
        "\t#015.016.000.1 tabs are not trimmed\r\n" +
        longLine +
        "\r\n#CLOSE#\r\n"
        "\r\n#030.016.000.1 NO CLOSE LINE\r\nAB12**** MODULE\r\n****END\r\n"
        "\r\n#040.016.000.2 LAST\r\n#CLOSE#");
    w.Start();
    const Lines rows = {"#010.016.000.5 indented lower", Left(longLine, 50), "#030.016.000.1 NO CLOSE LINE",
                        "#040.016.000.2 LAST"};
    EXPECT_EQ(Entries(w.ed.ServerEntries), rows);
    EXPECT_EQ(Hotspots(w.ed), WithRows(kDirectoryFixed, rows));

    test::ScreenPixels screen = test::CopyScreen(w.platform);
    EXPECT_TRUE(ShowsBox(w.ed, screen, 96, 180, 65, 8, "total: 4", 2, 10));
    EXPECT_TRUE(ShowsBox(w.ed, screen, 246, 1, 47, 10, "preview", 10, 120));
    EXPECT_TRUE(ShowsBox(w.ed, screen, 18, 17, 280, 8, "Server Directory", 14, 0));
    // The third row, at y = 8 * 3 + 17 = 41.
    EXPECT_TRUE(ShowsBox(w.ed, screen, 18, 41, 280, 8, rows[2], 0, 15));
    EXPECT_TRUE(ShowsImage(w.ed, screen, "PRGICON.img", 8, 26));
    EXPECT_TRUE(ShowsImage(w.ed, screen, "SCROLBAR.img", 300, 22));
    EXPECT_TRUE(ShowsImage(w.ed, screen, "EXIT.img", 304, 3));
    w.Snapshot("catalogue-directory");
}

TEST(ServerDirectory, PagesAndScrollBarFollowDirectoryScroll) {
    HeadlessWorld w(Servers(25));
    w.Start();
    // The scroll runs past the 25 servers on purpose: from 30 on no row is left, yet the fixed
    // hotspots and the total of 25 must still be there.
    for (int scroll = 0; scroll <= 80; scroll += 10) {
        SCOPED_TRACE(scroll);
        w.ed.DirectoryScroll = scroll;
        ShowServerScreen(w.ed, 0);
        Lines rows;
        // A page holds 19 rows. Scroll 0 shows servers 1 to 19, scroll 10 shows 11 to 25, and
        // scroll 30 would begin at 31, so the loop adds nothing.
        for (int i = scroll + 1; i <= std::min(25, scroll + 19); ++i) rows.push_back(ServerLine(i));
        EXPECT_EQ(Hotspots(w.ed), WithRows(kDirectoryFixed, rows));
        test::ScreenPixels screen = test::CopyScreen(w.platform);
        // The bar moves 3 pixels for 2 entries, from y 22 at scroll 0 to 37 at 10 and 142 at 80.
        // Multiplying before dividing keeps the integer result exact for these steps.
        EXPECT_TRUE(ShowsImage(w.ed, screen, "SCROLBAR.img", 300, scroll * 3 / 2 + 22));
        EXPECT_TRUE(ShowsBox(w.ed, screen, 96, 180, 65, 8, "total: 25", 2, 10));
    }
}

// Entry 100 must still be server 100, and the total must say 100 rather than 105: the five servers
// past the limit are dropped without displacing an earlier one.
TEST(ServerDirectory, MoreThanAHundredServersKeepsTheFirstHundred) {
    HeadlessWorld w(Servers(105));
    w.Start();
    EXPECT_EQ(w.ed.ServerEntries(1), ServerLine(1));
    EXPECT_EQ(w.ed.ServerEntries(100), ServerLine(100));
    EXPECT_TRUE(ShowsBox(w.ed, test::CopyScreen(w.platform), 96, 180, 65, 8, "total: 100", 2, 10));
}

// Both inputs must leave the six fixed hotspots and no entries. The pixel scan asserts, so the
// first wrong pixel ends the test instead of reporting up to 64 * 6 of them.
TEST(ServerDirectory, EmptyFileIsAnEmptyWorld) {
    for (const char* empty : {"", "\x1a"}) {
        HeadlessWorld w(empty);
        w.Start();
        EXPECT_TRUE(Entries(w.ed.ServerEntries).empty());
        EXPECT_EQ(Hotspots(w.ed), kDirectoryFixed);
        // No total counter: nothing in its box's colour where it would be.
        for (int y = 182; y <= 187; ++y)
            for (int x = 97; x <= 160; ++x) ASSERT_NE(w.platform.Pixel(x, y), 2) << x << "," << y;
    }
}

TEST(ServerDirectory, MissingGameTextStopsWithoutCreatingOne) {
    HeadlessWorld w;
    w.world.Write("gametext.dat", "");
    std::remove("gametext.dat");
    // If Start returns, FAIL records it and leaves the test. An exception of another type passes
    // this catch by and fails the test in the framework.
    try {
        w.Start();
        FAIL() << "started without a game text file";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), kFileNotFound);
    }
    EXPECT_FALSE(w.world.Exists("gametext.dat"));
}

// The order of the blocks matters: 020 has no close line so that it runs into 030, the twin's line
// begins with the whole line of the first server, and 050 must stay last, with no line end after
// it.
const char* kModuleWorld =
    "\r\n#010.016.000.1 FIRST\r\n"
    "  ab12**** lower header\r\ntext\r\n****END\r\nCD34**** SECOND\r\n****END\r\n#CLOSE#\r\n"
    "\r\n#020.016.000.2 NO CLOSE\r\nEF56**** IN OPEN BLOCK\r\n****END\r\n"
    "\r\n#030.016.000.3 NEXT\r\nGH78**** RUN INTO\r\n****END\r\n#CLOSE#\r\n"
    "\r\n#040.016.000.4 EMPTY\r\n#CLOSE#\r\n"
    "\r\n#060.016.000.6 lower close\r\nIJ90**** OWN\r\n****END\r\n#close#\r\n"
    "\r\n#010.016.000.1 FIRST TWIN\r\nZZ99**** TWIN MODULE\r\n****END\r\n#CLOSE#\r\n"
    "\r\n#050.016.000.5 LAST LINE";

struct ModuleListCase {
    const char* server;
    Lines modules;
};

TEST(ModuleList, TakesTheHeadersOfTheServersBlock) {
    const ModuleListCase cases[] = {
        {"#010.016.000.1 FIRST", {"ab12**** lower header", "CD34**** SECOND"}},
        // Without a close line the list runs on into the next block.
        {"#020.016.000.2 NO CLOSE", {"EF56**** IN OPEN BLOCK", "GH78**** RUN INTO"}},
        {"#040.016.000.4 EMPTY", {}},
        // A lower-case close line of a never-rewritten file ends the block too.
        {"#060.016.000.6 lower close", {"IJ90**** OWN"}},
        // Known by its whole line: a twin whose line begins like the first
        // server's opens its own block.
        {"#010.016.000.1 FIRST TWIN", {"ZZ99**** TWIN MODULE"}},
        // The file's last line, and a server not in the file: no modules.
        {"#050.016.000.5 LAST LINE", {}},
        {"#999.016.000.9 MISSING", {}},
    };
    HeadlessWorld w(kModuleWorld);
    w.Start();
    for (const ModuleListCase& c : cases) {
        SCOPED_TRACE(c.server);
        // Planted far behind the few modules of these servers: a fill that overwrote only the
        // slots it needs would leave this entry, and Entries would return it.
        w.ed.ModuleEntries(50) = "STALE**** ENTRY";
        // The module list takes its server from ActionText, so the directory line has to be set
        // before the screen is shown.
        w.ed.ActionText = c.server;
        ShowServerScreen(w.ed, 1);
        EXPECT_EQ(w.ed.CurrentServer, c.server);
        EXPECT_EQ(Entries(w.ed.ModuleEntries), c.modules);
        // The bar's hotspot reaches over the back arrow left of it; "DEL"
        // comes after the rows.
        std::vector<Hotspot> expected = WithRows({{304, 1, 10, 10, "QUIT"},
                                                  {19, 180, 95, 8, "ADD NEW SUB MODULE"},
                                                  {246, 1, 24, 10, "EDIT2"},
                                                  {7, 17, 291, 8, "BACK"}},
                                                 c.modules);
        // Its index shifts with the list: the seventh hotspot after two modules, the fifth after
        // none.
        expected.push_back({228, 1, 19, 10, "DEL"});
        EXPECT_EQ(Hotspots(w.ed), expected);
    }
    // The loop ended on a server without modules, so a server with rows has to be shown again
    // before the pixels are looked at.
    w.ed.ActionText = cases[0].server;
    ShowServerScreen(w.ed, 1);
    test::ScreenPixels screen = test::CopyScreen(w.platform);
    EXPECT_TRUE(ShowsBox(w.ed, screen, 270, 1, 24, 10, "SAVE", 2, 120));
    EXPECT_TRUE(ShowsBox(w.ed, screen, 228, 1, 19, 10, "DEL", 10, 120));
    EXPECT_TRUE(ShowsBox(w.ed, screen, 18, 33, 280, 8, "CD34**** SECOND", 0, 15));
    EXPECT_TRUE(ShowsImage(w.ed, screen, "BACK.img", 8, 18));
    w.Snapshot("catalogue-module-list");
}

// The table is filled from index scroll + 1 up to its 100th slot. Scroll 0 holds all 25 modules;
// scroll 80 has room only in slots 81 to 100, so 20 are kept and the last is M120.
TEST(ModuleList, ManyModulesFillTheTableFromTheScrollIndexWithoutOverrunning) {
    std::string world = "\r\n#010.016.000.1 BIG\r\n";
    for (int i = 1; i <= 25; ++i)
        world += "M" + std::to_string(100 + i) + "**** MODULE " + std::to_string(i) + "\r\n****END\r\n";
    world += "#CLOSE#\r\n";
    HeadlessWorld w(world);
    w.Start();
    w.ed.ActionText = "#010.016.000.1 BIG";
    for (int scroll : {0, 80}) {
        SCOPED_TRACE(scroll);
        w.ed.DirectoryScroll = scroll;
        ShowServerScreen(w.ed, 1);
        int kept = scroll == 0 ? 25 : 20;
        Lines held = Entries(w.ed.ModuleEntries);
        // This has to assert, because held.back() below needs a list that is not empty.
        ASSERT_EQ(held.size(), size_t(kept));
        EXPECT_EQ(w.ed.ModuleEntries(scroll + 1), "M101**** MODULE 1");
        EXPECT_EQ(held.back(), "M1" + std::to_string(kept < 10 ? 0 : kept / 10) + std::to_string(kept % 10) +
                                   "**** MODULE " + std::to_string(kept));
        // Rows show the server's first 19 modules whatever the page.
        EXPECT_EQ(w.ed.HotspotCount, 4 + 19 + 1);  // and "DEL" after the rows
        // Four fixed hotspots come first, so the fifth is the first row.
        EXPECT_EQ(w.ed.HotAction(5), "M101**** MODULE 1");
    }
}

TEST(CatalogueScreens, DemoWorldOpensAndItsServersList) {
    HeadlessWorld w(test::DemoBytes());
    w.Start();
    EXPECT_EQ(Entries(w.ed.ServerEntries).size(), 12u);
    w.Snapshot("catalogue-demo-directory");
    w.ClickBox(18, 25, 280, 8);  // the first server's row
    w.Run();
    EXPECT_EQ(w.ed.CurrentServer, "#024.030.000.311 GLACIER RELAY");
    EXPECT_EQ(Entries(w.ed.ModuleEntries), (Lines{"GR01**** RELAY LOGIN", "GR02**** RELAY CONSOLE",
                                                  "GR03**** ROUTING TABLE", "GR04**** MAINTENANCE LOG"}));
    w.Snapshot("catalogue-demo-module-list");
    w.ClickBox(18, 17, 280, 8);  // BACK
    w.Run();
    // The third hotspot tells the screens apart: it is "EDIT2" on the module list and the title on
    // the directory.
    EXPECT_EQ(w.ed.HotAction(3), "Server Directory");
}

// An action names its screen and draws nothing; whatever it draws next (a
// question in the bar, a hotspot of its own, a picture) lands on that
// screen, as if the screen had been drawn at once: the screen is drawn by
// the first drawing that comes, and only once.
TEST(ScreenDrawnFromState, WhatAnActionDrawsOverItsScreenLandsOnIt) {
    struct Case {
        const char* name;
        // Run on two worlds per case, so it may depend only on the editor it is given.
        std::function<void(Editor&)> over;
    };
    const Case cases[] = {
        {"message", [](Editor& ed) { ShowMessage(ed, "OVER THE LIST"); }},
        {"hotspot", [](Editor& ed) { AddHotspot(ed, {1, 1, 5, 5}, "EXTRA"); }},
        {"picture", [](Editor& ed) { LoadImage(ed, "SELECT.img", 100, 100, 45, kCopyMode); }},
        {"nothing", [](Editor&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessWorld now(kModuleWorld);
        now.Start();
        now.ed.ActionText = now.ed.ServerEntries(1);
        ShowServerScreen(now.ed, kModuleListScreen);
        c.over(now.ed);

        HeadlessWorld later(kModuleWorld);
        later.Start();
        later.ed.ActionText = later.ed.ServerEntries(1);
        // Only names the screen: the checks below want it still due, with its kind already set.
        GoToServerScreen(later.ed, kModuleListScreen);
        EXPECT_TRUE(later.ed.Screen.due);
        EXPECT_EQ(later.ed.Screen.kind, ScreenKind::ModuleList);
        c.over(later.ed);
        // Has work to do only in the "nothing" case. After the others the screen is already drawn,
        // and drawing it again would cover what the action put on it.
        DrawScreenDue(later.ed);  // as the loop does after the action
        EXPECT_FALSE(later.ed.Screen.due);
        // Compared inside EXPECT_TRUE, so a failure does not print two whole screens of pixels.
        EXPECT_TRUE(test::CopyScreen(later.platform) == test::CopyScreen(now.platform));
        EXPECT_EQ(Hotspots(later.ed), Hotspots(now.ed));
    }
}

}  // namespace
}  // namespace bw
