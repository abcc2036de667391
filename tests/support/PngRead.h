// Test support: reads a PNG back through libpng, to check what was written.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bw::test {

struct DecodedPng {
    bool ok = false;
    std::string error;
    int width = 0, height = 0;
    int colourType = -1;                // from the header: 3 is indexed colour
    std::vector<uint8_t> rgba;          // width * height * 4
};

DecodedPng ReadPng(const std::string& path);

}  // namespace bw::test
