// The screen toolkit on a headless screen: display operations and sprite
// blocks, image files, font text, boxes, windows and the registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Fatal.h"
#include "platform/Headless.h"
#include "support/World.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace bw {
namespace {

using Screen = std::vector<uint8_t>;

// A font whose glyphs are told apart by where their ink is: 'A' solid,
// 'B' its left column, 'C' one pixel at row 2 column 3, code 200 one pixel
// at row 6 column 4, code 1 one pixel at row 0 column 0; all else blank.
void FillTestFont(Editor& ed) {
    // A glyph takes 35 bytes, 7 rows of 5, and a nonzero byte is ink. Code 200, row 6, column 4 is
    // thus byte 35 * 200 + 5 * 6 + 4 = 7034. The clearing comes first so that no other code can
    // add pixels to the counts the tests expect.
    std::fill(ed.FontData.begin(), ed.FontData.end(), uint8_t{0});
    auto ink = [&](int c, int r, int q) { ed.FontData[static_cast<size_t>(35 * c + 5 * r + q)] = 1; };
    for (int r = 0; r < 7; ++r)
        for (int q = 0; q < 5; ++q) ink('A', r, q);
    for (int r = 0; r < 7; ++r) ink('B', r, 0);
    ink('C', 2, 3);
    ink(200, 6, 4);
    ink(1, 0, 0);
}

// A solid w x h block of one colour, as CaptureBlock would leave it.
SpriteBuffer SolidBlock(int w, int h, uint8_t colour) {
    // Room for the 4 head bytes and one byte per pixel, no more, so the block has the exact size
    // its head states.
    SpriteBuffer b(static_cast<size_t>(4 + w * h));
    b.bytes.assign(b.capacity, colour);
    // The head holds the width in bits, 8 per pixel, and then the height in rows, each low byte
    // first. A width of 40 gives 320, stored as 64 and 1; a width of 9 gives 72 and 0.
    b.bytes[0] = static_cast<uint8_t>((w * 8) & 0xFF);
    b.bytes[1] = static_cast<uint8_t>((w * 8) >> 8);
    b.bytes[2] = static_cast<uint8_t>(h & 0xFF);
    b.bytes[3] = static_cast<uint8_t>(h >> 8);
    return b;
}

class Toolkit : public ::testing::Test {
protected:
    void SetUp() override { FillTestFont(ed); }
    // A copy of the whole screen, so a picture kept from before a call can be compared with the
    // one after it.
    Screen Shot() const { return Screen(platform.Screen(), platform.Screen() + kScreenWidth * kScreenHeight); }
    uint8_t At(int x, int y) const { return platform.Pixel(x, y); }
    void Paint(int colour) { FillRect(ed, 0, 0, 319, 199, colour); }
    // Pixels of one colour: how many, and their bounding box.
    struct Ink {
        // The start values lie outside the screen on the far side, so the first matching pixel
        // sets all four bounds. With no match they stay as they are and only the count has
        // meaning.
        int count = 0, x1 = 999, y1 = 999, x2 = -1, y2 = -1;
    };
    // Scans the whole screen, not just the area drawn to, so stray pixels show up in the count and
    // the box. It needs a colour that nothing else on the screen has; earlier drawings in the same
    // test still count.
    Ink InkOf(int colour) const {
        Ink ink;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (At(x, y) == colour) {
                    ++ink.count;
                    ink.x1 = std::min(ink.x1, x), ink.y1 = std::min(ink.y1, y);
                    ink.x2 = std::max(ink.x2, x), ink.y2 = std::max(ink.y2, y);
                }
        return ink;
    }
    // Runs the call and passes only if it throws a FatalError with this text and this detail.
    // Leaving out the detail checks that it is empty, not that it is ignored. Another type of
    // exception is not caught here and fails the test by itself.
    static void ExpectFatal(const std::function<void()>& call, const char* text, const std::string& detail = "") {
        try {
            call();
            ADD_FAILURE() << "no failure, expected " << text;
        } catch (const FatalError& e) {
            EXPECT_STREQ(e.what(), text);
            EXPECT_EQ(e.detail, detail);
        }
    }

