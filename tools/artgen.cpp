// artgen: turns the text art in tools/art/ into the editor's binary art set.
//
//   artgen <art folder> <output folder>
//
// Every *.txt file of the art folder describes one output file. A file is a
// list of directives, one per line; '#' in the first column of a directive
// line starts a comment. Grid rows follow a directive and end at a blank line
// or the next directive.
//
//   image NAME W H     an image file of W x H pixels, all colour 0 at first
//   icon NAME W H      a picture drawn as an image is, written as the PNG
//                      files NAME-S.png, one for each scale line (S = W x N)
//   scale N            (icons) one more PNG, each pixel N x N
//   clear N            (icons) palette index N is see-through
//   font NAME          a 256-glyph 5 x 7 font file
//   key C N            grid character C means palette index N
//   at X Y             grid rows that follow are drawn from (X, Y)
//   glyph HEX          the 7 grid rows that follow are the glyph of code HEX
//   landmask           the rows that follow are a land mask ('#' land, any
//                      other character sea) as large as the image, coloured
//                      as the world map
//
// Grid characters not given a key are an error, so a typo never slips
// through as a stray colour.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/IndexedPng.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGlyphW = 5;
constexpr int kGlyphH = 7;
constexpr int kGlyphCount = 256;

// Map colours: the green-on-black look of the rest of the screens.
constexpr uint8_t kSea = 0;
constexpr uint8_t kGrid = 120;
constexpr uint8_t kLand = 2;
constexpr uint8_t kCoast = 10;
constexpr int kGridStep = 15;

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Source {
    std::string path;
    std::vector<std::string> lines;
    size_t next = 0;
    [[noreturn]] void Fail(const std::string& what) const {
        throw Failure(path + ":" + std::to_string(next) + ": " + what);
    }
};

bool IsDirective(const std::string& line) {
    std::string word = line.substr(0, line.find(' '));
    for (const char* known : {"image", "icon", "font", "key", "at", "glyph", "landmask", "scale", "clear"})
        if (word == known) return true;
    return false;
}

bool IsComment(const std::string& line) { return !line.empty() && line[0] == '#' && line.size() > 1 && line[1] == ' '; }

std::vector<std::string> GridRows(Source& src) {
    std::vector<std::string> rows;
    while (src.next < src.lines.size()) {
        const std::string& line = src.lines[src.next];
        if (line.empty() || IsDirective(line)) break;
        rows.push_back(line);
        ++src.next;
    }
    return rows;
}

class Picture {
public:
    Picture(int w, int h) : w_(w), h_(h), pixels_(static_cast<size_t>(w * h), 0) {}
    int W() const { return w_; }
    int H() const { return h_; }
    uint8_t& At(int x, int y) { return pixels_[static_cast<size_t>(y * w_ + x)]; }
    uint8_t At(int x, int y) const { return pixels_[static_cast<size_t>(y * w_ + x)]; }
    const uint8_t* Data() const { return pixels_.data(); }

private:
    int w_, h_;
    std::vector<uint8_t> pixels_;
};

void PutWord(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// The image header: kind byte, segment and offset words of the memory image
// the file was saved from (meaningless here, left 0), then the length of the
// sprite block that follows.
std::vector<uint8_t> EncodeImage(const Picture& pic) {
    const int block = 4 + pic.W() * pic.H();
    if (block > 0xFFFF) throw Failure("picture too large for an image file");
    std::vector<uint8_t> out;
    out.push_back(0xFD);
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, block);
    PutWord(out, pic.W() * 8);
    PutWord(out, pic.H());
    for (int y = 0; y < pic.H(); ++y)
        for (int x = 0; x < pic.W(); ++x) out.push_back(pic.At(x, y));
    return out;
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw Failure("cannot write " + path.string());
}

int ParseInt(Source& src, const std::string& text, int base = 10) {
    try {
        size_t used = 0;
        int v = std::stoi(text, &used, base);
        if (used != text.size()) src.Fail("not a number: " + text);
        return v;
    } catch (const std::logic_error&) {
        src.Fail("not a number: " + text);
    }
}

// Land pixels touching the sea (4-neighbourhood) form the coast line; the
// sea carries a dotted grid of meridians and parallels.
void ColourMap(Picture& pic, const std::vector<std::string>& mask) {
    auto land = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= pic.W() || y >= pic.H()) return true;
        const std::string& row = mask[static_cast<size_t>(y)];
        return static_cast<size_t>(x) < row.size() && row[static_cast<size_t>(x)] == '#';
    };
    for (int y = 0; y < pic.H(); ++y) {
        for (int x = 0; x < pic.W(); ++x) {
            if (land(x, y)) {
                bool coast = !land(x - 1, y) || !land(x + 1, y) || !land(x, y - 1) || !land(x, y + 1);
                pic.At(x, y) = coast ? kCoast : kLand;
            } else {
                bool meridian = x % kGridStep == kGridStep / 2 && y % 2 == 0;
                bool parallel = y % kGridStep == kGridStep / 2 && x % 2 == 0;
                pic.At(x, y) = (meridian || parallel) ? kGrid : kSea;
            }
        }
    }
}

