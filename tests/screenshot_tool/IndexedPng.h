// A small PNG writer for the README's screenshots: palette indices as an
// indexed-colour image, compressed (the screens are large flat areas, so
// even a plain LZ77 with fixed codes makes them a few kilobytes).
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace shots {

// pixels: width * height palette indices, row by row. Each pixel becomes a
// scale x scale square. False when the file cannot be written.
bool WriteIndexedPng(const std::string& path, const uint8_t* pixels, int width, int height, int scale,
                     const std::array<std::array<uint8_t, 3>, 256>& palette);

}  // namespace shots