    // Must stay above the editor: members are built in this order, and the editor is given the
    // platform when it is made.
    HeadlessPlatform platform;
    Editor ed{platform};
};

// --- Display operations

TEST_F(Toolkit, LinesIncludeBothEndsAndClip) {
    DrawLine(ed, 4, 4, 0, 0, 7);  // given end first
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(At(i, i), 7);
    EXPECT_EQ(InkOf(7).count, 5);
    // Columns -50 to 400 are cut to 0 to 319, which leaves 320 pixels.
    DrawLine(ed, -50, 10, 400, 10, 8);
    EXPECT_EQ(InkOf(8).count, 320);
    // A line whose ends coincide is still one pixel, as both ends are included.
    DrawLine(ed, 3, 30, 3, 30, 9);
    EXPECT_EQ(InkOf(9).count, 1);
}

TEST_F(Toolkit, RectanglesTakeCornersInEitherOrderAndClip) {
    // Both corners belong to the rectangle: columns 10 to 20 and rows 5 to 15 are 11 each, so 121
    // pixels.
    FillRect(ed, 20, 15, 10, 5, 3);
    Ink fill = InkOf(3);
    EXPECT_EQ(fill.count, 11 * 11);
    EXPECT_EQ(fill.x1, 10); EXPECT_EQ(fill.y1, 5); EXPECT_EQ(fill.x2, 20); EXPECT_EQ(fill.y2, 15);

    // Only columns 310 to 319 and rows 190 to 199 are on the screen.
    FillRect(ed, 310, 190, 400, 300, 4);
    EXPECT_EQ(InkOf(4).count, 10 * 10);
    Screen before = Shot();
    // Rectangles wholly outside must draw nothing. Clamping their corners to the screen without
    // this case in mind would leave a line at the right edge or a dot at the top left.
    FillRect(ed, 320, 0, 500, 10, 5);
    FillRect(ed, -20, -20, -1, -1, 5);
    EXPECT_EQ(Shot(), before);

    DrawRect(ed, 50, 50, 40, 40, 6);  // outline only: the inside stays
    // A square of 11 x 11 pixels has 4 * 10 = 40 on its outline, each corner counted once.
    EXPECT_EQ(InkOf(6).count, 40);
    EXPECT_EQ(At(45, 45), 0);
}

TEST_F(Toolkit, CircleIsAnUnfilledRingClippedAtTheEdges) {
    DrawCircle(ed, 100, 100, 2, 10);
    EXPECT_EQ(At(100, 100), 0);
    for (auto [x, y] : {std::pair{102, 100}, {98, 100}, {100, 102}, {100, 98}}) EXPECT_EQ(At(x, y), 10);
    Ink ring = InkOf(10);
    EXPECT_EQ(ring.x1, 98); EXPECT_EQ(ring.x2, 102); EXPECT_EQ(ring.y1, 98); EXPECT_EQ(ring.y2, 102);
    // The centre is the bottom left corner, so the ring's points at x = -2 and y = 201 are cut
    // while the one at x = 2 remains.
    DrawCircle(ed, 0, 199, 2, 11);  // a marker in the corner loses its off-screen part
    EXPECT_EQ(At(2, 199), 11);
}

TEST_F(Toolkit, CaptureWritesHeadAndPixelsFromTheTopLeftCorner) {
    // Each row gets its own colour, 100 to 115, so a row stored out of order would be seen.
    for (int y = 0; y < 16; ++y) PlotPixel(ed, 9, y, 100 + y);
    SpriteBuffer strip(4 + 16);  // exactly big enough
    CaptureBlock(ed, 9, 0, 9, 15, strip);
    ASSERT_EQ(strip.bytes.size(), 20u);
    // One column wide, so the width field is 1 * 8.
    EXPECT_EQ(strip.bytes[0] | strip.bytes[1] << 8, 8);
    EXPECT_EQ(strip.bytes[2] | strip.bytes[3] << 8, 16);
    for (int y = 0; y < 16; ++y) EXPECT_EQ(strip.bytes[static_cast<size_t>(4 + y)], 100 + y);

    // A block of 3 x 2 with unequal pixels. It is stored row by row: 24 and 0 for the width, 2 and
    // 0 for the height, then 1, 0, 2 and 3, 0, 0. Captured from the opposite corners it must give
    // the same bytes, and the buffer's content ends with the block although it has room for 64.
    PlotPixel(ed, 30, 40, 1), PlotPixel(ed, 32, 40, 2), PlotPixel(ed, 30, 41, 3);
    SpriteBuffer forward(64), backward(64);
    CaptureBlock(ed, 30, 40, 32, 41, forward);
    CaptureBlock(ed, 32, 41, 30, 40, backward);
    EXPECT_EQ(forward.bytes, backward.bytes);
    EXPECT_EQ(forward.bytes, (std::vector<uint8_t>{24, 0, 2, 0, 1, 0, 2, 3, 0, 0}));

    SpriteBuffer edge(64);  // off-screen pixels read as 0
    Paint(9);
    // Columns 320 and 321 are off the screen but still take their place in the block, so each row
    // reads 9, 9, 0, 0 and the width stays 4 pixels.
    CaptureBlock(ed, 318, 198, 321, 199, edge);
    EXPECT_EQ(edge.bytes, (std::vector<uint8_t>{32, 0, 2, 0, 9, 9, 0, 0, 9, 9, 0, 0}));
}

TEST_F(Toolkit, CaptureIntoTooSmallABufferFails) {
    // One byte less than the 20 that a strip of 1 x 16 needs.
    SpriteBuffer small(4 + 16 - 1);
    ExpectFatal([&] { CaptureBlock(ed, 9, 0, 9, 15, small); }, kIllegalFunctionCall);
}

TEST_F(Toolkit, PutMustLieWhollyOnTheScreen) {
    // At 9 x 16 the last place that fits is x = 320 - 9 = 311 and y = 200 - 16 = 184; the cases
    // try each limit and one step past it.
    SpriteBuffer corner = SolidBlock(9, 16, 44);
    struct Case {
        int x, y;
        bool fits;
    } cases[] = {{311, 0, true}, {312, 0, false}, {0, 184, true}, {0, 185, false}, {-1, 0, false}, {0, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "put at " << c.x << "," << c.y);
        ClearScreen(ed);
        if (c.fits) {
            PutBlock(ed, c.x, c.y, corner, kCopyMode);
            EXPECT_EQ(InkOf(44).count, 9 * 16);
            EXPECT_EQ(At(c.x, c.y), 44);
        } else {
            ExpectFatal([&] { PutBlock(ed, c.x, c.y, corner, kCopyMode); }, kIllegalFunctionCall);
            // The check has to come before the first pixel, or a refused put would leave part of
            // the block behind.
            EXPECT_EQ(InkOf(44).count, 0) << "a failing put draws nothing";
        }
    }
}

TEST_F(Toolkit, CopyPutHasNoTransparentColourAndXorTwiceRestores) {
    Paint(9);
    // Colour 0 must replace the 9 below it in all 3 * 2 pixels.
    SpriteBuffer black = SolidBlock(3, 2, 0);
    PutBlock(ed, 10, 10, black, kCopyMode);
    EXPECT_EQ(InkOf(0).count, 6);

    Paint(0);
    // Pixels along diagonals, so that a block put one column right and one row up of where it was
    // captured does change the screen. Without that the XOR check below would prove nothing.
    for (int i = 0; i < 300; ++i) PlotPixel(ed, i, i % 200, i);
    Screen before = Shot();
    SpriteBuffer pattern(4 + 6 * 8);
    CaptureBlock(ed, 40, 40, 45, 47, pattern);
    PutBlock(ed, 41, 39, pattern, kXorMode);
    EXPECT_NE(Shot(), before);
    PutBlock(ed, 41, 39, pattern, kXorMode);
    EXPECT_EQ(Shot(), before);
}

TEST_F(Toolkit, ClippedPutDrawsOnlyTheOnScreenPart) {
    SpriteBuffer caret = SolidBlock(6, 8, 15);
    // Of the 6 x 8 block, columns 317 to 319 and rows 195 to 199 are on the screen. The second put
    // must clip in the same way to take exactly these 15 pixels off again.
    PutBlockClipped(ed, 317, 195, caret, kXorMode);
    Ink ink = InkOf(15);
    EXPECT_EQ(ink.count, 3 * 5);
    EXPECT_EQ(ink.x1, 317); EXPECT_EQ(ink.y1, 195);
    PutBlockClipped(ed, 317, 195, caret, kXorMode);
    EXPECT_EQ(InkOf(15).count, 0);
}

// --- Text

TEST_F(Toolkit, TextIsDrawnFromEachCodesOwnGlyph) {
    struct Case {
        const char* what;
        std::string text;
        int x, y, size;
        Ink ink;  // expected pixels of colour 12
    } cases[] = {
        {"AB in size 0", "AB", 10, 20, 0, {35 + 7, 10, 20, 15, 26}},
        {"C's one ink byte", "AC", 10, 20, 0, {35 + 1, 10, 20, 18, 26}},
        {"size 1 doubles each ink byte", "C", 10, 20, 1, {4, 16, 24, 17, 25}},
        {"size 1 advances 10 pixels", "CC", 10, 20, 1, {8, 16, 24, 27, 25}},
        {"code 200", "\xC8", 50, 50, 0, {1, 54, 56, 54, 56}},
        {"code 1", "B\x01", 50, 50, 0, {8, 50, 50, 55, 56}},
        {"past column 319 is cut, not wrapped", "AA", 317, 0, 0, {21, 317, 0, 319, 6}},
        {"size 2 draws nothing", "AB", 10, 20, 2, {}},
        {"empty text", "", 10, 20, 0, {}},
    };
    // In size 0 a character advances 5 pixels: "AB" at 10 gives the 35 pixels of A and B's column
    // of 7 at x = 15. In size 1 offsets and pixels double, so C's ink at row 2, column 3 covers x
    // 16 to 17 and y 24 to 25. At x = 317 three columns of the first A remain, 3 * 7 = 21, and the
    // second is off the screen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearScreen(ed);
        DrawText(ed, c.text, c.x, c.y, 12, 0, c.size);
        Ink got = InkOf(12);
        EXPECT_EQ(got.count, c.ink.count);
        if (c.ink.count == 0) continue;
        EXPECT_EQ(got.x1, c.ink.x1); EXPECT_EQ(got.y1, c.ink.y1);
        EXPECT_EQ(got.x2, c.ink.x2); EXPECT_EQ(got.y2, c.ink.y2);
    }
}

