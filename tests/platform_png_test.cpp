/*
 * Checks pictures of palette indices saved as indexed-colour PNG files, by reading each file back
 * and comparing it with the pixels that went in. A generated pattern goes through the PNG writer
 * directly, through the headless platform's screen or through the screenshot saver, and one shared
 * check compares the decoded result with the VGA palette. The remaining tests cover refused writes
 * and the choice of a screenshot name. File names are mostly relative, so each test creates its
 * temporary world before it writes anything.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Headless.h"
#include "platform/IndexedPng.h"
#include "platform/Platform.h"
#include "support/PngRead.h"
#include "support/World.h"

namespace bw {
namespace {

// Every palette index once per row, shifted by the row, so a swapped row,
// a wrong scale or a wrong colour all show.
std::vector<uint8_t> TestPicture(int w, int h) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h));
    // The sum wraps at 256: in a 320-wide picture, x = 300 on row 2 gives 314, stored as index 58.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>((x + 7 * y) % 256);
    return pixels;
}

// Expects the decoded PNG to show pixels (w x h), each scale x scale, in the
// VGA palette; `clear` is the see-through index (-1 none).
void ExpectShows(const test::DecodedPng& png, const std::vector<uint8_t>& pixels, int w, int h, int scale,
                 int clear) {
    // A failed ASSERT leaves only this helper, and the calling test goes on. The size checks must
    // come before the loops, which index the decoded pixels by width and height.
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.colourType, 3) << "not an indexed-colour PNG";
    ASSERT_EQ(png.width, w * scale);
    ASSERT_EQ(png.height, h * scale);
    const auto& palette = VgaPalette();
    int wrong = 0;
    // Both loops stop at five wrong pixels, so a wholly wrong picture does not flood the log.
    for (int y = 0; y < png.height && wrong < 5; ++y) {
        for (int x = 0; x < png.width && wrong < 5; ++x) {
            // Integer division leads each output pixel back to its source: at scale 3 and width
            // 320, output (4, 7) comes from (1, 2), element 641.
            uint8_t index = pixels[static_cast<size_t>((y / scale) * w + x / scale)];
            const uint8_t* got = &png.rgba[static_cast<size_t>((y * png.width + x) * 4)];
            // An index is 0 to 255, so a clear of -1 matches none and every pixel must be opaque.
            // For a see-through pixel only the alpha is compared.
            uint8_t alpha = index == clear ? 0 : 255;
            bool same = got[3] == alpha && (alpha == 0 || (got[0] == palette[index][0] &&
                                                           got[1] == palette[index][1] && got[2] == palette[index][2]));
            if (!same) {
                ++wrong;
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") of index " << int{index} << " reads " << int{got[0]}
                              << "," << int{got[1]} << "," << int{got[2]} << "," << int{got[3]};
            }
        }
    }
}

TEST(IndexedPng, WritesThePicturePixelForPixelInTheVgaPalette) {
    test::TempWorld world;
    struct Case {
        int w, h, scale, clear;
    };
    // With this pattern the see-through index falls on a single source pixel in the small
    // pictures: index 0 at (0, 0) in 16x16, index 14 at (0, 2) in 5x3.
    const Case cases[] = {{320, 200, 1, -1}, {320, 200, 3, -1}, {16, 16, 3, 0}, {16, 16, 16, 0}, {5, 3, 1, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " scale " + std::to_string(c.scale));
        std::vector<uint8_t> pixels = TestPicture(c.w, c.h);
        std::string error;
        // Every case writes the same name, so from the second on an existing file has to be
        // replaced.
        ASSERT_TRUE(WriteIndexedPng("out.png", {pixels.data(), c.w, c.h}, {c.scale, c.clear}, error)) << error;
        ExpectShows(test::ReadPng("out.png"), pixels, c.w, c.h, c.scale, c.clear);
    }
}

TEST(IndexedPng, HeadlessScreenSavesAsItShowsAtAnyScale) {
    test::TempWorld world;
    HeadlessPlatform platform;
    std::vector<uint8_t> pixels = TestPicture(kScreenWidth, kScreenHeight);
    std::copy(pixels.begin(), pixels.end(), platform.Screen());
    for (int scale : {1, 2}) {
        ASSERT_TRUE(platform.SavePng("screen.png", scale));
        ExpectShows(test::ReadPng("screen.png"), pixels, kScreenWidth, kScreenHeight, scale, -1);
    }
}

TEST(IndexedPng, AFailedWriteLeavesNoFileAndSaysWhy) {
    test::TempWorld world;
    std::vector<uint8_t> pixels = TestPicture(8, 8);
    std::string error;
    EXPECT_FALSE(WriteIndexedPng("no-such-folder/out.png", {pixels.data(), 8, 8}, {}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists("no-such-folder"));
    // Emptied so that the message checked next can only come from the second failure.
    error.clear();
    // The pixel pointer is valid here; the zero width alone must cause the refusal.
    EXPECT_FALSE(WriteIndexedPng("empty.png", {pixels.data(), 0, 8}, {}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists("empty.png"));
}

TEST(Screenshot, TakesTheFirstFreeNameAndNeverTouchesAnotherFile) {
    test::TempWorld world("the world\r\n");
    std::vector<uint8_t> screen = TestPicture(kScreenWidth, kScreenHeight);
    EXPECT_EQ(ScreenshotName(1), "brasswhirl-0001.png");
    EXPECT_EQ(ScreenshotName(42), "brasswhirl-0042.png");

    std::string error;
    const std::string folder = world.Folder();
    EXPECT_EQ(SaveScreenshot(folder, screen.data(), error), folder + "/brasswhirl-0001.png") << error;
    ExpectShows(test::ReadPng("brasswhirl-0001.png"), screen, kScreenWidth, kScreenHeight, 1, -1);

    // Names already taken are skipped, whatever they are: a file an author
    // put there, a link (even one to nowhere, which must not be followed
    // and created), a folder.
    world.Write("brasswhirl-0002.png", "not mine");
    ASSERT_EQ(symlink("elsewhere.png", "brasswhirl-0003.png"), 0);
    std::filesystem::create_directory("brasswhirl-0004.png");
    // A single colour, unlike the first picture, so that the last check would notice if the second
    // screenshot had replaced the first.
    std::fill(screen.begin(), screen.end(), uint8_t{10});
    EXPECT_EQ(SaveScreenshot(folder, screen.data(), error), folder + "/brasswhirl-0005.png") << error;
    ExpectShows(test::ReadPng("brasswhirl-0005.png"), screen, kScreenWidth, kScreenHeight, 1, -1);

    EXPECT_EQ(world.Read("brasswhirl-0002.png"), "not mine");
    // Writing through the dangling link would have created its target under this name.
    EXPECT_FALSE(std::filesystem::exists("elsewhere.png"));
    EXPECT_EQ(world.Read("gametext.dat"), "the world\r\n");
    // The first screenshot is kept as it was, not overwritten by the second.
    ExpectShows(test::ReadPng("brasswhirl-0001.png"), TestPicture(kScreenWidth, kScreenHeight), kScreenWidth,
                kScreenHeight, 1, -1);
}

TEST(Screenshot, AFolderThatCannotTakeItIsReportedNotFatal) {
    test::TempWorld world;
    std::vector<uint8_t> screen(kScreenWidth * kScreenHeight, 0);
    std::string error;
    // Failure is an empty returned name, with the reason left in error.
    EXPECT_EQ(SaveScreenshot(world.Folder() + "/missing", screen.data(), error), "");
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace bw
