// "DEL" on the module list, driven through the real screens and event loop:
// the question in the message bar, the answer, the deletion, and every way
// of giving up with nothing written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "catalogue/DeletionPrompt.h"
#include "catalogue/GameTextIndex.h"
#include "catalogue/LinkCheck.h"
#include "support/FaultyFiles.h"
#include "support/PassThroughFiles.h"
#include "support/Screens.h"

namespace bw {
namespace {

using test::HeadlessWorld;
using test::Hotspot;
using test::Hotspots;
using test::ShowsBox;

const std::string kFirst = "\r\n#010.016.000.5 FIRST HUB\r\n";
const std::string kModule1 = "AA01**** ONE\r\nL1\r\n****END\r\n";
const std::string kModule2 = "AA02**** TWO\r\nL2\r\n****END\r\n";
const std::string kModule3 = "AA03**** THREE\r\n****END\r\n";
const std::string kSecond = "\r\n#100.050.000.7 OTHER HUB\r\nXY01**** ELSEWHERE\r\n****END\r\n#CLOSE#\r\n";
const std::string kWorld = kFirst + kModule1 + kModule2 + kModule3 + "#CLOSE#\r\n" + kSecond;
const std::string kOldList = "*created on: 01-01-2026 00:00:00: w/ brasswhirl v1\r\nOLD LIST\r\n";

struct Deleting {
    Deleting() : w(kWorld) {
        w.world.Write("company.dat", kOldList);
        w.platform.SetClock({2026, 6, 7, 8, 9, 10, 0});
        w.Start();
        w.ClickLabel(w.ed.ServerEntries(1));
    }
    test::ScreenPixels Screen() const { return test::CopyScreen(w.platform); }
    bool Bar(const std::string& text) const { return ShowsBox(w.ed, Screen(), 19, 180, 280, 8, text, 0, 15); }
    bool Kept(const std::string& text) const { return ShowsBox(w.ed, Screen(), 19, 189, 280, 8, text, 0, 15); }
    // Nothing written: both files and no backup.
    void ExpectUntouched() const {
        EXPECT_EQ(w.GameText(), kWorld);
        EXPECT_EQ(w.world.Read("company.dat"), kOldList);
        EXPECT_FALSE(w.world.Exists("gametext.dat.bak"));
        EXPECT_FALSE(w.world.Exists("gamecode.dat"));
    }
    HeadlessWorld w;
};

const std::vector<Hotspot> kWhichHotspots = {
    {304, 1, 10, 10, "QUIT"},         {18, 25, 280, 8, "DEL:01"}, {18, 33, 280, 8, "DEL:02"},
    {18, 41, 280, 8, "DEL:03"},       {7, 17, 291, 8, "DEL:SERVER"},
    {-1, -1, 322, 202, "DEL:GIVE UP"}};
const std::vector<Hotspot> kConfirmHotspots = {
    {304, 1, 10, 10, "QUIT"}, {228, 1, 19, 10, "DEL"}, {-1, -1, 322, 202, "DEL:GIVE UP"}};

TEST(DeleteOnTheModuleList, AModuleGoesAfterAskingWhichAndConfirming) {
    Deleting d;
    d.w.ClickLabel("DEL");
    EXPECT_EQ(Hotspots(d.w.ed), kWhichHotspots);
    EXPECT_TRUE(d.Bar(kDeleteWhich));
    d.w.Snapshot("delete-which");

    d.w.ClickLabel("DEL:02");
    EXPECT_EQ(Hotspots(d.w.ed), kConfirmHotspots);
    EXPECT_TRUE(d.Bar("delete AA02? click DEL to confirm"));
    EXPECT_TRUE(ShowsBox(d.w.ed, d.Screen(), 18, 33, 280, 8, "AA02**** TWO", 4, 15)) << "the chosen row is marked";
    d.w.Snapshot("delete-confirm");

    d.w.ClickLabel("DEL");
    EXPECT_EQ(d.w.GameText(), kFirst + kModule1 + kModule3 + "#CLOSE#\r\n" + kSecond);
    EXPECT_EQ(d.w.world.Read("gametext.dat.bak"), kWorld);
    EXPECT_EQ(d.w.world.Read("company.dat"), kOldList) << "a module's deletion leaves the company list";
    EXPECT_EQ(d.w.ed.EditorActive, 0);
    EXPECT_EQ(d.w.ed.ModuleEntries(1), "AA01**** ONE");
    EXPECT_EQ(d.w.ed.ModuleEntries(2), "AA03**** THREE");
    EXPECT_EQ(d.w.ed.ModuleEntries(3), "");
    EXPECT_TRUE(d.Kept("AA02 has been deleted"));
    EXPECT_EQ(d.w.ed.HotAction(d.w.ed.HotspotCount), "DEL") << "the list is back with its own hotspots";
    EXPECT_EQ(d.w.ed.Deletion, nullptr);
}

TEST(DeleteOnTheModuleList, AModuleWithoutItsEndMarkerGoesAsTheListReadIt) {
    // Hand-edited: AA01's body runs to the next header. The list notes it
    // as it read it: the deletion takes it, and it alone, and not once
    // another program changed its body.
    const std::string world = kFirst + "AA01**** ONE\r\nL1\r\n" + kModule2 + "#CLOSE#\r\n" + kSecond;
    const std::string edited = kFirst + "AA01**** ONE\r\nL1 EDITED\r\n" + kModule2 + "#CLOSE#\r\n" + kSecond;
    for (bool editedMeanwhile : {false, true}) {
        SCOPED_TRACE(editedMeanwhile ? "edited meanwhile" : "as listed");
        HeadlessWorld w(world);
        w.Start();
        w.ClickLabel(w.ed.ServerEntries(1));
        w.ClickLabel("DEL");
        w.ClickLabel("DEL:01");
        if (editedMeanwhile) w.world.Write("gametext.dat", edited);
        w.ClickLabel("DEL");
        EXPECT_EQ(w.GameText(), editedMeanwhile ? edited : kFirst + kModule2 + "#CLOSE#\r\n" + kSecond);
    }
}

TEST(DeleteOnTheModuleList, TheServerGoesFromTheBarOrItsArrowAndTheDirectoryComesBack) {
    for (int x : {100, 12}) {  // the bar, the back arrow beside it
        SCOPED_TRACE(x);
        Deleting d;
        d.w.ClickLabel("DEL");
        d.w.platform.QueueClick(x, 21);
        d.w.Run();
        EXPECT_EQ(Hotspots(d.w.ed), kConfirmHotspots);
        EXPECT_TRUE(d.Bar("delete this server and its 3 modules? click DEL"));
        d.w.ClickLabel("DEL");
        EXPECT_EQ(d.w.GameText(), kSecond);
        EXPECT_EQ(d.w.world.Read("company.dat"),
                  "*created on: 06-07-2026 08:09:10: w/ brasswhirl v1\r\n100.050.000.7 OTHER HUB\r\n");
        EXPECT_EQ(d.w.world.Read("company.dat.bak"), kOldList);
        EXPECT_EQ(d.w.ed.ServerEntries(1), "#100.050.000.7 OTHER HUB");
        EXPECT_EQ(d.w.ed.ServerEntries(2), "") << "the old last entry is not left behind";
        EXPECT_EQ(d.w.Find("#100.050.000.7 OTHER HUB") != 0, true) << "on the directory";
        EXPECT_TRUE(d.Kept("FIRST HUB has been deleted"));
    }
}

// Every click but the answer gives up: nothing written, the list as it was.
TEST(DeleteOnTheModuleList, AnyOtherClickGivesUpWithNothingWritten) {
    struct Case {
        const char* what;
        const char* chosen;  // nullptr: at the first question
        int x, y;
    };
    const Case cases[] = {
        {"ADD NEW SUB MODULE at the first question", nullptr, 50, 184},
        {"an empty row at the first question", nullptr, 100, 100},
        {"DEL again at the first question", nullptr, 236, 6},
        {"the frame at the first question", nullptr, 0, 0},
        {"another row at the confirmation", "DEL:01", 100, 37},
        {"the chosen row again at the confirmation", "DEL:01", 100, 29},
        {"the server bar at the confirmation", "DEL:01", 100, 21},
        {"EDIT at the confirmation", "DEL:SERVER", 257, 6},
        {"empty space at the confirmation", "DEL:SERVER", 150, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Deleting d;
        std::vector<Hotspot> list = Hotspots(d.w.ed);
        test::ScreenPixels before = d.Screen();
        d.w.ClickLabel("DEL");
        if (c.chosen) d.w.ClickLabel(c.chosen);
        d.w.platform.QueueClick(c.x, c.y);
        d.w.Run();
        d.ExpectUntouched();
        EXPECT_EQ(Hotspots(d.w.ed), list);
        EXPECT_EQ(d.w.ed.Deletion, nullptr);
        EXPECT_TRUE(d.Screen() == before) << "the list as it was, no question left in the bar";
        // DEL now asks afresh, it does not delete.
        d.w.ClickLabel("DEL");
        EXPECT_EQ(Hotspots(d.w.ed), kWhichHotspots);
        d.ExpectUntouched();
    }
}

TEST(DeleteOnTheModuleList, QuitDuringTheQuestionEndsTheProgramWithNothingWritten) {
    for (const char* chosen : {static_cast<const char*>(nullptr), "DEL:02"}) {
        Deleting d;
        d.w.ClickLabel("DEL");
        if (chosen) d.w.ClickLabel(chosen);
        EXPECT_EQ(d.w.ClickLabel("QUIT"), 0);
        d.ExpectUntouched();
    }
}

TEST(DeleteOnTheModuleList, AFailedWriteSaysSoAndLeavesBothFiles) {
    Deleting d;
    test::FaultyFiles faulty;
    faulty.FailAt(test::FaultyFiles::kRename, 1);
    d.w.platform.SetFiles(faulty);
    d.w.ClickLabel("DEL");
    d.w.ClickLabel("DEL:SERVER");
    d.w.ClickLabel("DEL");
    EXPECT_TRUE(faulty.Failed());
    EXPECT_EQ(d.w.GameText(), kWorld);
    EXPECT_EQ(d.w.world.Read("company.dat"), kOldList);
    EXPECT_NE(d.w.ed.MessageText.find("nothing written"), std::string::npos) << d.w.ed.MessageText;
    EXPECT_EQ(d.w.ed.ModuleEntries(3), "AA03**** THREE") << "still on the server's module list";
}

// The file changed between the question and the answer (another program):
// the module in that place is not the one asked about, so nothing goes.
TEST(DeleteOnTheModuleList, AModuleThatMovedMeanwhileIsNotDeleted) {
    Deleting d;
    d.w.ClickLabel("DEL");
    d.w.ClickLabel("DEL:01");
    const std::string changed = kFirst + kModule2 + kModule3 + "#CLOSE#\r\n" + kSecond;
    d.w.world.Write("gametext.dat", changed);
    d.w.ClickLabel("DEL");
    EXPECT_EQ(d.w.GameText(), changed);
    EXPECT_EQ(d.w.ed.MessageText, "error: module not found... nothing deleted.");
}

// The same for the whole server: the question counted its modules, and a
// block that changed since (a module added, one taken out, a line edited)
// is not the one asked about: nothing goes, company.dat neither.
TEST(DeleteOnTheModuleList, AServerThatChangedMeanwhileIsNotDeleted) {
    const std::string changes[] = {
        kFirst + kModule1 + kModule2 + kModule3 + "AA04**** FOUR\r\n****END\r\n#CLOSE#\r\n" + kSecond,
        kFirst + kModule2 + kModule3 + "#CLOSE#\r\n" + kSecond,
        kFirst + kModule1 + kModule2 + kModule3 + "NOT A MODULE\r\n#CLOSE#\r\n" + kSecond,
    };
    for (const std::string& changed : changes) {
        Deleting d;
        d.w.ClickLabel("DEL");
        d.w.ClickLabel("DEL:SERVER");
        d.w.world.Write("gametext.dat", changed);
        d.w.ClickLabel("DEL");
        EXPECT_EQ(d.w.GameText(), changed);
        EXPECT_EQ(d.w.world.Read("company.dat"), kOldList);
        EXPECT_EQ(d.w.ed.MessageText, "FIRST HUB changed on disk: DEL again to write over it");
        // Asked again, the question counts the block as it is now, and that
        // block goes.
        d.w.ClickLabel("DEL");
        d.w.ClickLabel("DEL:SERVER");
        d.w.ClickLabel("DEL");
        EXPECT_EQ(d.w.GameText().find("FIRST HUB"), std::string::npos);
        EXPECT_NE(d.w.GameText().find(kSecond.substr(2, 20)), std::string::npos);
    }
}

// The question says how many links the deletion would leave naming nothing
// (links inside what goes are not counted); the result counts every link of
// the world left naming no module.
TEST(DeleteOnTheModuleList, TheQuestionSaysWhichLinksItBreaks) {
    const std::string first = kFirst + "AA01**** ONE\r\n(GO):AA02\r\n****END\r\n" +
                              "AA02**** TWO\r\n(GO):AA02\r\n****END\r\n" + kModule3 + "#CLOSE#\r\n";
    const std::string second = "\r\n#100.050.000.7 OTHER HUB\r\nXY01**** ELSEWHERE\r\n(GO): aa02\r\n"
                               "(SEL)(L):(LINK):AA02:go\r\n(GO):XY01\r\n****END\r\n#CLOSE#\r\n";
    struct Case {
        const char* what;
        const char* pick;  // the answer to "which"
        const char* question;
        std::string kept;
    };
    const Case cases[] = {
        {"a module two others link to", "DEL:02", "3 links name AA02: click DEL to delete anyway",
         "AA02 has been deleted; 3 links name no module"},
        {"a module nothing links to", "DEL:03", "delete AA03? click DEL to confirm", "AA03 has been deleted"},
        {"a module whose links go with it", "DEL:01", "delete AA01? click DEL to confirm", "AA01 has been deleted"},
        {"the server: only the links from outside count", "DEL:SERVER", "2 links name its 3 modules: click DEL anyway",
         "FIRST HUB has been deleted; 2 links name no module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessWorld w(first + second);
        w.Start();
        w.ClickLabel(w.ed.ServerEntries(1));
        w.ClickLabel("DEL");
        w.ClickLabel(c.pick);
        EXPECT_TRUE(ShowsBox(w.ed, test::CopyScreen(w.platform), 19, 180, 280, 8, c.question, 0, 15));
        EXPECT_EQ(w.GameText(), first + second) << "asking writes nothing";
        w.ClickLabel("DEL");
        EXPECT_EQ(w.ed.MessageText, c.kept);
        EXPECT_LE(w.ed.MessageText.size(), 56u);
    }
}

TEST(DeleteOnTheModuleList, EveryMessageFitsTheBar) {
    // The longest server line the editor makes (27-character name, 3-digit
    // suffix) with 100 modules.
    const std::string server = "#187.138.000.898 " + std::string(27, 'N');
    std::string world = "\r\n" + server + "\r\n";
    for (int i = 0; i < 100; ++i) world += "M" + std::to_string(100 + i) + "**** X\r\n****END\r\n";
    world += "#CLOSE#\r\n";
    HeadlessWorld w(world);
    w.Start();
    w.ClickLabel(w.ed.ServerEntries(1));
    w.ClickLabel("DEL");
    w.ClickLabel("DEL:SERVER");
    EXPECT_TRUE(ShowsBox(w.ed, test::CopyScreen(w.platform), 19, 180, 280, 8,
                         "delete this server and its 100 modules? click DEL", 0, 15));
    w.ClickLabel("DEL");
    EXPECT_EQ(w.ed.MessageText, std::string(27, 'N') + " has been deleted");
    // With links left naming nothing, the name gives way to the count.
    HeadlessWorld linked(world + "\r\n#100.050.000.7 OTHER\r\nXY01**** X\r\n(GO):M100\r\n****END\r\n#CLOSE#\r\n");
    linked.Start();
    linked.ClickLabel(linked.ed.ServerEntries(1));
    linked.ClickLabel("DEL");
    linked.ClickLabel("DEL:SERVER");
    linked.ClickLabel("DEL");
    EXPECT_EQ(linked.ed.MessageText, std::string(15, 'N') + " has been deleted; 1 link names no module");
    for (const std::string& text : {std::string(kDeleteWhich), w.ed.MessageText,
                                    std::string("error: module not found... nothing deleted."),
                                    std::string("delete this server and its 100 modules? click DEL")})
        EXPECT_LE(text.size(), 56u) << text;
}

// The directory scrolled down: the module list of a server reached from its
// second or third page is read into the table past the scroll too, yet its
// row 3 is still the server's third module. DEL, EDIT's question, opening a
// row and a new module must each reach that module (and that server), and
// no other.
TEST(DeleteOnTheModuleList, ListActionsFromAScrolledDirectoryReachTheirRowsModule) {
    const std::string target = "#121.016.000.1 S21";
    auto world = [&](const std::string& modules) {
        std::string bytes;
        for (int i = 1; i <= 30; ++i) {
            const std::string server = "#" + std::to_string(100 + i) + ".016.000.1 S" + std::to_string(i);
            bytes += "\r\n" + server + "\r\n" + (server == target ? modules : "") + "#CLOSE#\r\n";
        }
        return bytes;
    };
    const std::string one = "BB01**** ONE\r\nL1\r\n****END\r\n";
    const std::string two = "BB02**** TWO\r\nL2\r\n****END\r\n";
    const std::string three = "BB03**** THREE\r\nL3\r\n****END\r\n";
    const std::string four = "BB04**** FOUR\r\nL4\r\n****END\r\n";
    const std::string before = world(one + two + three + four);
    struct Case {
        const char* what;
        std::function<void(HeadlessWorld&)> act;  // on the target's module list
        std::string after;                        // the file then; empty: unchanged
        std::string open;                         // the module then open, if any
    };
    const Case cases[] = {
        {"DEL of the third row",
         [](HeadlessWorld& w) {
             w.ClickLabel("DEL");
             w.ClickLabel("DEL:03");
             w.ClickLabel("DEL");
         },
         world(one + two + four), ""},
        {"DEL of the last row",
         [](HeadlessWorld& w) {
             w.ClickLabel("DEL");
             w.ClickLabel("DEL:04");
             w.ClickLabel("DEL");
         },
         world(one + two + three), ""},
        {"DEL of the server", [](HeadlessWorld& w) {
             w.ClickLabel("DEL");
             w.ClickLabel("DEL:SERVER");
             w.ClickLabel("DEL");
         },
         "", ""},
        {"EDIT's question answered by the third row",
         [](HeadlessWorld& w) {
             w.ClickLabel("EDIT2");
             w.ClickLabel("BB03**** THREE", "QR77\rNEW NAME\r");
         },
         world(one + two + "QR77**** NEW NAME\r\nL3\r\n****END\r\n" + four), ""},
        {"the third row opened", [](HeadlessWorld& w) { w.ClickLabel("BB03**** THREE"); }, "", "BB03"},
        {"a new module", [](HeadlessWorld& w) { w.ClickLabel("ADD NEW SUB MODULE", "NEW1\rA NEW MODULE\r"); }, "",
         ""},
    };
    for (const int pages : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", directory scrolled " + std::to_string(pages) + " times");
            HeadlessWorld w(before);
            w.Start();
            for (int i = 0; i < pages; ++i) w.ClickLabel("scrollDN");
            ASSERT_EQ(w.ed.DirectoryScroll, pages * 10);
            ASSERT_EQ(w.ClickLabel(target), -1);
            ASSERT_NE(w.Find("BB04**** FOUR"), 0) << "the whole list shows";
            c.act(w);
            const std::string now = w.GameText();
            if (!c.after.empty()) {
                EXPECT_EQ(now, c.after);
            }
            if (!c.open.empty()) {
                EXPECT_EQ(w.ed.CurrentModule, c.open);
            }
            EXPECT_EQ(w.ed.MessageText.find("not found"), std::string::npos) << w.ed.MessageText;
            if (std::string(c.what) == "DEL of the server") {
                EXPECT_EQ(now.find(target), std::string::npos);
                EXPECT_EQ(now.find("BB0"), std::string::npos);
                EXPECT_NE(now.find("S20\r\n#CLOSE#\r\n\r\n#122.016.000.1 S22"), std::string::npos);
            }
            if (std::string(c.what) == "a new module") {
                const size_t made = now.find("NEW1**** A NEW MODULE");
                ASSERT_NE(made, std::string::npos);
                EXPECT_LT(now.find(target), made);
                EXPECT_LT(made, now.find("#122.016.000.1 S22")) << "made in the server whose list it was";
            }
        }
    }
}

// The system's files with a file clock that can be set (0: the real one).
class ClockedFiles : public test::PassThroughFiles {
public:
    int64_t clockNs = 0;
    int64_t FileClockNs() override { return clockNs ? clockNs : real_.FileClockNs(); }
};

int64_t LastChangeNs(FileServices& files) {
    FileStamp stamp = files.Stamp("gametext.dat");
    return std::max(stamp.modifiedNs, stamp.changedNs);
}

// The count of links left naming no module comes from the question's walk
// when the deletion read the version the question counted; it must be the
// count the world's links give once the deletion is written, whatever the
// world's shape. Where the deletion would make lines outside every body
// part of a body (one cut short by what goes), or the file was read within
// its clock's tick, the question does not vouch for it and the world is
// counted again.
TEST(DeleteOnTheModuleList, TheLinksLeftAreCountedAsTheWorldGivesThem) {
    const std::string linked = kFirst + "AA01**** ONE\r\n(GO):AA02\r\n(GO)\r\n****END\r\n" +
                               "AA02**** TWO\r\n(GO):AA02\r\n(GO):\r\n****END\r\n" + kModule3 + "#CLOSE#\r\n" +
                               "\r\n#100.050.000.7 OTHER HUB\r\nXY01**** ELSEWHERE\r\n(GO): aa02\r\n"
                               "(SEL)(L):(LINK):AA03:go\r\n(GO):XY01\r\n(GO):NONE\r\n****END\r\n#CLOSE#\r\n";
    // AA02 twice: links to it still lead somewhere once one goes.
    const std::string twice = linked + "\r\n#100.060.000.8 THIRD HUB\r\naa02**** AGAIN\r\n****END\r\n#CLOSE#\r\n";
    // AA01 has no end marker: AA02's header cuts it short, and the link line
    // after AA02's end marker, outside every body, joins AA01's once AA02
    // goes.
    const std::string cut = kFirst + "AA01**** ONE\r\n(GO):AA02\r\nAA02**** TWO\r\n****END\r\n(GO):ZZ99\r\n" +
                            kModule3 + "#CLOSE#\r\n" + kSecond;
    // The first server has no close line and its last body no end marker:
    // the second server's line cuts it, and a link line after the second
    // server's close line joins it once that server goes.
    const std::string open = "\r\n#010.016.000.5 FIRST HUB\r\nAA01**** ONE\r\n(GO):XY01\r\n" + kSecond.substr(2) +
                             "(GO):ZZ99\r\n\r\n#100.060.000.8 THIRD HUB\r\nZZ01**** Z\r\n****END\r\n#CLOSE#\r\n";
    struct Case {
        const char* what;
        const std::string& world;
        int server;        // its place in the directory
        const char* pick;  // the answer to "which"
        bool vouched;      // the question's count stands
    };
    const Case cases[] = {
        {"a module two others link to", linked, 1, "DEL:02", true},
        {"a module nothing links to", linked, 1, "DEL:03", true},
        {"a module whose links go with it", linked, 1, "DEL:01", true},
        {"a server", linked, 1, "DEL:SERVER", true},
        {"the other server", linked, 2, "DEL:SERVER", true},
        {"a label another module also has", twice, 1, "DEL:02", true},
        {"a server with a label another also has", twice, 1, "DEL:SERVER", true},
        {"the other of the two", twice, 3, "DEL:01", true},
        {"a module whose header cuts a body", cut, 1, "DEL:02", false},
        {"a module after it", cut, 1, "DEL:03", true},
        {"a server whose line cuts a body", open, 2, "DEL:SERVER", false},
        {"a module of that server", open, 2, "DEL:01", true},
    };
    for (const Case& c : cases) {
        for (bool settled : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (settled ? ", file still" : ", file just changed"));
            test::HeadlessWorld w(c.world);
            ClockedFiles files;
            w.platform.SetFiles(files);
            w.Start();
            const std::string server = w.ed.ServerEntries(c.server);
            w.ClickLabel(server);
            files.clockNs = LastChangeNs(files) + (settled ? GameTextIndex::kRacyNs + 10'000'000 : 1'000'000);
            w.ClickLabel("DEL");
            w.ClickLabel(c.pick);
            ASSERT_NE(w.ed.Deletion, nullptr);
            EXPECT_EQ(w.ed.Deletion->links.leftAfter.has_value(), settled && c.vouched);
            w.ClickLabel("DEL");
            ASSERT_NE(w.GameText(), c.world) << "deleted";
            const size_t left = CheckLinks(files, "gametext.dat").size();
            const std::string suffix =
                left == 0 ? " has been deleted"
                          : "; " + std::to_string(left) + (left == 1 ? " link names" : " links name") + " no module";
            ASSERT_GE(w.ed.MessageText.size(), suffix.size());
            EXPECT_EQ(w.ed.MessageText.substr(w.ed.MessageText.size() - suffix.size()), suffix) << w.ed.MessageText;
        }
    }
}

}  // namespace
}  // namespace bw