TEST_F(Toolkit, GlyphBackgroundIsTransparent) {
    Paint(9);
    // The space and the blank columns of B leave the 9 below them alone, although a background
    // colour of 1 is passed.
    DrawText(ed, " B", 10, 20, 12, 1, 0);
    EXPECT_EQ(InkOf(12).count, 7);
    EXPECT_EQ(InkOf(9).count, 320 * 200 - 7);
}

// --- Image files

// An image file: header with the given length field, then a w x h block.
std::string ImageFile(int w, int h, uint8_t colour, int length = -1, const std::string& after = "") {
    // The true size of the block, which a negative length stands for. A given length goes into the
    // file as it is, so a case can make the header disagree with the bytes that follow.
    int block = 4 + w * h;
    if (length < 0) length = block;
    // Built from a list of characters, not from a literal, so the zero bytes are kept. The length
    // is the last of these 7 bytes' fields, low byte first.
    std::string bytes = {'\xFD', 0, 0, 0, 0, static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)};
    bytes += {static_cast<char>((w * 8) & 0xFF), static_cast<char>((w * 8) >> 8), static_cast<char>(h & 0xFF),
              static_cast<char>(h >> 8)};
    bytes += std::string(static_cast<size_t>(w * h), static_cast<char>(colour));
    return bytes + after;
}

