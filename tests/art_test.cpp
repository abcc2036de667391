// The generated art set against the places the screens put it: every
// picture goes through the editor's own loader with the buffer and position
// each screen uses, so an oversized or misplaced picture fails here with the
// error the author would see.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/Fatal.h"
#include "support/World.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/Image.h"

namespace bw {
namespace {

std::vector<uint8_t> ReadAsset(const std::string& name) {
    std::ifstream in(std::string(BW_ASSET_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Word(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

struct Placement {
    const char* file;
    int x, y, bufsize;
    int maxW, maxH;  // what the neighbours of the place leave room for
};

// Each place a screen shows a picture, with the buffer it is loaded into.
// Line icons stand at x 8 before the boxes at x 18, one 8-pixel row each
// (row 19 is the lowest); the save icon stops short of the exit icon at 304;
// the scroll thumb travels from y 22 to 142 above the arrow at y 170; the map
// stays inside its window, whose black inside ends at (301, 173).
const Placement kPlacements[] = {
    {"window.img", 0, 0, 2600, 320, 200},   {"CURSOR.img", 0, 0, 100, 6, 8},
    {"BIGMAP.img", 20, 40, 22500, 282, 134}, {"CMICONS.img", 10, 189, 500, 310, 11},
    {"EXIT.img", 304, 3, 100, 10, 7},       {"EXIT.img", 8, 170, 45, 10, 7},
    {"BACK.img", 8, 18, 100, 10, 7},        {"BACK.img", 8, 170, 45, 10, 7},
    {"SELECT.img", 9, 181, 45, 10, 7},      {"SELECT.img", 300, 15, 45, 10, 7},
    {"SELECT.img", 300, 170, 45, 10, 7},    {"SELECT.img", 8, 170, 45, 10, 7},
    {"PRGICON.img", 8, 170, 45, 10, 7},     {"SAVEICON.img", 296, 3, 100, 8, 7},
    {"SCROLBAR.img", 300, 22, 280, 10, 28}, {"SCROLBAR.img", 300, 142, 280, 10, 28},
};

TEST(ArtSet, EveryPictureLoadsAtEveryPlaceItIsShown) {
    test::HeadlessWorld s;
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(std::string(p.file) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
        std::vector<uint8_t> bytes = ReadAsset(p.file);
        ASSERT_GE(bytes.size(), 11u);
        EXPECT_EQ(bytes[0], 0xFD);
        int w = Word(bytes, 7) / 8, h = Word(bytes, 9);
        EXPECT_EQ(Word(bytes, 7) % 8, 0);
        EXPECT_EQ(static_cast<size_t>(Word(bytes, 5)), 4u + static_cast<size_t>(w * h));
        EXPECT_EQ(bytes.size(), 7u + 4u + static_cast<size_t>(w * h));
        EXPECT_LE(w, p.maxW);
        EXPECT_LE(h, p.maxH);
        try {
            LoadImage(s.ed, p.file, p.x, p.y, p.bufsize, kCopyMode);
        } catch (const FatalError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        // What the loader put on the screen is the picture, pixel for pixel.
        for (int r = 0; r < h; ++r)
            for (int q = 0; q < w; ++q)
                ASSERT_EQ(s.platform.Pixel(p.x + q, p.y + r), bytes[11 + static_cast<size_t>(r * w + q)]);
    }
}

// The pictures that must cover a region, not merely fit: the frame sheet
// holds every piece's rectangle, the caret is cut whole, the map fills its
// click area (20,40)-(199,164) and the tool strip reaches under the last
// command's area, which ends at x 189.
TEST(ArtSet, PicturesCoverWhatTheyAreCutFromOrClickedOn) {
    struct Cover {
        const char* file;
        int minW, minH;
    };
    for (const Cover& c : {Cover{"window.img", 39, 41}, Cover{"CURSOR.img", 6, 8}, Cover{"BIGMAP.img", 180, 125},
                           Cover{"CMICONS.img", 179, 8}}) {
        std::vector<uint8_t> bytes = ReadAsset(c.file);
        ASSERT_GE(bytes.size(), 11u) << c.file;
        EXPECT_GE(Word(bytes, 7) / 8, c.minW) << c.file;
        EXPECT_GE(Word(bytes, 9), c.minH) << c.file;
    }
}

TEST(ArtSet, WindowFrameTilesWithoutSeamsAtAnySize) {
    test::HeadlessWorld s;
    StartUp(s.ed);
    for (int w : {9, 40, 304}) {
        for (int h : {16, 60, 180}) {
            SCOPED_TRACE("window " + std::to_string(w) + " x " + std::to_string(h));
            ClearScreen(s.ed);
            DrawWindow(s.ed, 1, 1, w, h, "", 1);
            auto px = [&](int x, int y) { return s.platform.Pixel(1 + x, 1 + y); };
            // Along the top and bottom bands every row is one colour from the
            // left corner's last column to the right corner's first.
            for (int y : {0, 1, 6, 11, 12, h + 9, h + 12, h + 16})
                for (int x = 8; x <= w + 1; ++x) ASSERT_EQ(px(x, y), px(8, y)) << "row " << y << " col " << x;
            // Down the sides every column is one colour from below the top
            // corners to above the bottom ones.
            for (int x : {0, 2, 5, w + 4, w + 7, w + 9})
                for (int y = 13; y <= h + 8; ++y) ASSERT_EQ(px(x, y), px(x, 13)) << "col " << x << " row " << y;
        }
    }
}

TEST(ArtSet, CaretShowsOverBlackAndWhiteAndGoesWhenPutTwice) {
    test::HeadlessWorld s;
    StartUp(s.ed);
    const SpriteBuffer& caret = s.ed.CursorSprite;
    ASSERT_EQ(caret.Width(), 6);
    ASSERT_EQ(caret.Height(), 8);
    for (int paper : {0, 15}) {
        FillRect(s.ed, 0, 0, 319, 199, paper);
        PutBlock(s.ed, 100, 50, caret, kXorMode);
        int changed = 0;
        for (int y = 50; y < 58; ++y)
            for (int x = 100; x < 106; ++x) changed += s.platform.Pixel(x, y) != paper;
        EXPECT_GE(changed, 6) << "paper " << paper;
        PutBlock(s.ed, 100, 50, caret, kXorMode);
        for (int y = 50; y < 58; ++y)
            for (int x = 100; x < 106; ++x) ASSERT_EQ(s.platform.Pixel(x, y), paper);
    }
}

class Font : public ::testing::Test {
protected:
    std::vector<uint8_t> font = ReadAsset("system1.fnt");
    bool Ink(int c, int row, int col) const { return font[static_cast<size_t>(35 * c + 5 * row + col)] != 0; }
    bool RowInk(int c, int row) const {
        for (int q = 0; q < 5; ++q)
            if (Ink(c, row, q)) return true;
        return false;
    }
    bool ColumnInk(int c, int col) const {
        for (int r = 0; r < 7; ++r)
            if (Ink(c, r, col)) return true;
        return false;
    }
};

TEST_F(Font, PrintableCharactersKeepTheirGapAndBaseline) {
    ASSERT_EQ(font.size(), 8960u);
    for (int c : {0, 32, 255})
        for (int r = 0; r < 7; ++r) EXPECT_FALSE(RowInk(c, r)) << c << " is not blank";
    const std::string descenders = "gjpqy";
    for (int c = 33; c < 127; ++c) {
        SCOPED_TRACE(std::string("character ") + static_cast<char>(c));
        EXPECT_TRUE(ColumnInk(c, 0) || ColumnInk(c, 1) || ColumnInk(c, 2)) << "no ink";
        EXPECT_FALSE(ColumnInk(c, 4)) << "touches the next character";
        bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alnum) continue;
        EXPECT_FALSE(RowInk(c, 0)) << "reaches into the row above the capitals";
        EXPECT_TRUE(RowInk(c, 5)) << "does not stand on the baseline";
        EXPECT_EQ(RowInk(c, 6), descenders.find(static_cast<char>(c)) != std::string::npos);
    }
    // The accented letters, box, block and arrow pictures are all drawn.
    for (int c : {128, 130, 142, 144, 153, 154, 164, 165, 176, 177, 178, 219, 24, 25, 26, 27})
        EXPECT_TRUE(RowInk(c, 2) || RowInk(c, 3) || RowInk(c, 4)) << c;
}

TEST_F(Font, BoxDrawingRunsJoinAcrossCells) {
    // Characters with arms both left and right meet their neighbours on the
    // same rows; characters with arms up and down on the same columns.
    for (int c : {196, 205, 197, 206, 193, 194, 202, 203, 207, 208, 209, 210, 215, 216}) {
        for (int r = 0; r < 7; ++r) EXPECT_EQ(Ink(c, r, 0), Ink(c, r, 4)) << c << " row " << r;
        EXPECT_TRUE(ColumnInk(c, 0)) << c;
    }
    for (int c : {179, 186, 197, 206, 180, 195, 185, 204, 181, 198, 182, 199, 215, 216}) {
        for (int q = 0; q < 5; ++q) EXPECT_EQ(Ink(c, 0, q), Ink(c, 6, q)) << c << " column " << q;
        EXPECT_TRUE(RowInk(c, 0)) << c;
    }
    // Full and shaded blocks fill the cell to its edges.
    for (int c : {219, 177})
        for (int edge : {0, 4}) EXPECT_TRUE(ColumnInk(c, edge) && RowInk(c, edge == 0 ? 0 : 6)) << c;
}

}  // namespace
}  // namespace bw
