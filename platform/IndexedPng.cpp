// PNG through libpng's simplified interface: it does the chunk layout, the
// checksums and the compression, and reports failures as text instead of
// the long jumps of its older interface.
#include "platform/IndexedPng.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/NewFile.h"
#include "platform/Platform.h"

namespace bw {
namespace {

// Writes to an open stream; the caller closes it.
bool WriteTo(FILE* file, const IndexedPicture& picture, const PngOptions& options, std::string& error) {
    const int scale = options.scale < 1 ? 1 : options.scale;
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0) {
        error = "empty picture";
        return false;
    }
    const size_t outW = static_cast<size_t>(picture.width) * static_cast<size_t>(scale);
    const size_t outH = static_cast<size_t>(picture.height) * static_cast<size_t>(scale);
    std::vector<uint8_t> scaled;
    const uint8_t* rows = picture.pixels;
    if (scale > 1) {
        scaled.resize(outW * outH);
        for (size_t y = 0; y < outH; ++y) {
            const uint8_t* from = picture.pixels + (y / static_cast<size_t>(scale)) * static_cast<size_t>(picture.width);
            for (size_t x = 0; x < outW; ++x) scaled[y * outW + x] = from[x / static_cast<size_t>(scale)];
        }
        rows = scaled.data();
    }

    // The colour map: RGBA, so one entry can be made see-through (libpng
    // then writes a transparency chunk; with none it leaves it out).
    std::vector<uint8_t> colourMap(256 * 4);
    const auto& palette = VgaPalette();
    for (size_t i = 0; i < 256; ++i) {
        colourMap[i * 4 + 0] = palette[i][0];
        colourMap[i * 4 + 1] = palette[i][1];
        colourMap[i * 4 + 2] = palette[i][2];
        colourMap[i * 4 + 3] = static_cast<int>(i) == options.transparentIndex ? 0 : 255;
    }

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(outW);
    image.height = static_cast<png_uint_32>(outH);
    image.format = options.transparentIndex >= 0 ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 256;
    if (options.transparentIndex < 0) {
        // Without transparency the map is given as RGB.
        std::vector<uint8_t> rgb(256 * 3);
        for (size_t i = 0; i < 256; ++i)
            for (size_t c = 0; c < 3; ++c) rgb[i * 3 + c] = colourMap[i * 4 + c];
        colourMap.swap(rgb);
    }
    if (!png_image_write_to_stdio(&image, file, 0, rows, static_cast<png_int_32>(outW), colourMap.data())) {
        error = image.message[0] ? image.message : "libpng could not write the picture";
        png_image_free(&image);
        return false;
    }
    png_image_free(&image);
    return true;
}

// Finishes a file WriteTo wrote into: flush and close, both checked.
bool Finish(FILE* file, bool written, std::string& error) {
    if (std::fflush(file) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    if (std::fclose(file) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    return written;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, const IndexedPicture& picture, const PngOptions& options,
                     std::string& error) {
    FILE* file = OpenForWriting(path, error);
    if (!file) return false;
    bool ok = Finish(file, WriteTo(file, picture, options, error), error);
    if (!ok) RemoveFile(path);
    return ok;
}

bool CreateIndexedPng(const std::string& path, const IndexedPicture& picture, const PngOptions& options,
                      bool& exists, std::string& error) {
    FILE* file = CreateNewFile(path, exists, error);
    if (!file) return false;
    bool ok = Finish(file, WriteTo(file, picture, options, error), error);
    // The name was free a moment ago and the file is ours: a half-written
    // one goes again.
    if (!ok) RemoveFile(path);
    return ok;
}

std::string ScreenshotName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "brasswhirl-%04d.png", n);
    return name;
}

std::string SaveScreenshot(const std::string& folder, const uint8_t* screen, std::string& error) {
    const IndexedPicture picture{screen, kScreenWidth, kScreenHeight};
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (int n = 1; n <= 9999; ++n) {
        const std::string path = prefix + ScreenshotName(n);
        bool exists = false;
        if (CreateIndexedPng(path, picture, {}, exists, error)) return path;
        if (!exists) return {};
    }
    error = "brasswhirl-0001.png to brasswhirl-9999.png are all taken";
    return {};
}

}  // namespace bw