class Images : public Toolkit {
protected:
    // The tests use bare file names in world.Write, in LoadImage and in std::filesystem::remove,
    // so they rely on this folder being the current one.
    test::TempWorld world;
};

TEST_F(Images, ShowsTheBlockByMode) {
    world.Write("pic.img", ImageFile(4, 3, 0x0F, -1, std::string(50, '\x33')));  // bytes past the length are ignored
    LoadImage(ed, "pic.img", 5, 6, 10, 0);
    Ink ink = InkOf(0x0F);
    EXPECT_EQ(ink.count, 12);
    EXPECT_EQ(ink.x1, 5); EXPECT_EQ(ink.y1, 6); EXPECT_EQ(ink.x2, 8); EXPECT_EQ(ink.y2, 8);

    // 0xF0 XOR 0x0F is 0xFF, a colour that neither a plain copy nor an untouched screen would
    // show.
    Paint(0xF0);
    LoadImage(ed, "pic.img", 5, 6, 10, 1);  // XOR
    EXPECT_EQ(InkOf(0xFF).count, 12);

    Screen before = Shot();
    LoadImage(ed, "pic.img", 5, 6, 10, 2);
    EXPECT_EQ(Shot(), before);
    // The length says 40 but only 16 bytes follow. A bufsize of 10 holds (10 + 1) * 4 = 44, so it
    // is the short read that fails and not the size of the buffer.
    world.Write("short.img", ImageFile(4, 3, 1, 40));  // mode 2 still reads the file
    ExpectFatal([&] { LoadImage(ed, "short.img", 0, 0, 10, 2); }, kBadFileMode, "short.img");
}

