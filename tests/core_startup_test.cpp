// Start-up (font, frame pieces, caret, missing art) and the fatal screen.
// The art here is made by the tests, so each pixel says where it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Program.h"
#include "catalogue/ServerScreen.h"
#include "platform/Headless.h"
#include "support/Screens.h"
#include "support/World.h"

namespace bw {
namespace {

using test::TempWorld;

// An image file of w x h pixels, pixel(x, y) as given.
std::string ImageFile(int w, int h, const std::function<uint8_t(int, int)>& pixel) {
    // The length counts the two size words and the pixels, not the seven bytes before them. For 39
    // x 41 it is 4 + 1599 = 1603, stored low byte first as 0x43, 0x06. The width is stored times
    // eight: 39 becomes 312.
    size_t length = 4 + static_cast<size_t>(w * h);
    std::string bytes = {'\xfd', 0, 0, 0, 0, static_cast<char>(length & 0xff), static_cast<char>(length >> 8),
                         static_cast<char>((w * 8) & 0xff), static_cast<char>((w * 8) >> 8),
                         static_cast<char>(h & 0xff), static_cast<char>(h >> 8)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bytes += static_cast<char>(pixel(x, y));
    return bytes;
}

// Values run from 1 to 250, so no sheet pixel looks like a cleared one. A step right adds 7 and a
// step down adds 13, modulo 250, so a rectangle cut one pixel off does not match.
uint8_t SheetPixel(int x, int y) { return static_cast<uint8_t>(1 + (x * 7 + y * 13) % 250); }

// A world folder holding its own art and nothing to fall back on.
struct StartWorld {
    TempWorld world;
    // Must stay declared before ed, which is built on it: members are constructed in this order
    // and destroyed in reverse.
    HeadlessPlatform platform;
    Editor ed{platform};

    StartWorld() {
        platform.SetArtFallback("");
        world.Write("system1.fnt", std::string(kFontBytes, '\x55'));
        world.Write("window.img", ImageFile(39, 41, SheetPixel));
        world.Write("CURSOR.img", ImageFile(6, 8, [](int x, int y) { return static_cast<uint8_t>(200 + x + y); }));
    }
};

// The block of rectangle (x1, y1)-(x2, y2) of the frame sheet.
std::vector<uint8_t> SheetBlock(int x1, int y1, int x2, int y2) {
    // Both corners belong to the rectangle, hence the + 1. Piece 1, (0, 0)-(8, 15), is 9 x 16: the
    // header bytes are 72, 0, 16, 0, and 144 pixels follow row by row.
    int w = x2 - x1 + 1, h = y2 - y1 + 1;
    std::vector<uint8_t> block = {static_cast<uint8_t>((w * 8) & 0xff), static_cast<uint8_t>((w * 8) >> 8),
                                  static_cast<uint8_t>(h & 0xff), static_cast<uint8_t>(h >> 8)};
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) block.push_back(SheetPixel(x, y));
    return block;
}

TEST(StartUp, CutsEachFramePieceFromItsRectangleAndTheCaret) {
    StartWorld s;
    StartUp(s.ed);
    struct Piece {
        int k, x1, y1, x2, y2;
    };
    // k is the index into FrameSprites, which is used from 1. The corners are 9 x 16, pieces 2 and
    // 7 are a single column at x = 9, and pieces 4 and 5 a single row at y = 16.
    for (Piece p : {Piece{1, 0, 0, 8, 15}, {2, 9, 0, 9, 15}, {3, 30, 0, 38, 15}, {4, 0, 16, 8, 16},
                    {5, 30, 16, 38, 16}, {6, 0, 25, 8, 40}, {7, 9, 25, 9, 40}, {8, 30, 25, 38, 40}}) {
        EXPECT_EQ(s.ed.FrameSprites[static_cast<size_t>(p.k)].bytes, SheetBlock(p.x1, p.y1, p.x2, p.y2))
            << "frame piece " << p.k;
    }
    ASSERT_EQ(s.ed.CursorSprite.Width(), 6);
    ASSERT_EQ(s.ed.CursorSprite.Height(), 8);
    // Bytes 0 to 3 are the size header, so byte 4 is pixel (0, 0). The last byte is pixel (5, 7),
    // which proves the full 6 x 8 was cut.
    EXPECT_EQ(s.ed.CursorSprite.bytes[4], 200);
    EXPECT_EQ(s.ed.CursorSprite.bytes.back(), 200 + 5 + 7);
    EXPECT_TRUE(s.platform.InGraphicsMode());
    EXPECT_FALSE(s.platform.PointerVisible());
    // The caret picture stays until the directory clears it; the sheet is gone.
    EXPECT_EQ(s.platform.Pixel(0, 0), 200);
    // The sheet covered this point with 1 + (140 + 260) % 250 = 151, and the 6 x 8 caret does not
    // reach it, so zero shows that the screen was cleared in between.
    EXPECT_EQ(s.platform.Pixel(20, 20), 0);
}

TEST(StartUp, CaretIsCutAfterTheClear) {
    StartWorld s;
    // The picture is smaller than the 6 x 8 cut, so the cut takes in screen around it. Sheet
    // pixels are never 0, so any left there would show up in the caret.
    s.world.Write("CURSOR.img", ImageFile(3, 3, [](int, int) { return uint8_t{9}; }));
    StartUp(s.ed);
    const std::vector<uint8_t>& caret = s.ed.CursorSprite.bytes;
    ASSERT_EQ(caret.size(), 4u + 6 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(caret[static_cast<size_t>(4 + y * 6 + x)], x < 3 && y < 3 ? 9 : 0) << x << "," << y;
}

TEST(StartUp, FontIsTheFirst8960BytesOfTheFile) {
    // A short file is padded with zeros up to kFontBytes and a long one has its tail ignored; an
    // empty file still counts as found. The pattern runs from 1 to 251, so a zero can only be
    // padding.
    for (size_t fileBytes : {size_t{0}, size_t{10}, kFontBytes - 1, kFontBytes, kFontBytes + 40}) {
        StartWorld s;
        std::string font;
        for (size_t i = 0; i < fileBytes; ++i) font += static_cast<char>(1 + i % 251);
        s.world.Write("system1.fnt", font);
        StartUp(s.ed);
        ASSERT_EQ(s.ed.FontData.size(), kFontBytes);
        for (size_t i = 0; i < kFontBytes; ++i) {
            uint8_t expected = i < fileBytes ? static_cast<uint8_t>(1 + i % 251) : 0;
            ASSERT_EQ(s.ed.FontData[i], expected) << "byte " << i << " of a " << fileBytes << "-byte font";
        }
        EXPECT_EQ(s.world.Read("system1.fnt"), font) << "the font file is only read";
    }
}

TEST(StartUp, FontFallsBackToTheArtFolder) {
    StartWorld s;
    TempWorld art(nullptr);  // becomes the current folder: go back to the world's
    art.Write("system1.fnt", std::string(kFontBytes, '\x21'));
    std::filesystem::current_path(s.world.Folder());
    s.platform.SetArtFallback(art.Folder());
    // Now only the art folder has the font, while the two images still come from the world. The
    // fill byte tells the fonts apart: 0x21 there, 0x55 in the world.
    std::filesystem::remove(s.world.Folder() + "/system1.fnt");
    StartUp(s.ed);
    EXPECT_EQ(s.ed.FontData[0], 0x21);
    EXPECT_EQ(s.ed.FontData[kFontBytes - 1], 0x21);
    EXPECT_FALSE(s.world.Exists("system1.fnt"));
}

TEST(StartUp, MissingArtIsFileNotFoundAndCreatesNothing) {
    // Each round starts from a full world and removes one file, so the error must name exactly
    // that one. The check after the catch guards against an open mode that creates the file it
    // fails to find.
    for (const char* missing : {"system1.fnt", "window.img", "CURSOR.img"}) {
        StartWorld s;
        std::filesystem::remove(s.world.Folder() + "/" + missing);
        try {
            StartUp(s.ed);
            ADD_FAILURE() << missing << " was not missed";
        } catch (const FatalError& e) {
            EXPECT_STREQ(e.what(), "File not found") << missing;
            EXPECT_EQ(e.detail, missing);
        }
        EXPECT_FALSE(s.world.Exists(missing)) << missing << " was created";
    }
}

// What the grid shows for these lines from row 1 on, on a black picture.
std::array<uint8_t, kScreenWidth * kScreenHeight> GridLines(const std::vector<std::string>& lines) {
    HeadlessPlatform reference;
    int row = 1;
    // Rows count from 1 and the text colour is 15. Callers compare the whole screen, so anything
    // drawn outside these lines fails too.
    for (const std::string& line : lines) reference.GridPrint(row++, 1, line, 15);
    std::array<uint8_t, kScreenWidth * kScreenHeight> out{};
    std::copy(reference.Screen(), reference.Screen() + out.size(), out.begin());
    return out;
}

TEST(FatalScreen, ShowsMessageDetailAndPromptThenWaitsForAKey) {
    struct Case {
        FatalError error;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {FatalError("Disk full"), {"Disk full", "Hit any key to return to system"}},
        {FatalError("Bad file mode", "BIGMAP.img"), {"Bad file mode", "BIGMAP.img", "Hit any key to return to system"}},
    };
    for (const Case& c : cases) {
        HeadlessPlatform platform;
        platform.EnterGraphicsMode();
        // Colour 33 is not in the expected picture, so the comparison fails unless the fatal
        // screen clears the old one.
        std::fill(platform.Screen(), platform.Screen() + kScreenWidth * kScreenHeight, uint8_t{33});
        // A key typed before the failure is waiting: it must not end the screen.
        platform.QueueKey("q");
        // Plays the step that delivers "q", so the key is already waiting when the fatal screen
        // starts and is not one that arrives during it.
        platform.WaitRetrace();
        platform.QueueIdleFrames(3);
        // An extended key has to count as "any key" as well.
        platform.QueueKey(HeadlessPlatform::ExtendedKey(72));
        platform.QueueIdleFrames(2);

        testing::internal::CaptureStderr();
        EXPECT_EQ(ShowFatalScreen(platform, c.error), 1);
        std::string stderrText = testing::internal::GetCapturedStderr();

        // Six steps are queued at the call: three idle, the key, two idle. Stopping on the key
        // leaves two; a stale "q" ending the wait would leave more.
        EXPECT_EQ(platform.PendingSteps(), 2u) << "ended by the key after the idle frames";
        auto expected = GridLines(c.lines);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), platform.Screen())) << c.lines[0];
        std::string joined;
        for (const std::string& line : c.lines) joined += line + "\n";
        EXPECT_EQ(stderrText, joined);
    }
}

