// Reads an X window dump (xwd) of the editor's window and answers questions
// about the 320 x 200 picture shown in it, so the real-window test can check
// colours.
//
//   bw_xshot FILE.xwd [--aspect W:H] [--png OUT.png] QUERY...
//
// The picture fills the largest W:H rectangle (default 4:3) centred in the
// window. Each picture pixel is read at the middle of the window pixels that
// show it, where the scaler's smoothing (from 2x on) cannot blend it with
// its neighbours.
//
// Colours are answered as the VGA DAC holds them, 6 bits a channel (0..63):
// a backend may widen 63 to 252 or to 255, and both are the same colour.
//
// Queries, in picture coordinates:
//   pixel:C,R                     prints "R G B" of column C, row R
//   count:X0,Y0,X1,Y1,R,G,B       prints how many pixels of the rectangle
//                                 (corners included) have that colour
//   differ:FILE.png               prints how many pixels of the picture
//                                 differ from a 320 x 200 PNG (the editor's
//                                 own screenshot), colours compared as above
// --png writes the sampled picture (320 x 200), for looking at a failure.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <png.h>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

uint32_t Be32(const std::vector<uint8_t>& d, size_t at) {
    return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | d[at + 3];
}

// A channel value scaled to 0..255 from wherever its mask puts it.
int Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    uint32_t max = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255u / max);
}

struct Dump {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    const Rgb& At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

bool ReadXwd(const std::string& path, Dump& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 100) return error = "too short for an xwd header", false;
    uint32_t headerSize = Be32(d, 0), version = Be32(d, 4), format = Be32(d, 8);
    uint32_t width = Be32(d, 16), height = Be32(d, 20), byteOrder = Be32(d, 28);
    uint32_t bitsPerPixel = Be32(d, 44), bytesPerLine = Be32(d, 48);
    uint32_t redMask = Be32(d, 56), greenMask = Be32(d, 60), blueMask = Be32(d, 64);
    uint32_t colours = Be32(d, 76);
    if (version != 7) return error = "not an xwd file of version 7", false;
    if (format != 2) return error = "not a ZPixmap dump", false;
    if (bitsPerPixel != 32 && bitsPerPixel != 24 && bitsPerPixel != 16)
        return error = "unsupported bits per pixel " + std::to_string(bitsPerPixel), false;
    size_t start = size_t{headerSize} + size_t{colours} * 12;
    if (width == 0 || height == 0 || d.size() < start + size_t{bytesPerLine} * height)
        return error = "truncated pixel data", false;
    uint32_t bytes = bitsPerPixel / 8;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.resize(size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &d[start + size_t{y} * bytesPerLine + size_t{x} * bytes];
            uint32_t v = 0;
            for (uint32_t k = 0; k < bytes; ++k) {
                uint32_t byte = p[byteOrder == 0 ? k : bytes - 1 - k];
                v |= byte << (8 * k);
            }
            out.pixels[size_t{y} * width + x] = {Channel(v, redMask), Channel(v, greenMask), Channel(v, blueMask)};
        }
    }
    return true;
}

// The picture as the window shows it, one sample per picture pixel.
std::vector<Rgb> Sample(const Dump& dump, int aspectW, int aspectH) {
    double shownW = dump.width, shownH = dump.width * static_cast<double>(aspectH) / aspectW;
    if (shownH > dump.height) {
        shownH = dump.height;
        shownW = dump.height * static_cast<double>(aspectW) / aspectH;
    }
    double left = (dump.width - shownW) / 2, top = (dump.height - shownH) / 2;
    // The middle one of the window pixels that show picture pixel i (at
    // small scales a picture row may own a single window row).
    auto middle = [](int i, double from, double size, int n, int limit) {
        int a = static_cast<int>(std::ceil(from + i * size / n));
        int b = static_cast<int>(std::ceil(from + (i + 1) * size / n)) - 1;
        return std::clamp((a + std::max(a, b)) / 2, 0, limit - 1);
    };
    std::vector<Rgb> picture(kWidth * kHeight);
    for (int r = 0; r < kHeight; ++r) {
        int y = middle(r, top, shownH, kHeight, dump.height);
        for (int c = 0; c < kWidth; ++c) {
            int x = middle(c, left, shownW, kWidth, dump.width);
            picture[static_cast<size_t>(r * kWidth + c)] = dump.At(x, y);
        }
    }
    return picture;
}