TEST_F(Images, DamagedFilesStopBeforeAnyByteLeavesItsBuffer) {
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file
        int x, bufsize;
        const char* text;
        std::string detail;
    } cases[] = {
        {"missing file", "", 0, 10, kFileNotFound, "pic.img"},
        {"header cut short", std::string("\xFD\0\0\0", 4), 0, 10, kBadFileMode, "pic.img"},
        {"fewer bytes than the length says", ImageFile(4, 3, 1, 17), 0, 10, kBadFileMode, "pic.img"},
        {"length beyond the buffer", ImageFile(3, 3, 1), 0, 2, kBadFileMode, "pic.img"},
        {"block claims more pixels than were read", ImageFile(4, 3, 1, 10), 0, 10, kBadFileMode, "pic.img"},
        {"no room for the block head", ImageFile(0, 0, 1, 2), 0, 10, kBadFileMode, "pic.img"},
        {"negative bufsize", ImageFile(4, 3, 1), 0, -1, kSubscriptOutOfRange, ""},
        {"block off the screen", ImageFile(4, 3, 1), 317, 10, kIllegalFunctionCall, ""},
    };
    // A buffer holds (bufsize + 1) * 4 bytes. A 3 x 3 block needs 13 but bufsize 2 gives 12; a
    // length of 17 has 16 bytes behind it; a length of 10 cannot hold the 16 that a 4 x 3 head
    // claims; and 317 + 4 passes column 320.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the file, so the one with no bytes really finds none.
        std::filesystem::remove("pic.img");
        if (!c.bytes.empty()) world.Write("pic.img", c.bytes);
        ClearScreen(ed);
        ExpectFatal([&] { LoadImage(ed, "pic.img", c.x, 0, c.bufsize, 0); }, c.text, c.detail);
        EXPECT_EQ(InkOf(0).count, 320 * 200) << "nothing drawn";
    }
    // The largest block a buffer holds still loads: (2 + 1) * 4 bytes = a 4 x 2 block.
    world.Write("pic.img", ImageFile(4, 2, 1));
    LoadImage(ed, "pic.img", 0, 0, 2, 0);
    EXPECT_EQ(InkOf(1).count, 8);
}