TEST(FatalScreen, ClosingTheWindowEndsItToo) {
    struct ClosingPlatform : HeadlessPlatform {
        // The exit carries status 0, but ShowFatalScreen must absorb it and still return 1, since
        // the program ended by a failure.
        void WaitRetrace() override { throw ProgramExit{0}; }
    } platform;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowFatalScreen(platform, FatalError("Illegal function call")), 1);
    testing::internal::GetCapturedStderr();
}

TEST(RunEditor, FailureAtStartUpShowsTheFatalScreenAndEndsWithStatusOne) {
    StartWorld s;
    std::filesystem::remove(s.world.Folder() + "/window.img");
    // Ends the fatal screen's wait. Without a key the script would run out and ScriptExhausted
    // would leave RunEditor.
    s.platform.QueueKey(" ");
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunEditor(s.platform), 1);
    testing::internal::GetCapturedStderr();
    auto expected = GridLines({"File not found", "window.img", "Hit any key to return to system"});
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), s.platform.Screen()));
    EXPECT_FALSE(s.platform.InGraphicsMode()) << "the earlier display mode is back";
}

TEST(RunEditor, QuitAndClosingTheWindowEndWithStatusZero) {
    // Closing the window is the platform's ProgramExit while the editor waits.
    struct ClosablePlatform : HeadlessPlatform {
        bool closeWhenIdle = false;
        void WaitRetrace() override {
            // Tested before the base call, which throws ScriptExhausted on an empty script. Queued
            // steps are still played first, so the window closes only once the editor is idle.
            if (closeWhenIdle && PendingSteps() == 0) throw ProgramExit{0};
            HeadlessPlatform::WaitRetrace();
        }
    };
    for (bool viaQuit : {true, false}) {
        TempWorld world("\r\n#100.050.000.7 ALPHA BASE\r\n#CLOSE#\r\n");
        ClosablePlatform platform;
        platform.SetArtFallback(test::AssetFolder());
        // Off in the QUIT round, so a click that missed the hotspot runs the script out and fails
        // the test instead of passing as a closed window.
        platform.closeWhenIdle = !viaQuit;
        if (viaQuit) platform.QueueClick(309, 6);  // the invisible hotspot over the exit icon
        platform.QueueIdleFrames(2);
        EXPECT_EQ(RunEditor(platform), 0) << (viaQuit ? "QUIT" : "window closed");
        EXPECT_FALSE(platform.InGraphicsMode());
    }
}

