// Help in the message bar for the button under the pointer: every hotspot
// of every screen has some, it fits the bar, and it goes again (the bar as
// it was, a kept result included) when the pointer moves off.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Limits.h"
#include "editor/HoverHelp.h"
#include "platform/Keyboard.h"
#include "support/Screens.h"
#include "support/World.h"
#include "ui/MessageBar.h"

namespace bw {
namespace {

const char* kWorld =
    "\r\n#010.016.000.5 HUB\r\nAB01**** FIRST\r\n(GO):AB02\r\nWORDS\r\n****END\r\nAB02**** SECOND\r\n"
    "(BACK)(B):AB01\r\n****END\r\n#CLOSE#\r\n\r\n#100.050.000.7 OTHER\r\nXY01**** ELSEWHERE\r\n****END\r\n#CLOSE#\r\n";

// Moves the pointer to (x, y) as the editor sees it, no button down.
void PointTo(test::HeadlessWorld& w, int x, int y) { w.platform.QueuePointer((x + 1) * 2, y + 1, 0); }

// The middle of hotspot i.
void PointAtHotspot(test::HeadlessWorld& w, int i) {
    PointTo(w, w.ed.HotX(i) + w.ed.HotW(i) / 2, w.ed.HotY(i) + w.ed.HotH(i) / 2);
}

using Steps = std::function<void(test::HeadlessWorld&)>;

void OpenModule(test::HeadlessWorld& w) {
    w.ClickLabel("#010.016.000.5 HUB");
    w.ClickLabel("AB01**** FIRST");
}

// Every screen there is, reached as an author reaches it.
struct Screen {
    const char* name;
    Steps reach;
    const char* shows;  // a hotspot only that screen has
};
const Screen kScreens[] = {
    {"directory", [](test::HeadlessWorld&) {}, "ADD NEW SERVER"},
    {"module list", [](test::HeadlessWorld& w) { w.ClickLabel("#010.016.000.5 HUB"); }, "ADD NEW SUB MODULE"},
    {"module editor", OpenModule, "ID: 1"},
    {"tool strip",
     [](test::HeadlessWorld& w) {
         OpenModule(w);
         w.ClickLabel("ID: 1");
     }, "ERASE LINE"},
    {"template list",
     [](test::HeadlessWorld& w) {
         OpenModule(w);
         w.ClickLabel("ID: 1");
         w.ClickLabel("TEMPLATES");
     }, "TPL:BACK"},
    {"find results",
     [](test::HeadlessWorld& w) {
         w.platform.QueueKey(CtrlKeyBytes('F', false));
         w.platform.QueueText("AB\r");
         w.Run();
     }, "FIND:1"},
    {"problems list",
     [](test::HeadlessWorld& w) {
         w.platform.QueueKey(HeadlessPlatform::ExtendedKey(0x42));
         w.Run();
     }, "FIND:BACK"},
    {"deletion: which",
     [](test::HeadlessWorld& w) {
         w.ClickLabel("#010.016.000.5 HUB");
         w.ClickLabel("DEL");
     }, "DEL:SERVER"},
    {"deletion: confirm",
     [](test::HeadlessWorld& w) {
         w.ClickLabel("#010.016.000.5 HUB");
         w.ClickLabel("DEL");
         w.ClickLabel("DEL:02");
     }, "DEL:GIVE UP"},
    {"new server's map", [](test::HeadlessWorld& w) { w.ClickLabel("ADD NEW SERVER"); }, "MAP"},
};

TEST(HoverHelp, EveryHotspotOfEveryScreenSaysWhatItDoesWithinTheBar) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        test::HeadlessWorld w(kWorld);
        w.Start();
        screen.reach(w);
        ASSERT_NE(w.Find(screen.shows), 0) << "not on the screen meant";
        for (int i = 1; i <= w.ed.HotspotCount; ++i) {
            SCOPED_TRACE(w.ed.HotAction(i));
            const std::string help = HoverHelpText(w.ed, i);
            if (IsCatchAllHotspot(w.ed, i)) {
                EXPECT_EQ(help, "") << "the catch-all is no button: the question stays in sight";
                continue;
            }
            EXPECT_FALSE(help.empty());
            EXPECT_LE(help.size(), static_cast<size_t>(kMessageChars));
        }
    }
}

// The help shows while the pointer rests on a button, and goes when it
// moves off: the bar is again what it was, a kept result included. The
// button just clicked shows no help until the pointer has left it.
TEST(HoverHelp, ShowsWhilePointingAndTheBarComesBackAfter) {
    struct Case {
        const char* what;
        Steps reach;
        const char* label;  // the button pointed at
        const char* help;
        int barY;           // where the help is drawn
    };
    const Case cases[] = {
        {"a tool icon, over the template bar",
         [](test::HeadlessWorld& w) {
             OpenModule(w);
             w.ClickLabel("ID: 2");
         },
         "ERASE LINE", "ERASE LINE: empties the selected line", kMessageY},
        {"a kept result stays under the help",
         [](test::HeadlessWorld& w) {
             OpenModule(w);
             w.ClickLabel("ID: 3");
             w.ClickLabel("ERASE LINE");
             w.ClickLabel("SAVE");
             ASSERT_FALSE(w.ed.MessageText.empty());
         },
         "QUIT", "QUIT: leaves the editor (asks first if work is unsaved)", kMessageY},
        {"the directory: below its bar of buttons",
         [](test::HeadlessWorld&) {}, "ADD NEW SERVER", "ADD NEW SERVER: places a new server on the map", kBelowBarY},
        {"a scroll arrow", [](test::HeadlessWorld&) {}, "scrollDN", "scroll down: shows the entries after", kBelowBarY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::HeadlessWorld w(kWorld);
        w.Start();
        c.reach(w);
        // Resting on what was clicked last shows nothing.
        EXPECT_EQ(w.ed.Hover.hotspot, 0);
        const test::ScreenPixels before = test::CopyScreen(w.platform);
        const std::string kept = w.ed.MessageText;
        const int i = w.Find(c.label);
        ASSERT_NE(i, 0);
        PointAtHotspot(w, i);
        EXPECT_EQ(w.Run(), -1);
        EXPECT_EQ(HoverHelpText(w.ed, i), c.help);
        EXPECT_TRUE(test::ShowsBox(w.ed, test::CopyScreen(w.platform), kMessageX, c.barY, kMessageW, kMessageH, c.help,
                                   0, 15));
        // Off every hotspot (the frame's left edge): the screen as before.
        PointTo(w, 2, 100);
        EXPECT_EQ(w.Run(), -1);
        EXPECT_TRUE(test::CopyScreen(w.platform) == before) << "the bar came back as it was";
        EXPECT_EQ(w.ed.MessageText, kept);
        EXPECT_EQ(w.ed.Hover.hotspot, 0);
    }
}

}  // namespace
}  // namespace bw
