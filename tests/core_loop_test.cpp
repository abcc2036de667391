// The mouse interface, the event loop's polling, latch and hit test, the
// dispatcher's handling of labels no action claims, the "X" readout and
// "preview". These run the real loop on a bare Editor: no screen is built,
// the hotspots are registered by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/EventLoop.h"
#include "app/Mouse.h"
#include "platform/Headless.h"

namespace bw {
namespace {

struct Loop {
    HeadlessPlatform platform;
    Editor ed{platform};

    void Register(int x, int y, int w, int h, const std::string& label) {
        ++ed.HotspotCount;
        ed.HotX(ed.HotspotCount) = x;
        ed.HotY(ed.HotspotCount) = y;
        ed.HotW(ed.HotspotCount) = w;
        ed.HotH(ed.HotspotCount) = h;
        ed.HotAction(ed.HotspotCount) = label;
    }
    // The pointer where the loop computes MouseX = x, MouseY = y.
    void Pointer(int x, int y, int buttons) { platform.QueuePointer((x + 1) * 2, y + 1, buttons); }

    enum Outcome { Exhausted, Returned, Quit };
    Outcome Run() {
        try {
            EventLoop(ed);
            return Returned;
        } catch (const ScriptExhausted&) {
            return Exhausted;
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.status, 0);
            return Quit;
        }
    }
    size_t Clicks() const { return platform.Tones().size(); }
};

TEST(MouseCall, ButtonMaskBecomesTheTwoFlags) {
    struct Case {
        int mask, left, right;
    };
    // Bit 2 (the middle button) and higher bits change neither flag.
    for (Case c : {Case{0, 0, 0}, {1, -1, 0}, {2, 0, -1}, {3, -1, -1}, {4, 0, 0}, {6, 0, -1}, {7, -1, -1}}) {
        Loop t;
        t.platform.QueuePointer(639, 199, c.mask);
        t.platform.WaitRetrace();
        int function = kReadPointer, buttons = 0, x = 0, y = 0, left = 5, right = 5, build = 0;
        MouseCall(t.ed, function, buttons, x, y, left, right, build);
        EXPECT_EQ(buttons, c.mask);
        EXPECT_EQ(x, 639);
        EXPECT_EQ(y, 199);
        EXPECT_EQ(left, c.left) << "mask " << c.mask;
        EXPECT_EQ(right, c.right) << "mask " << c.mask;
        EXPECT_EQ(function, kReadPointer);
    }
}

TEST(MouseCall, ShowAndHideSwitchThePointerAndLeavePositionAlone) {
    Loop t;
    int buttons = 3, x = 17, y = 23, left = 0, right = 0;
    for (int build : {1, 0}) {
        int show = kShowPointer;
        MouseCall(t.ed, show, buttons, x, y, left, right, build);
        EXPECT_TRUE(t.platform.PointerVisible());
        int hide = kHidePointer;
        MouseCall(t.ed, hide, buttons, x, y, left, right, build);
        EXPECT_FALSE(t.platform.PointerVisible());
        EXPECT_EQ(x, 17);
        EXPECT_EQ(y, 23);
    }
}

TEST(EventLoop, PointerPositionIsHalvedRawXMinusOne) {
    struct Case {
        int rawX, rawY, mouseX, mouseY;
    };
    for (Case c : {Case{639, 199, 318, 198}, {0, 0, -1, -1}, {321, 100, 159, 99}, {322, 1, 160, 0}}) {
        Loop t;
        t.platform.QueuePointer(c.rawX, c.rawY, 0);
        EXPECT_EQ(t.Run(), Loop::Exhausted);
        EXPECT_EQ(t.ed.MouseX, c.mouseX) << "raw x " << c.rawX;
        EXPECT_EQ(t.ed.MouseY, c.mouseY) << "raw y " << c.rawY;
        EXPECT_TRUE(t.platform.PointerVisible()) << "the pointer shows while the loop polls";
    }
}

TEST(HitTest, StrictEdgesAndFirstRegisteredWins) {
    Loop t;
    t.Register(10, 10, 20, 10, "one");  // hits 11..29 x 11..19
    t.Register(25, 15, 20, 10, "two");  // hits 26..44 x 16..24, overlapping one
    t.Register(60, 60, 5, 5, "three");
    struct Case {
        int x, y, hit;
    };
    for (Case c : {Case{10, 15, 0}, {11, 15, 1}, {29, 19, 1}, {30, 15, 0}, {11, 10, 0}, {11, 20, 0},
                   {27, 17, 1}, {30, 17, 2}, {44, 24, 2}, {45, 20, 0}, {44, 25, 0}, {62, 62, 3}, {0, 0, 0},
                   {-1, -1, 0}}) {
        t.ed.MouseX = c.x;
        t.ed.MouseY = c.y;
        EXPECT_EQ(HitTest(t.ed), c.hit) << "(" << c.x << ", " << c.y << ")";
    }
    // Entries past HotspotCount are left from an earlier screen: never hit.
    t.ed.MouseX = 62;
    t.ed.MouseY = 62;
    t.ed.HotspotCount = 2;
    EXPECT_EQ(HitTest(t.ed), 0);
    t.ed.HotspotCount = 0;
    t.ed.MouseX = 15;
    t.ed.MouseY = 15;
    EXPECT_EQ(HitTest(t.ed), 0);
}

TEST(EventLoop, ClickLatchTakesEachPressOnce) {
    struct Step {
        int x, y, buttons;
    };
    struct Case {
        const char* what;
        std::vector<Step> script;
        size_t clicks;
    };
    const Step downIn{20, 20, 1}, upIn{20, 20, 0}, downOut{100, 100, 1};
    const std::vector<Case> cases = {
        {"click inside", {downIn, upIn}, 1},
        {"held down over the hotspot", {downIn, downIn, downIn, downIn, downIn, upIn}, 1},
        {"pressed outside, slid on while held", {downOut, downIn, downIn, upIn}, 0},
        {"slid on, released, pressed again", {downOut, downIn, upIn, downIn, upIn}, 1},
        {"two separate clicks", {downIn, upIn, downIn, upIn}, 2},
        {"right button only", {{20, 20, 2}, upIn}, 0},
        {"both buttons", {{20, 20, 3}, upIn}, 1},
        {"press on the border line", {{10, 20, 1}, {10, 20, 0}}, 0},
        {"press one pixel inside the border", {{11, 20, 1}, {11, 20, 0}}, 1},
    };
    for (const Case& c : cases) {
        Loop t;
        t.Register(10, 10, 40, 40, "Server Directory");
        for (Step s : c.script) t.Pointer(s.x, s.y, s.buttons);
        EXPECT_EQ(t.Run(), Loop::Exhausted) << c.what;
        EXPECT_EQ(t.Clicks(), c.clicks) << c.what;
        for (auto tone : t.platform.Tones()) EXPECT_EQ(tone, (std::pair{7000, 1})) << c.what;
    }
}

TEST(EventLoop, NoHotspotsMeansNoClickEverHits) {
    Loop t;
    for (int i = 0; i < 3; ++i) t.platform.QueueClick(20, 20);
    EXPECT_EQ(t.Run(), Loop::Exhausted);
    EXPECT_EQ(t.Clicks(), 0u);
    EXPECT_EQ(t.ed.ActionText, "");
}

// Labels that no test of the dispatcher matches, alone or under the state
// given: the click sounds, ActionText holds the label and nothing else moves.
TEST(Dispatch, LabelsNoTestMatchesOnlySoundTheClick) {
    struct Case {
        const char* label;
        int editorActive, scroll;
    };
    const Case cases[] = {
        {"Server Directory", 0, 0}, {"EDIT2", 1, 0}, {"", 0, 0},
        {"quit", 0, 0}, {"QUIT ", 0, 0}, {"PREVIEW", 0, 0}, {"map", 0, 0}, {"SAVE ", 1, 0},
        {"scrollUP", 0, 0}, {"scrollDN", 0, 81}, {"scrollup", 0, 40},
        // The editor's commands while no module editor is shown.
        {"ID:3", 0, 0}, {"<", 0, 0}, {">", 0, 0}, {"MANUAL LINE EDIT", 0, 0}, {"ERASE LINE", 0, 0},
        {"INSERT BLANK LINE", 0, 0}, {"DELETE BLANK LINE", 0, 0}, {"COPY", 0, 0}, {"COPY ALL", 0, 0}, {"PASTE ALL", 0, 0},
        {"PASTE", 0, 0}, {"(GO):", 0, 0},
        // Character ranges of a shorter label do not match a longer text.
        {"ID", 1, 0}, {"BAC", 0, 0}, {"ABC***", 0, 0}, {"ABC****", 0, 0}, {"ABCD***X", 0, 0},
        {" #1", 0, 0}, {" BACK", 0, 0},
    };
    for (const Case& c : cases) {
        Loop t;
        t.Register(0, 0, 100, 100, c.label);
        t.ed.EditorActive = c.editorActive;
        t.ed.DirectoryScroll = c.scroll;
        std::fill(t.platform.Screen(), t.platform.Screen() + kScreenWidth * kScreenHeight, uint8_t{9});
        t.platform.QueueClick(50, 50);
        EXPECT_EQ(t.Run(), Loop::Exhausted) << '"' << c.label << '"';
        EXPECT_EQ(t.Clicks(), 1u) << '"' << c.label << '"';
        EXPECT_EQ(t.ed.ActionText, c.label);
        EXPECT_EQ(t.ed.EditorActive, c.editorActive) << '"' << c.label << '"';
        EXPECT_EQ(t.ed.DirectoryScroll, c.scroll) << '"' << c.label << '"';
        EXPECT_EQ(t.ed.HotspotCount, 1) << '"' << c.label << '"';
        EXPECT_TRUE(std::all_of(t.platform.Screen(), t.platform.Screen() + kScreenWidth * kScreenHeight,
                                [](uint8_t p) { return p == 9; }))
            << '"' << c.label << "\" drew on the screen";
        EXPECT_TRUE(t.platform.CommandsRun().empty());
        EXPECT_TRUE(t.platform.PointerVisible()) << "the loop shows the pointer again";
    }
}

TEST(Dispatch, QuitEndsTheProgramWithStatusZero) {
    Loop t;
    t.Register(0, 0, 100, 100, "QUIT");
    t.platform.QueueClick(50, 50);
    t.platform.QueueIdleFrames(5);
    EXPECT_EQ(t.Run(), Loop::Quit);
    EXPECT_EQ(t.Clicks(), 1u);
    // Acted on in the frame of the press: the release and the idle frames are left.
    EXPECT_EQ(t.platform.PendingSteps(), 6u) << "the loop stops at once";
}

TEST(Dispatch, APressIsActedOnInTheFrameItArrives) {
    Loop t;
    t.Register(0, 0, 100, 100, "QUIT");
    // One frame, and the button goes down in it: no later frame is needed.
    t.platform.QueuePointer((50 + 1) * 2, 50 + 1, 1);
    EXPECT_EQ(t.Run(), Loop::Quit);
    EXPECT_EQ(t.platform.Frames(), 1);
}

TEST(Dispatch, PreviewRunsThePlayerWithThePointerHiddenAndLeavesTheLoop) {
    Loop t;
    t.Register(0, 0, 100, 100, "preview");
    std::vector<bool> pointerDuringPlayer;
    std::vector<size_t> tonesBeforePlayer;
    t.platform.SetCommandHook([&](const std::string&) {
        pointerDuringPlayer.push_back(t.platform.PointerVisible());
        tonesBeforePlayer.push_back(t.platform.Tones().size());
    });
    // The press is still held when the player returns.
    t.Pointer(50, 50, 1);
    t.Pointer(50, 50, 1);
    t.Pointer(50, 50, 1);
    t.Pointer(50, 50, 1);
    EXPECT_EQ(t.Run(), Loop::Returned);
    EXPECT_EQ(t.platform.CommandsRun(), std::vector<std::string>{"ironveil.exe"});
    EXPECT_EQ(pointerDuringPlayer, std::vector<bool>{false});
    EXPECT_EQ(tonesBeforePlayer, std::vector<size_t>{1});
    EXPECT_EQ(t.ed.ClickLatch, 1);

    // The loop starts again; the held press is not taken a second time,
    // only a new one after the button was seen up.
    EXPECT_EQ(t.Run(), Loop::Exhausted);
    EXPECT_EQ(t.platform.CommandsRun().size(), 1u);
    t.Pointer(50, 50, 0);
    t.Pointer(50, 50, 1);
    t.Pointer(50, 50, 0);
    EXPECT_EQ(t.Run(), Loop::Returned);
    EXPECT_EQ(t.platform.CommandsRun().size(), 2u);
}

// What GridPrint shows for the two lines, on a screen that held `fill`.
std::array<uint8_t, kScreenWidth * kScreenHeight> Printed(const std::string& line1, const std::string& line2,
                                                         uint8_t fill) {
    HeadlessPlatform reference;
    std::fill(reference.Screen(), reference.Screen() + kScreenWidth * kScreenHeight, fill);
    reference.GridPrint(1, 1, line1, 15);
    reference.GridPrint(2, 1, line2, 15);
    std::array<uint8_t, kScreenWidth * kScreenHeight> out{};
    std::copy(reference.Screen(), reference.Screen() + out.size(), out.begin());
    return out;
}

TEST(DebugReadout, CapitalXPrintsPointerAndAction) {
    struct Case {
        int x, y;
        std::string action, line1, line2;
    };
    const Case cases[] = {
        {160, 99, "Server Directory", "MOUSE CORDS  160  99 ", "ACTION Server Directory"},
        {-1, -1, "", "MOUSE CORDS -1 -1 ", "ACTION "},
        {0, 198, "#A\x01\xff" "B", "MOUSE CORDS  0  198 ", "ACTION #A\x01\xff" "B"},
        {318, 0, std::string(60, 'Q'), "MOUSE CORDS  318  0 ", "ACTION " + std::string(60, 'Q')},
    };
    for (const Case& c : cases) {
        Loop t;
        t.ed.ActionText = c.action;
        std::fill(t.platform.Screen(), t.platform.Screen() + kScreenWidth * kScreenHeight, uint8_t{7});
        t.Pointer(c.x, c.y, 0);
        t.platform.QueueKey("X");
        EXPECT_EQ(t.Run(), Loop::Exhausted);
        auto expected = Printed(c.line1, c.line2, 7);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), t.platform.Screen())) << c.line1;
        // The cells are opaque: nothing of the old picture shows through
        // under the text, and the rows below are untouched.
        for (int x = 0; x < 8 * static_cast<int>(c.line1.size()); ++x)
            for (int y = 0; y < 8; ++y) ASSERT_NE(t.platform.Pixel(x, y), 7) << c.line1;
        for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(t.platform.Pixel(x, 16), 7);
    }
}

TEST(DebugReadout, OtherKeysAreReadAndDropped) {
    Loop t;
    std::fill(t.platform.Screen(), t.platform.Screen() + kScreenWidth * kScreenHeight, uint8_t{7});
    t.platform.QueueText("x ab\r");
    t.platform.QueueKey(HeadlessPlatform::ExtendedKey(75));
    EXPECT_EQ(t.Run(), Loop::Exhausted);
    EXPECT_TRUE(std::all_of(t.platform.Screen(), t.platform.Screen() + kScreenWidth * kScreenHeight,
                            [](uint8_t p) { return p == 7; }));
    EXPECT_EQ(t.platform.ReadKey(), "") << "keys are not kept for a later text field";

    // One key per frame: an "X" behind other keys is still seen.
    t.platform.QueueText("abX");
    EXPECT_EQ(t.Run(), Loop::Exhausted);
    EXPECT_NE(t.platform.Pixel(0, 0), 7);
}

}  // namespace
}  // namespace bw