TEST(RunEditor, AStartMessageStaysOnTheDirectoryUntilTheFirstClick) {
    // Pictures of the screen each time the editor waits with nothing
    // queued; the second such wait ends the run.
    struct WatchedPlatform : HeadlessPlatform {
        std::vector<test::ScreenPixels> idle;
        void WaitRetrace() override {
            if (PendingSteps() == 0) {
                // The copy is taken before anything is queued, so idle[0] is the directory with
                // the message and idle[1] the screen after the click.
                idle.push_back(test::CopyScreen(*this));
                if (idle.size() == 1) {
                    // The steps queued here are played by the base call below and the waits after
                    // it. The next picture is taken only when they are used up, after the click
                    // has been handled.
                    QueueClick(150, 29);  // the server's row: its module list
                    QueueIdleFrames(2);
                } else {
                    throw ProgramExit{0};
                }
            }
            HeadlessPlatform::WaitRetrace();
        }
    };
    TempWorld world("\r\n#100.050.000.7 ALPHA BASE\r\n#CLOSE#\r\n");
    WatchedPlatform platform;
    platform.SetArtFallback(test::AssetFolder());
    EXPECT_EQ(RunEditor(platform, "new world made from the demo world"), 0);
    ASSERT_EQ(platform.idle.size(), 2u);

    HeadlessPlatform reference;
    reference.SetArtFallback(test::AssetFolder());
    // A second editor on its own platform draws the expected screens with the real drawing code,
    // so the test needs no stored pictures.
    Editor like{reference};
    StartUp(like);
    like.BoxEdgeColor = like.BoxOutlineColor = 120;  // as the outer loop head sets them
    // The directory's bar row holds its buttons: a kept message shows in the row below.
    EXPECT_TRUE(test::ShowsBox(like, platform.idle[0], 19, 189, 280, 8, "new world made from the demo world", 0, 15));
    // The click took it away: the module list is drawn as it always is.
    OuterLoopHead(like);
    // Set by hand in place of the click, which leaves the label of the row it hit in ActionText.
    // It must be set before ShowServerScreen draws.
    like.ActionText = "#100.050.000.7 ALPHA BASE";
    ShowServerScreen(like, kModuleListScreen);
    EXPECT_TRUE(std::equal(platform.idle[1].begin(), platform.idle[1].end(), reference.Screen()));
}

TEST(RunEditor, AScriptThatRunsOutIsNotMistakenForAnEnd) {
    TempWorld world("\r\n#100.050.000.7 ALPHA BASE\r\n#CLOSE#\r\n");
    HeadlessPlatform platform;
    platform.SetArtFallback(test::AssetFolder());
    // RunEditor must let this exception through. If it became a status, a test whose script was
    // too short would look like a normal end.
    EXPECT_THROW(RunEditor(platform), ScriptExhausted);
}

}  // namespace
}  // namespace bw