TEST_F(Images, ArtComesFromTheWorldFolderFirst) {
    std::string art = world.Folder() + "/art";
    std::filesystem::create_directory(art);
    platform.SetArtFallback(art);
    // Empty files will do, as only the path that comes back is compared.
    world.Write("art/both.img", "");
    world.Write("both.img", "");
    world.Write("art/only.img", "");
    struct Case {
        std::string file, path;
    } cases[] = {
        {"both.img", "both.img"},
        {"only.img", art + "/only.img"},
        {"neither.img", "neither.img"},
        {"art/../only.img", "art/../only.img"},  // no path is re-rooted in the art folder
    };
    for (const Case& c : cases) EXPECT_EQ(ArtPath(ed, c.file), c.path) << c.file;
    // With the fallback taken away the bare name comes back, though art/only.img still exists.
    platform.SetArtFallback("");
    EXPECT_EQ(ArtPath(ed, "only.img"), "only.img");
}

TEST_F(Images, TheBuiltArtSetFitsItsBuffers) {
    std::string assets = test::AssetFolder();
    // The art set is made by a separate step, so a tree without it skips this test and does not
    // fail it.
    if (!std::filesystem::exists(assets + "/window.img")) GTEST_SKIP() << "art set not built";
    platform.SetArtFallback(assets);
    struct Case {
        const char* file;
        int bufsize;
    } cases[] = {{"window.img", 2600}, {"CURSOR.img", 100},  {"BIGMAP.img", 22500}, {"CMICONS.img", 500},
                 {"EXIT.img", 45},     {"SELECT.img", 45},   {"SCROLBAR.img", 280}, {"PRGICON.img", 45},
                 {"BACK.img", 45},     {"SAVEICON.img", 100}};
    // Mode 0 also puts each image at the top left corner, so this checks that it fits the screen
    // as well as its buffer.
    for (const Case& c : cases) EXPECT_NO_THROW(LoadImage(ed, c.file, 0, 0, c.bufsize, 0)) << c.file;

    // The real font shows ink for a capital letter.
    auto font = ed.platform.Files().Open(ArtPath(ed, "system1.fnt"), OpenMode::Read);
    // Clears the test font and sets the size before the read, which writes straight into this
    // memory.
    ed.FontData.assign(kFontBytes, 0);
    font->Read(ed.FontData.data(), kFontBytes);
    ClearScreen(ed);
    DrawText(ed, "A", 10, 10, 12, 0, 0);
    Ink ink = InkOf(12);
    EXPECT_GT(ink.count, 0);
    // The glyph's cell is 5 x 7 from (10,10), so ink may reach x = 14 and y = 16.
    EXPECT_GE(ink.x1, 10); EXPECT_LE(ink.x2, 14); EXPECT_GE(ink.y1, 10); EXPECT_LE(ink.y2, 16);
}

// --- Boxes and the registry

