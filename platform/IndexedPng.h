// The one PNG writer: palette-index pictures (the screen, the icons) as
// indexed-colour PNG files in the VGA default palette, through libpng.
#pragma once
#include <cstdint>
#include <string>

namespace bw {

struct IndexedPicture {
    const uint8_t* pixels = nullptr;  // width * height palette indices, row by row
    int width = 0;
    int height = 0;
};

struct PngOptions {
    int scale = 1;             // each pixel becomes a scale x scale square
    int transparentIndex = -1; // this palette index is see-through (-1: none)
};

// Writes (or replaces) the file at path. On failure returns false with a
// reason in error, and no file is left behind.
bool WriteIndexedPng(const std::string& path, const IndexedPicture& picture, const PngOptions& options,
                     std::string& error);

// Creates the file only when no file of that name exists (never replaces,
// never follows a link). exists is set when the name was taken.
bool CreateIndexedPng(const std::string& path, const IndexedPicture& picture, const PngOptions& options,
                      bool& exists, std::string& error);

// The screenshot key's file name for number n: brasswhirl-0001.png.
std::string ScreenshotName(int n);

// Saves the 320 x 200 screen as is into folder, under the first free name
// brasswhirl-0001.png .. brasswhirl-9999.png. Returns the file's path, or ""
// with a reason in error.
std::string SaveScreenshot(const std::string& folder, const uint8_t* screen, std::string& error);

}  // namespace bw