Rgb Dac(const Rgb& p) { return {p.r >> 2, p.g >> 2, p.b >> 2}; }

// The sampled picture as an RGB PNG (libpng), for a person to look at.
bool WritePng(const std::string& path, const std::vector<Rgb>& picture) {
    std::vector<uint8_t> rgb;
    rgb.reserve(picture.size() * 3);
    for (const Rgb& p : picture)
        for (int v : {p.r, p.g, p.b}) rgb.push_back(static_cast<uint8_t>(v));
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// A 320 x 200 PNG (the editor's screenshot key writes them) as colours.
bool ReadPng(const std::string& path, std::vector<Rgb>& out, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return error = image.message, false;
    if (image.width != kWidth || image.height != kHeight) {
        png_image_free(&image);
        return error = "not 320 x 200", false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return error = image.message, false;
    out.resize(kWidth * kHeight);
    for (size_t i = 0; i < out.size(); ++i) out[i] = {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]};
    return true;
}

bool Numbers(const std::string& text, std::vector<int>& out, size_t want) {
    std::stringstream in(text);
    std::string item;
    out.clear();
    while (std::getline(in, item, ',')) {
        try {
            out.push_back(std::stoi(item));
        } catch (...) {
            return false;
        }
    }
    return out.size() == want;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.xwd [--aspect W:H] [--png OUT.png] QUERY...\n", argv[0]);
        return 2;
    }
    Dump dump;
    std::string error;
    if (!ReadXwd(argv[1], dump, error)) {
        std::fprintf(stderr, "bw_xshot: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    int aspectW = 4, aspectH = 3;
    std::vector<std::string> queries;
    std::string pngPath;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--aspect" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d:%d", &aspectW, &aspectH) != 2 || aspectW <= 0 || aspectH <= 0) {
                std::fprintf(stderr, "bw_xshot: bad aspect %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--png" && i + 1 < argc) {
            pngPath = argv[++i];
        } else {
            queries.push_back(arg);
        }
    }
    std::vector<Rgb> picture = Sample(dump, aspectW, aspectH);
    if (!pngPath.empty() && !WritePng(pngPath, picture)) {
        std::fprintf(stderr, "bw_xshot: cannot write %s\n", pngPath.c_str());
        return 1;
    }
    std::vector<int> n;
    for (const std::string& q : queries) {
        if (q.rfind("pixel:", 0) == 0 && Numbers(q.substr(6), n, 2) && n[0] >= 0 && n[0] < kWidth && n[1] >= 0 &&
            n[1] < kHeight) {
            Rgb p = Dac(picture[static_cast<size_t>(n[1] * kWidth + n[0])]);
            std::printf("%d %d %d\n", p.r, p.g, p.b);
        } else if (q.rfind("count:", 0) == 0 && Numbers(q.substr(6), n, 7)) {
            int count = 0;
            for (int r = std::max(0, n[1]); r <= std::min(kHeight - 1, n[3]); ++r)
                for (int c = std::max(0, n[0]); c <= std::min(kWidth - 1, n[2]); ++c) {
                    Rgb p = Dac(picture[static_cast<size_t>(r * kWidth + c)]);
                    if (p.r == n[4] && p.g == n[5] && p.b == n[6]) ++count;
                }
            std::printf("%d\n", count);
        } else if (q.rfind("differ:", 0) == 0) {
            std::vector<Rgb> other;
            if (!ReadPng(q.substr(7), other, error)) {
                std::fprintf(stderr, "bw_xshot: %s: %s\n", q.substr(7).c_str(), error.c_str());
                return 1;
            }
            int count = 0;
            for (size_t i = 0; i < other.size(); ++i) {
                Rgb a = Dac(picture[i]), b = Dac(other[i]);
                if (a.r != b.r || a.g != b.g || a.b != b.b) ++count;
            }
            std::printf("%d\n", count);
        } else {
            std::fprintf(stderr, "bw_xshot: bad query %s\n", q.c_str());
            return 2;
        }
    }
    return 0;
}