TEST_F(Toolkit, BoxesDrawByBackgroundCode) {
    struct Pixel {
        int x, y, colour;
    };
    struct Case {
        int bg;
        std::vector<Pixel> pixels;
    } cases[] = {
        // box (10,10)-(50,22), caption "A" in colour 12, on a screen of colour 9
        {-1, {{10, 10, 15}, {50, 22, 15}, {30, 16, 9}, {13, 12, 12}, {17, 16, 12}, {18, 12, 9}}},
        {-2, {{10, 10, 9}, {50, 22, 9}, {25, 12, 12}, {29, 16, 12}, {13, 12, 9}}},
        {0, {{10, 10, 120}, {50, 22, 120}, {10, 22, 120}, {50, 10, 120}, {30, 16, 0}, {13, 12, 12}, {51, 16, 9}}},
        {5, {{30, 16, 5}, {49, 21, 5}, {50, 21, 120}, {13, 12, 12}, {9, 16, 9}}},
    };
    // One value for both colours: the cases tell an edge from the inside, but not which of the two
    // colours drew it.
    ed.BoxEdgeColor = ed.BoxOutlineColor = 120;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "background " << c.bg);
        Paint(9);
        // The size is added to the corner, so the far edge is at 10 + 40 = 50 and 10 + 12 = 22,
        // itself part of the box. The caption starts at x = 13, or at 25 with background -2.
        DrawBox(ed, 10, 10, 40, 12, "A", c.bg, 12, 0, 0);
        for (const Pixel& p : c.pixels) EXPECT_EQ(At(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
    Paint(9);
    Screen before = Shot();
    // Background -3 draws neither box nor caption.
    DrawBox(ed, 10, 10, 40, 12, "A", -3, 12, 0, 0);
    EXPECT_EQ(Shot(), before);
}

TEST_F(Toolkit, OnlyHotBoxesRegisterAndInvisibleOnesDoToo) {
    ed.HotspotCount = 0;
    // Hot value 1 registers the box even when nothing is drawn or the caption is empty; 0 and 2 do
    // not. Entries count from 1, in the order of the calls.
    DrawBox(ed, 1, 2, 3, 4, "HIDDEN", -3, 15, 0, 1);
    DrawBox(ed, 5, 5, 5, 5, "COLD", 2, 15, 0, 0);
    DrawBox(ed, 5, 5, 5, 5, "TWO", 2, 15, 0, 2);
    DrawBox(ed, 6, 7, 8, 9, "", 2, 15, 0, 1);
    ASSERT_EQ(ed.HotspotCount, 2);
    EXPECT_EQ(ed.HotX(1), 1); EXPECT_EQ(ed.HotY(1), 2); EXPECT_EQ(ed.HotW(1), 3); EXPECT_EQ(ed.HotH(1), 4);
    EXPECT_EQ(ed.HotAction(1), "HIDDEN");
    EXPECT_EQ(ed.HotX(2), 6); EXPECT_EQ(ed.HotAction(2), "");
}

TEST_F(Toolkit, TheHundredAndFirstHotspotIsOutOfRange) {
    ed.HotspotCount = 0;
    for (int i = 1; i <= 100; ++i) DrawBox(ed, i, 0, 1, 1, "X", -3, 15, 0, 1);
    EXPECT_EQ(ed.HotX(100), 100);
    ExpectFatal([&] { DrawBox(ed, 0, 0, 1, 1, "X", -3, 15, 0, 1); }, kSubscriptOutOfRange);
    // The failed call must not have raised the count, which would then name an entry that does not
    // exist.
    EXPECT_EQ(ed.HotspotCount, 100);
}

// --- Windows

class Windows : public Toolkit {
protected:
    void SetUp() override {
        // This override hides the base one, and the title test needs the font it fills.
        Toolkit::SetUp();
        // Each piece one solid colour, 20 + its number, at its real size.
        const int sizes[9][2] = {{0, 0}, {9, 16}, {1, 16}, {9, 16}, {9, 1}, {9, 1}, {9, 16}, {1, 16}, {9, 16}};
        // Pieces 1, 3, 6 and 8 are the corners, 2 and 7 the top and bottom edges one column wide,
        // 4 and 5 the sides one row high. Index 0 is not used.
        for (int k = 1; k <= 8; ++k) ed.FrameSprites[k] = SolidBlock(sizes[k][0], sizes[k][1], static_cast<uint8_t>(20 + k));
    }
    int CountInRow(int y, int colour) const {
        int n = 0;
        for (int x = 0; x < kScreenWidth; ++x) n += At(x, y) == colour;
        return n;
    }
    int CountInColumn(int x, int colour) const {
        int n = 0;
        for (int y = 0; y < kScreenHeight; ++y) n += At(x, y) == colour;
        return n;
    }
};

TEST_F(Windows, EdgePiecesCloseTheGapsBetweenCorners) {
    struct Case {
        int x, y, w, h;
    } cases[] = {{20, 20, 8, 15}, {20, 20, 9, 16}, {20, 30, 40, 50}, {1, 1, 304, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "w " << c.w << " h " << c.h);
        Paint(9);
        DrawWindow(ed, c.x, c.y, c.w, c.h, "", 1);
        // The last column and row of the frame. The right corner piece is 9 wide and starts at x +
        // w + 1; the bottom one is 16 high and starts at y + h + 1.
        int right = c.x + c.w + 9, bottom = c.y + c.h + 16;
        EXPECT_EQ(At(c.x, c.y), 21); EXPECT_EQ(At(right, c.y), 23);
        EXPECT_EQ(At(c.x, bottom), 26); EXPECT_EQ(At(right, bottom), 28);
        // The gap between the corners runs from x + 9 to x + w, so w - 8 columns, and from y + 16
        // to y + h, so h - 15 rows. The first case has no gap and the second a gap of one, where
        // an error by one would show.
        int edges = std::max(0, c.w - 8), sides = std::max(0, c.h - 15);
        EXPECT_EQ(CountInRow(c.y, 22), edges);
        EXPECT_EQ(CountInRow(bottom, 27), edges);
        EXPECT_EQ(CountInColumn(c.x, 24), sides);
        EXPECT_EQ(CountInColumn(right, 25), sides);
        if (edges) {
            EXPECT_EQ(At(c.x + 9, c.y), 22);
            EXPECT_EQ(At(c.x + c.w, c.y), 22);
        }
        if (sides) {
            EXPECT_EQ(At(c.x, c.y + 16), 24);
            EXPECT_EQ(At(c.x, c.y + c.h), 24);
        }
        // inner area black, and nothing outside the frame's span
        EXPECT_EQ(At(c.x + 6, c.y + 13), 0); EXPECT_EQ(At(c.x + c.w + 3, c.y + c.h + 8), 0);
        // The black area covers part of the corner pieces, so it must be drawn after them. It
        // begins at x + 6, and one column to the left the corner's own colour still shows.
        EXPECT_EQ(At(c.x + 5, c.y + 13), 21);
        Ink untouched = InkOf(9);
        // The frame spans w + 10 by h + 17 pixels, for w 8 and h 15 that is 18 * 32 = 576; all
        // others must keep the 9.
        EXPECT_EQ(untouched.count, 320 * 200 - (c.w + 10) * (c.h + 17));
    }
}

TEST_F(Windows, TitleHasAShadowAndFrameZeroDrawsOnlyTheTitle) {
    Paint(9);
    DrawWindow(ed, 20, 20, 40, 50, "A", 1);
    EXPECT_EQ(At(23, 21), 15); EXPECT_EQ(At(27, 27), 15);    // title at x + 3, y + 1
    EXPECT_EQ(At(22, 25), 120); EXPECT_EQ(At(25, 28), 120);  // shadow shows left of and below it
    // The shadow lies one pixel left of and one below the title, so its top row is y = 22 and the
    // corner piece still shows here.
    EXPECT_EQ(At(22, 21), 21);

    Paint(9);
    DrawWindow(ed, 20, 20, 40, 50, "A", 0);
    Ink title = InkOf(15);
    // Just the solid A of 5 x 7, which also means that no shadow is drawn without the frame.
    EXPECT_EQ(title.count, 35);
    EXPECT_EQ(title.x1, 23); EXPECT_EQ(title.y1, 21);
    EXPECT_EQ(InkOf(9).count, 320 * 200 - 35);
}

TEST_F(Windows, AFramePieceOffTheScreenStops) {
    // The right corner would end at column 300 + 40 + 9 = 349. Frame pieces are not clipped, so a
    // window too far right stops the program with the same error as a single put.
    ExpectFatal([&] { DrawWindow(ed, 300, 20, 40, 50, "", 1); }, kIllegalFunctionCall);
}

}  // namespace
}  // namespace bw
