// The module editor and the world's links: the mark on a row whose link
// leads nowhere, the follow key (F4) and the back key (F3).
#include <gtest/gtest.h>

#include <string>

#include "app/EventLoop.h"
#include "editor/LinkFollow.h"
#include "editor/ModuleEditor.h"
#include "platform/Keyboard.h"
#include "editor/SaveModule.h"
#include "editor/ModuleBody.h"
#include "platform/Headless.h"
#include "support/World.h"

namespace bw {
namespace {

constexpr const char* kAlpha = "#010.010.000.1 ALPHA";
constexpr const char* kBeta = "#020.020.000.2 BETA";
const std::string kWorld = std::string("\r\n") + kAlpha +
                           "\r\n"
                           "AA01**** GATE\r\n"
                           "(BIG):GATE\r\n"                     // 1 no link
                           "(GO):AB02\r\n"                      // 2 whole, this server
                           "(BACK)(B):ZZ09\r\n"                 // 3 broken, BACK line
                           "(SEL)(L):(LINK):bb01:OVER THERE\r\n" // 4 whole, the other server
                           "(SHOP),A,1,T,2,3,ZZ09\r\n"          // 5 broken, SHOP line
                           "(SEL)(L):(LINK):ZZ09:X\r\n"         // 6 broken, SEL line
                           "(GO):\r\n"                          // 7 names nothing
                           "ZZ09 IN PLAIN TEXT\r\n"             // 8 text line: no link
                           "(SECURE),6,A,NONE,ZZ09\r\n"         // 9 no link
                           "****END\r\n"
                           "AB02**** HALL\r\n"
                           "(BACK)(B):AA01\r\n"
                           "****END\r\n"
                           "#CLOSE#\r\n"
                           "\r\n" +
                           kBeta +
                           "\r\n"
                           "BB01**** DOOR\r\n"
                           "(GO):aa01\r\n"
                           "****END\r\n"
                           "#CLOSE#\r\n";

const std::string kFollow = ExtendedKeyBytes(scan::kF1 + 3);
const std::string kBack = ExtendedKeyBytes(scan::kF1 + 2);

struct Editing : test::HeadlessWorld {
    Editing() : HeadlessWorld(kWorld) {
        Start();
        ClickLabel(kAlpha);
        ClickLabel("AA01**** GATE");
    }
    int Key(const std::string& key) {
        platform.QueueKey(key);
        return Run();
    }
    // How many pixels of the mark's colours lie where a row's mark goes.
    std::pair<int, int> MarkPixels(int row) const {
        int red = 0, white = 0;
        for (int y = 8 * row + 18; y < 8 * row + 25; ++y)
            for (int x = kBrokenLinkMark.x + 1; x < kBrokenLinkMark.x + kBrokenLinkMark.w; ++x) {
                red += platform.Pixel(x, y) == 4;
                white += platform.Pixel(x, y) == 15;
            }
        return {red, white};
    }
};

TEST(LinkMark, OnEveryRowWhoseLinkLeadsNowhereWhateverItsKind) {
    Editing e;
    ASSERT_EQ(e.ed.CurrentModule, "AA01");
    for (int row = 1; row <= 19; ++row) {
        const bool broken = row == 3 || row == 5 || row == 6 || row == 7;
        auto [red, white] = e.MarkPixels(row);
        EXPECT_EQ(red > 20, broken) << "row " << row << " red " << red;
        EXPECT_EQ(white > 3, broken) << "row " << row << " white " << white;
        // No line kind's own colours hold the mark's red.
        if (!broken) {
            EXPECT_EQ(red, 0) << "row " << row;
        }
    }
    // The mark is the row's, not the selection's: selecting a whole link
    // line marks nothing, and a broken one keeps its mark.
    e.ClickLabel("ID: 2");
    EXPECT_EQ(e.MarkPixels(2).first, 0);
    EXPECT_GT(e.MarkPixels(3).first, 20);
    e.ClickLabel("CANCLE");
    // A module made with the missing label heals the rows that name it.
    e.ed.ModuleLines.SetLine(8, "(GO):AA01");
    ShowModuleEditor(e.ed, e.ed.CurrentModule, kKeepLines);
    EXPECT_EQ(e.MarkPixels(8).first, 0);
    e.world.Write("gametext.dat", e.GameText() + "\r\n#030.030.000.3 GAMMA\r\nZZ09**** LATE\r\n****END\r\n#CLOSE#\r\n");
    ShowModuleEditor(e.ed, e.ed.CurrentModule, kKeepLines);
    for (int row : {3, 5, 6}) EXPECT_EQ(e.MarkPixels(row).first, 0) << "row " << row;
    EXPECT_GT(e.MarkPixels(7).first, 20);
    e.Snapshot("link-marks");
}

TEST(LinkKeys, FollowOpensTheNamedModuleInItsServerAndBackReturns) {
    Editing e;
    // Into the other server, by a lower-case link.
    e.ClickLabel("ID: 4");
    e.Key(kFollow);
    EXPECT_EQ(e.ed.CurrentModule, "BB01");
    EXPECT_EQ(e.ed.CurrentServer, kBeta);
    EXPECT_EQ(e.ed.EditorActive, 1);
    EXPECT_EQ(e.ed.CurrentLine, 0);
    EXPECT_EQ(e.ed.ModuleLines.Line(1), "(GO):aa01");
    // On along that module's link, then back twice.
    e.ClickLabel("ID: 1");
    e.Key(kFollow);
    EXPECT_EQ(e.ed.CurrentModule, "AA01");
    EXPECT_EQ(e.ed.CurrentServer, kAlpha);
    e.Key(kBack);
    EXPECT_EQ(e.ed.CurrentModule, "BB01");
    e.Key(kBack);
    EXPECT_EQ(e.ed.CurrentModule, "AA01");
    EXPECT_EQ(e.ed.CurrentServer, kAlpha);
    // Nothing left to go back to: the key does nothing.
    e.Key(kBack);
    EXPECT_EQ(e.ed.CurrentModule, "AA01");
    // Keys mean nothing without a selection (follow) or while selected (back).
    e.Key(kFollow);
    EXPECT_EQ(e.ed.CurrentModule, "AA01");
}

// The back key after another program took the module come from away: the
// bar says so, and no module opens empty.
TEST(LinkKeys, BackToAModuleNoLongerThereSaysSo) {
    {
        Editing e;
        e.ClickLabel("ID: 4");
        e.Key(kFollow);
        std::string text = e.GameText();
        const size_t from = text.find("AA01**** GATE"), to = text.find("AB02**** HALL");
        text.erase(from, to - from);
        e.world.Write("gametext.dat", text);
        e.Key(kBack);
        EXPECT_EQ(e.ed.CurrentModule, "BB01") << "stays where it is";
        EXPECT_EQ(e.ed.MessageText, "AA01 is no longer in its server: nothing opened");
        EXPECT_TRUE(e.ed.FollowedLinks.steps.empty());
    }
}

// Lines put in above the window's first line since the link was followed:
// back finds that line again by its text, not by its old number.
TEST(LinkKeys, BackShowsTheLinesTheWindowShowed) {
    std::string world = "\r\n#010.010.000.1 ALPHA\r\nLONG**** LONG\r\n";
    for (int i = 1; i <= 40; ++i) world += i == 30 ? std::string("(GO):BB01\r\n") : "LINE " + std::to_string(i) + "\r\n";
    world += "****END\r\nBB01**** DOOR\r\n****END\r\n#CLOSE#\r\n";
    test::HeadlessWorld e(world);
    e.Start();
    e.ClickLabel("#010.010.000.1 ALPHA");
    e.ClickLabel("LONG**** LONG");
    e.ed.ModuleLines.ScrollTo(21);
    ShowModuleEditor(e.ed, e.ed.CurrentModule, kKeepLines);
    e.ClickLabel("ID: 10");
    ASSERT_EQ(e.ed.ModuleLines.RowText(10), "(GO):BB01");
    e.platform.QueueKey(kFollow);
    e.Run();
    ASSERT_EQ(e.ed.CurrentModule, "BB01");
    std::string text = e.GameText();
    text.replace(text.find("LINE 1\r\n"), 8, "NEW A\r\nNEW B\r\nLINE 1\r\n");
    e.world.Write("gametext.dat", text);
    e.platform.QueueKey(kBack);
    e.Run();
    EXPECT_EQ(e.ed.CurrentModule, "LONG");
    EXPECT_EQ(e.ed.ModuleLines.First(), 23);
    EXPECT_EQ(e.ed.ModuleLines.RowText(1), "LINE 21");
}

TEST(LinkKeys, LinesThatLeadNowhereSaySoAndStay) {
    struct Case {
        const char* row;
        const char* says;
    };
    const Case cases[] = {
        {"ID: 1", "no link on this line"},
        {"ID: 8", "no link on this line"},
        {"ID: 3", "no server holds a module labelled ZZ09"},
        {"ID: 7", "this line's link names no module"},
    };
    Editing e;
    for (const Case& c : cases) {
        e.ClickLabel(c.row);
        e.Key(kFollow);
        EXPECT_EQ(e.ed.CurrentModule, "AA01") << c.row;
        EXPECT_EQ(e.ed.MessageText, c.says) << c.row;
        EXPECT_LE(e.ed.MessageText.size(), 56u);
        EXPECT_EQ(e.ed.CurrentLine, 0) << c.row;
        EXPECT_NE(e.Find("ID: 1"), 0) << "back on the editor, browsing";
    }
}

TEST(LinkKeys, UnsavedChangesAreGuardedAndOpeningFromTheListEndsTheTrail) {
    Editing e;
    e.ClickLabel("ID: 1");
    e.ClickLabel("ERASE LINE");
    e.ClickLabel("ID: 2");
    e.Key(kFollow);
    EXPECT_EQ(e.ed.CurrentModule, "AA01") << "the first press only warns";
    EXPECT_EQ(e.ed.LeaveWarnedFor, kFollowLinkLabel);
    EXPECT_EQ(e.ed.ModuleLines.Line(1), "");
    e.Key(kFollow);
    EXPECT_EQ(e.ed.CurrentModule, "AB02") << "the same key again goes";
    e.Key(kBack);
    EXPECT_EQ(e.ed.CurrentModule, "AA01");
    EXPECT_EQ(e.ed.ModuleLines.Line(1), "(BIG):GATE") << "the dropped edit is gone, as the guard said";

    e.ClickLabel("ID: 2");
    e.Key(kFollow);
    ASSERT_EQ(e.ed.CurrentModule, "AB02");
    e.ClickLabel(kAlpha);  // the server bar
    e.ClickLabel("AA01**** GATE");
    e.Key(kBack);
    EXPECT_EQ(e.ed.CurrentModule, "AA01") << "opened from the list: nothing to go back to";
    EXPECT_TRUE(e.ed.FollowedLinks.steps.empty());
}

}  // namespace
}  // namespace bw