void BuildImage(Source& src, std::istringstream& head, const fs::path& outDir, bool icon) {
    std::string name;
    int w = 0, h = 0;
    head >> name >> w >> h;
    if (name.empty() || w <= 0 || h <= 0) src.Fail(icon ? "expected: icon NAME W H" : "expected: image NAME W H");
    std::vector<int> scales;
    int clear = -1;
    Picture pic(w, h);
    std::map<char, uint8_t> keys;
    int atX = 0, atY = 0;
    while (src.next < src.lines.size()) {
        std::string line = src.lines[src.next++];
        if (line.empty() || IsComment(line)) continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "key") {
            std::string c, n;
            words >> c >> n;
            if (c.size() != 1) src.Fail("key takes one character");
            int v = ParseInt(src, n);
            if (v < 0 || v > 255) src.Fail("colour out of range");
            keys[c[0]] = static_cast<uint8_t>(v);
        } else if (word == "at") {
            std::string xs, ys;
            words >> xs >> ys;
            atX = ParseInt(src, xs);
            atY = ParseInt(src, ys);
            std::vector<std::string> rows = GridRows(src);
            for (size_t r = 0; r < rows.size(); ++r) {
                for (size_t q = 0; q < rows[r].size(); ++q) {
                    auto k = keys.find(rows[r][q]);
                    if (k == keys.end()) src.Fail(std::string("no key for '") + rows[r][q] + "'");
                    int x = atX + static_cast<int>(q), y = atY + static_cast<int>(r);
                    if (x >= w || y >= h || x < 0 || y < 0) src.Fail("pixel outside the picture");
                    pic.At(x, y) = k->second;
                }
            }
        } else if (icon && (word == "scale" || word == "clear")) {
            std::string n;
            words >> n;
            int v = ParseInt(src, n);
            if (word == "scale") {
                if (v < 1 || v > 64) src.Fail("scale out of range");
                scales.push_back(v);
            } else {
                if (v < 0 || v > 255) src.Fail("colour out of range");
                clear = v;
            }
        } else if (word == "landmask") {
            std::vector<std::string> rows = GridRows(src);
            if (rows.size() != static_cast<size_t>(h)) src.Fail("land mask must have one row per pixel row");
            for (const std::string& row : rows)
                if (row.size() != static_cast<size_t>(w)) src.Fail("land mask row of the wrong width");
            ColourMap(pic, rows);
        } else {
            src.Fail("unknown directive in an image: " + word);
        }
    }
    if (!icon) return WriteFile(outDir / name, EncodeImage(pic));
    if (scales.empty()) src.Fail("an icon needs at least one scale");
    for (int scale : scales) {
        fs::path png = outDir / (name + "-" + std::to_string(w * scale) + ".png");
        std::string error;
        if (!bw::WriteIndexedPng(png.string(), {pic.Data(), w, h}, {scale, clear}, error))
            throw Failure("cannot write " + png.string() + ": " + error);
    }
}

void BuildFont(Source& src, std::istringstream& head, const fs::path& outDir) {
    std::string name;
    head >> name;
    if (name.empty()) src.Fail("expected: font NAME");
    std::vector<uint8_t> data(static_cast<size_t>(kGlyphCount * kGlyphW * kGlyphH), 0);
    std::vector<bool> seen(kGlyphCount, false);
    std::map<char, uint8_t> keys;
    while (src.next < src.lines.size()) {
        std::string line = src.lines[src.next++];
        if (line.empty() || IsComment(line)) continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "key") {
            std::string c, n;
            words >> c >> n;
            if (c.size() != 1) src.Fail("key takes one character");
            keys[c[0]] = static_cast<uint8_t>(ParseInt(src, n) != 0);
        } else if (word == "glyph") {
            std::string hex;
            words >> hex;
            int code = ParseInt(src, hex, 16);
            if (code < 0 || code >= kGlyphCount) src.Fail("glyph code out of range");
            if (seen[static_cast<size_t>(code)]) src.Fail("glyph drawn twice: " + hex);
            seen[static_cast<size_t>(code)] = true;
            std::vector<std::string> rows = GridRows(src);
            if (rows.size() != kGlyphH) src.Fail("a glyph has 7 rows");
            for (size_t r = 0; r < rows.size(); ++r) {
                if (rows[r].size() > kGlyphW) src.Fail("a glyph row has at most 5 columns");
                for (size_t q = 0; q < rows[r].size(); ++q) {
                    auto k = keys.find(rows[r][q]);
                    if (k == keys.end()) src.Fail(std::string("no key for '") + rows[r][q] + "'");
                    data[static_cast<size_t>(code) * kGlyphW * kGlyphH + r * kGlyphW + q] = k->second;
                }
            }
        } else {
            src.Fail("unknown directive in a font: " + word);
        }
    }
    for (int c = 0; c < kGlyphCount; ++c) {
        if (!seen[static_cast<size_t>(c)]) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X", c);
            src.Fail(std::string("glyph missing: ") + hex);
        }
    }
    WriteFile(outDir / name, data);
}

void BuildOne(const fs::path& file, const fs::path& outDir) {
    Source src;
    src.path = file.string();
    std::ifstream in(file);
    if (!in) throw Failure("cannot read " + src.path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        src.lines.push_back(line);
    }
    while (src.next < src.lines.size()) {
        std::string line = src.lines[src.next++];
        if (line.empty() || IsComment(line)) continue;
        std::istringstream head(line);
        std::string word;
        head >> word;
        if (word == "image") return BuildImage(src, head, outDir, false);
        if (word == "icon") return BuildImage(src, head, outDir, true);
        if (word == "font") return BuildFont(src, head, outDir);
        src.Fail("a file starts with 'image', 'icon' or 'font'");
    }
    src.Fail("empty art file");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: artgen <art folder> <output folder>\n";
        return 2;
    }
    try {
        fs::path artDir = argv[1], outDir = argv[2];
        fs::create_directories(outDir);
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(artDir))
            if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        if (files.empty()) throw Failure("no art files in " + artDir.string());
        for (const fs::path& f : files) BuildOne(f, outDir);
    } catch (const std::exception& e) {
        std::cerr << "artgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
