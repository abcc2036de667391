/*
 * Decodes a whole PNG from memory to RGBA with libpng, and takes the stored colour type from the
 * raw header because the decoded pixels no longer show it. A file that cannot be read gives no
 * bytes, so libpng refuses it and its message is returned.
 */
#include "support/PngRead.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace bw::test {

DecodedPng ReadPng(const std::string& path) {
    DecodedPng out;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header chunk follows the 8-byte signature: length, "IHDR", width,
    // height, bit depth, then the colour type at byte 25.
    if (bytes.size() > 25 && bytes.compare(12, 4, "IHDR") == 0) out.colourType = static_cast<uint8_t>(bytes[25]);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        out.error = image.message;
        return out;
    }
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        out.error = image.message;
        png_image_free(&image);
        return out;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // Set last, so ok means that the pixels and both sizes are filled in.
    out.ok = true;
    return out;
}

}  // namespace bw::test