namespace bw {
namespace {

// GR03 is named by links in both servers, by its own body and by lines
// that are not links to it.
constexpr const char* kNorth = "#010.010.000.1 NORTH";
const std::string kWeb = std::string("\r\n") + kNorth +
                         "\r\n"
                         "GR01**** GATE\r\n"
                         "(GO):GR03\r\n"
                         "(SEL)(L):(LINK):gr03:GR03 ROUTES\r\n"
                         "GR03 IN A TEXT LINE\r\n"
                         "(SECURE),6,GR03,NONE,GR03\r\n"
                         "(SEL)(B):GR03\r\n"
                         "****END\r\n"
                         "GR03**** ROUTES\r\n"
                         "(BACK)(B):GR03\r\n"
                         "(GO):GR01\r\n"
                         "****END\r\n"
                         "#CLOSE#\r\n"
                         "\r\n"
                         "#020.020.000.2 SOUTH\r\n"
                         "SC01**** SHOP\r\n"
                         "(SHOP),A,1,T,2,3,GR03\r\n"
                         "(PLOTCHEK):004:GR03\r\n"
                         "****END\r\n"
                         "#CLOSE#\r\n";

std::string Swap(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

// What EDIT GR03 -> GR07 writes with the links pointed along: the header,
// and the five link fields, and nothing else.
std::string Repointed() {
    std::string t = kWeb;
    t = Swap(t, "GR03**** ROUTES", "GR07**** NEW ROUTES");
    t = Swap(t, "(GO):GR03", "(GO):GR07");
    t = Swap(t, "(LINK):gr03:", "(LINK):GR07:");
    t = Swap(t, "(BACK)(B):GR03", "(BACK)(B):GR07");
    t = Swap(t, "3,GR03", "3,GR07");
    t = Swap(t, "004:GR03", "004:GR07");
    return t;
}

struct Renaming : test::HeadlessWorld {
    Renaming() : HeadlessWorld(kWeb) {
        Start();
        ClickLabel(kNorth);
        ClickLabel("GR03**** ROUTES");
    }
    // The upper-casing the first rewrite gives every line.
    static std::string Filed(const std::string& text) { return Swap(text, "(LINK):gr03:", "(LINK):GR03:"); }
};

TEST(EditRepointsLinks, EditAgainPointsEveryLinkAndOnlyLinksInOneWrite) {
    Renaming e;
    e.ClickLabel("EDIT", "GR07\rnew routes\r");
    EXPECT_EQ(e.ed.MessageText, "5 links name GR03: EDIT again points them to GR07");
    EXPECT_LE(e.ed.MessageText.size(), 56u);
    EXPECT_EQ(e.GameText(), kWeb) << "nothing is written before the answer";
    EXPECT_EQ(e.ed.EditorActive, 1);

    e.ClickLabel("EDIT");
    EXPECT_EQ(e.GameText(), Repointed());
    EXPECT_EQ(e.ed.MessageText, "GR07**** new routes sub has been changed");
    EXPECT_EQ(e.ed.EditorActive, 0) << "on to the module list, as EDIT goes";
    EXPECT_FALSE(e.ed.PendingRelink.open);
    EXPECT_NE(e.Find("GR07**** NEW ROUTES"), 0);

    // One write: the last write's undo takes the header and the links back together.
    e.platform.QueueKey(CtrlKeyBytes('Z', false));
    e.Run();
    EXPECT_EQ(e.GameText(), kWeb);
}

// Two servers hold a GR03 each. A link leads to its own server's GR03
// first, else to the first GR03 of the file (North's): renaming one of them
// counts and takes along only the links that lead to it.
TEST(EditRepointsLinks, OnlyLinksThatLeadToTheRenamedModule) {
    const std::string world =
        "\r\n#010.010.000.1 NORTH\r\nGR01**** GATE\r\n(GO):GR03\r\n****END\r\nGR03**** ROUTES\r\n****END\r\n#CLOSE#\r\n"
        "\r\n#030.030.000.3 EAST\r\nEA01**** DOCK\r\n(GO):GR03\r\n****END\r\nGR03**** EAST ROUTES\r\n(BACK)(B):GR03\r\n"
        "****END\r\n#CLOSE#\r\n"
        "\r\n#020.020.000.2 SOUTH\r\nSC01**** SHOP\r\n(PLOTCHEK):004:GR03\r\n****END\r\n#CLOSE#\r\n";
    struct Case {
        const char* server;
        const char* module;
        const char* to;
        std::vector<std::pair<std::string, std::string>> changes;  // what the rewrite changes
    } cases[] = {
        {"#010.010.000.1 NORTH", "GR03**** ROUTES", "GR07",
         {{"GR01**** GATE\r\n(GO):GR03", "GR01**** GATE\r\n(GO):GR07"},
          {"GR03**** ROUTES", "GR07**** X"},
          {"004:GR03", "004:GR07"}}},
        {"#030.030.000.3 EAST", "GR03**** EAST ROUTES", "GR09",
         {{"EA01**** DOCK\r\n(GO):GR03", "EA01**** DOCK\r\n(GO):GR09"},
          {"GR03**** EAST ROUTES\r\n(BACK)(B):GR03", "GR09**** X\r\n(BACK)(B):GR09"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        test::HeadlessWorld e(world);
        e.Start();
        e.ClickLabel(c.server);
        e.ClickLabel(c.module);
        e.ClickLabel("EDIT", std::string(c.to) + "\rx\r");
        EXPECT_EQ(e.ed.MessageText, std::string("2 links name GR03: EDIT again points them to ") + c.to);
        e.ClickLabel("EDIT");
        std::string want = world;
        for (const auto& [from, to] : c.changes) want = Swap(want, from, to);
        EXPECT_EQ(e.GameText(), want);
    }
}

// A hand-edited open module without its end marker ends at the next line
// of structure, which is then what it is: the links after it are taken
// along exactly as the offer counted them.
TEST(EditRepointsLinks, AfterAnOpenModuleCutShortTheLinksGoAsCounted) {
    const std::string gate = "\r\n#010.010.000.1 NORTH\r\nGR01**** GATE\r\n(GO):GR03\r\n****END\r\n";
    struct Case {
        const char* name;
        std::string world;
        const char* offer;
        std::vector<std::pair<std::string, std::string>> changes;
    } cases[] = {
        {"cut by the next module, whose link leads to it",
         gate + "GR03**** ROUTES\r\n(GO):GR01\r\nGR04**** NEXT\r\n(GO):GR03\r\n****END\r\n#CLOSE#\r\n",
         "2 links name GR03: EDIT again points them to GR07",
         {{"(GO):GR03\r\n****END\r\nGR03", "(GO):GR07\r\n****END\r\nGR03"},
          {"GR03**** ROUTES", "GR07**** X"},
          {"(GO):GR01\r\nGR04", "(GO):GR01\r\n****END\r\nGR04"},  // the write ends the body
          {"NEXT\r\n(GO):GR03", "NEXT\r\n(GO):GR07"}}},
        {"cut by a server holding a GR03 of its own",
         gate + "GR03**** ROUTES\r\n(GO):GR01\r\n#020.020.000.2 SOUTH\r\nGR03**** SOUTH ROUTES\r\n****END\r\n"
                "SC01**** SHOP\r\n(GO):GR03\r\n****END\r\n#CLOSE#\r\n",
         "1 link names GR03: EDIT again points it to GR07",
         {{"(GO):GR03\r\n****END\r\nGR03", "(GO):GR07\r\n****END\r\nGR03"},
          {"GR03**** ROUTES", "GR07**** X"},
          {"(GO):GR01\r\n#020", "(GO):GR01\r\n****END\r\n#020"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::HeadlessWorld e(c.world);
        e.Start();
        e.ClickLabel("#010.010.000.1 NORTH");
        e.ClickLabel("GR03**** ROUTES");
        e.ClickLabel("EDIT", "GR07\rx\r");
        EXPECT_EQ(e.ed.MessageText, c.offer);
        e.ClickLabel("EDIT");
        std::string want = c.world;
        for (const auto& [from, to] : c.changes) want = Swap(want, from, to);
        EXPECT_EQ(e.GameText(), want);
    }
}

TEST(EditRepointsLinks, AnyOtherAnswerWritesTheHeaderAloneAndNoOfferWithoutLinks) {
    {
        Renaming e;
        e.ClickLabel("EDIT", "GR07\rnew routes\r");
        e.ClickLabel("ID: 1");  // any other click answers, and does nothing else
        EXPECT_EQ(e.GameText(), Renaming::Filed(Swap(kWeb, "GR03**** ROUTES", "GR07**** NEW ROUTES")));
        EXPECT_EQ(e.ed.EditorActive, 0);
        EXPECT_EQ(e.ed.CurrentLine, 0);
        EXPECT_FALSE(e.ed.PendingRelink.open);
    }
    {
        // Closing the window answers too: the header change is not lost.
        Renaming e;
        e.ClickLabel("EDIT", "GR07\rnew routes\r");
        e.platform.QueueClose();
        e.Run();
        EXPECT_EQ(e.GameText(), Renaming::Filed(Swap(kWeb, "GR03**** ROUTES", "GR07**** NEW ROUTES")));
    }
    {
        // A key is no answer: it gives the EDIT up, nothing written, and
        // then does its own work (Ctrl+Z on a body with nothing to undo).
        Renaming e;
        e.ClickLabel("EDIT", "GR07\rnew routes\r");
        e.platform.QueueKey(CtrlKeyBytes('Z', false));
        e.Run();
        EXPECT_EQ(e.GameText(), kWeb);
        EXPECT_FALSE(e.ed.PendingRelink.open);
        EXPECT_EQ(e.ed.EditorActive, 1);
        EXPECT_EQ(e.ed.CurrentModule, "GR03");
        e.ClickLabel("EDIT", "GR08\rx\r");
        EXPECT_EQ(e.ed.MessageText, "5 links name GR03: EDIT again points them to GR08") << "asks afresh";
    }
    {
        // The same label (a new description), or a module no link names:
        // EDIT writes at once, as it always did.
        Renaming e;
        e.ClickLabel("EDIT", "gr03\rother\r");
        EXPECT_EQ(e.GameText(), Renaming::Filed(Swap(kWeb, "GR03**** ROUTES", "GR03**** OTHER")));
        e.ClickLabel("BACK");
        e.ClickLabel("#020.020.000.2 SOUTH");
        e.ClickLabel("SC01**** SHOP");
        e.ClickLabel("EDIT", "SC09\rx\r");
        EXPECT_NE(e.GameText().find("SC09**** X\r\n"), std::string::npos);
        EXPECT_FALSE(e.ed.PendingRelink.open);
    }
    for (const char* label : {"G,07", "G:07"}) {
        // A label holding a field separator would cut every link pointed to
        // it into other fields: no offer, the header alone, the links left.
        Renaming e;
        e.ClickLabel("EDIT", std::string(label) + "\rx\r");
        EXPECT_FALSE(e.ed.PendingRelink.open) << label;
        EXPECT_EQ(e.GameText(), Renaming::Filed(Swap(kWeb, "GR03**** ROUTES", std::string(label) + "**** X"))) << label;
    }
}

// F9 on a line whose link names no module: the module is added to the open
// module's server as ADD NEW SUB MODULE adds one, the line kept as typed;
// twice running, and refused with a reason where no module can be made.
TEST(LinkedModule, ALinkNamingNoModuleBecomesAModule) {
    const std::string server = "#100.050.000.7 ALPHA BASE";
    const std::string world = "\r\n" + server + "\r\nAB12**** START\r\n(GO):NEW1\r\n(BACK)(B):new2\r\n(GO):AB12\r\n"
                              "(GO):AB\r\n****END\r\n#CLOSE#\r\n\r\n#200.000.000.1 OTHER\r\nZZ01**** Z\r\n****END\r\n#CLOSE#\r\n";
    test::HeadlessWorld w(world);
    w.Start();
    w.ClickLabel(server);
    w.ClickLabel("AB12**** START");
    auto f6 = [&](int row) {
        w.ClickLabel("ID: " + std::to_string(row));
        w.platform.QueueKey(HeadlessPlatform::ExtendedKey(67));
        w.Run();
    };
    f6(1);
    EXPECT_EQ(w.ed.MessageText, "NEW1****  sub has been added");
    f6(2);
    EXPECT_EQ(w.ed.MessageText, "NEW2****  sub has been added") << "a second one, not refused as changed on disk";
    EXPECT_EQ(w.GameText(), "\r\n" + server + "\r\nAB12**** START\r\n(GO):NEW1\r\n(BACK)(B):NEW2\r\n(GO):AB12\r\n"
                            "(GO):AB\r\n****END\r\nNEW1**** \r\n****END\r\nNEW2**** \r\n****END\r\n#CLOSE#\r\n\r\n"
                            "#200.000.000.1 OTHER\r\nZZ01**** Z\r\n****END\r\n#CLOSE#\r\n")
        << "the module added before the close line; the lines as they were (the rewrite upper-cases)";
    EXPECT_EQ(w.ed.ModuleLines.Line(2), "(BACK)(B):new2") << "the line keeps its text";
    EXPECT_EQ(w.ed.EditorActive, 1);
    EXPECT_EQ(w.ed.CurrentModule, "AB12");
    const std::string written = w.GameText();
    f6(3);
    EXPECT_EQ(w.ed.MessageText, "no link on this line names a missing module");
    f6(4);
    EXPECT_EQ(w.ed.MessageText, "cannot be a label: AB");
    EXPECT_EQ(w.GameText(), written);
}

}  // namespace
}  // namespace bw
