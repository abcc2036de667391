/*
 * Turns a seed and a size into world text. GenerateWorld draws servers, modules and script lines
 * from one random engine; a Writer adds the editing noise, counts what goes out and passes it on
 * in large pieces. The string and file functions are only sinks around that same path. Every draw
 * moves the shared engine on, so adding, removing or reordering one changes the rest of the world
 * for a given seed.
 */
#include "tools/worldgen/WorldGen.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <stdexcept>

namespace bw::worldgen {
namespace {

const char* const kScript[] = {
    "(BIG):{N}",
    "(COLOR):011",
    "AUTOMATED STATION {N} - GRID SECTOR",
    "UNATTENDED SINCE THE LAST THAW. AUTHORISED USE ONLY.",
    "(LINE):1",
    "(SECURE),1,RELAY,SNOWLINE,{L}",
    "(SEL)(L):(LINK):{L}:ROUTING TABLE",
    "(SEL)(B):DISCONNECT",
    "(BACK)(B):{L}",
    "(GO):{L}",
    "NORTH TRUNK ....... UP",
    "(SHOP):{L}",
    "(FILE):DATA{N}.TXT",
    "DAY {N}: ANTENNA ICED OVER, CLEARED BY HAND.",
};
const char* const kWords[] = {"RELAY", "VAULT", "ARCHIVE", "GATE", "MILL", "BEACON", "HARBOUR", "DEPOT"};

class Writer {
public:
    Writer(const WorldShape& shape, const std::function<void(std::string_view)>& sink)
        : shape_(shape), sink_(sink), random_(shape.seed) {
        chunk_.reserve(kChunk + 4096);
    }

    int Percent() { return static_cast<int>(random_() % 100); }
    uint64_t Below(uint64_t n) { return random_() % n; }

    // One line as the editor writes it, perhaps indented or lower-cased the
    // way an author's own editing leaves it.
    void Line(std::string text) {
        if (Percent() < shape_.lowerCasePercent)
            for (char& c : text)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        // The empty test comes first, so a blank separator stays blank and costs no second draw.
        // Headers and end marks can be indented too.
        if (!text.empty() && Percent() < shape_.indentPercent) text.insert(0, 1 + Below(4), ' ');
        chunk_ += text;
        chunk_ += "\r\n";
        facts_.bytes += text.size() + 2;
        ++facts_.lines;
        // Checked only after a whole line, so a piece never splits one; the extra 4096 reserved
        // bytes take the overshoot.
        if (chunk_.size() >= kChunk) Spill();
    }
    void Spill() {
        // The view points into the chunk cleared just below, so a sink must copy what it wants to
        // keep.
        if (!chunk_.empty()) sink_(chunk_);
        chunk_.clear();
    }
    WorldFacts& Facts() { return facts_; }

private:
    static constexpr size_t kChunk = 64 * 1024;
    const WorldShape& shape_;
    const std::function<void(std::string_view)>& sink_;
    std::mt19937_64 random_;
    std::string chunk_;
    WorldFacts facts_;
};

std::string Fill(const char* pattern, const std::string& label, uint64_t n) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        // L in the braces gives the label, any other single character the number: "DAY {N}:" with
        // 7 becomes "DAY 7:".
        if (p[0] == '{' && p[1] && p[2] == '}') {
            out += p[1] == 'L' ? label : std::to_string(n);
            p += 2;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string ThreeDigits(uint64_t n) {
    char text[8];
    std::snprintf(text, sizeof text, "%03u", static_cast<unsigned>(n % 1000));
    return text;
}

}  // namespace

std::string ModuleLabel(int64_t n) {
    // A fixed odd multiplier walks all of 36^4 in a scrambled order, so the
    // labels of one server do not all begin alike.
    constexpr int64_t kSpace = 36LL * 36 * 36 * 36;
    // 7919 shares no factor with 36, so numbers below 36^4 never collide. n = 0 gives 12345, whose
    // base-36 digits 0, 9, 18, 33 read 09IX; n = 1 gives 20264, or 0FMW.
    int64_t v = (n * 7919 + 12345) % kSpace;
    std::string label(4, '0');
    for (int i = 3; i >= 0; --i) {
        int d = static_cast<int>(v % 36);
        label[static_cast<size_t>(i)] = static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
        v /= 36;
    }
    return label;
}

WorldFacts GenerateWorld(const WorldShape& shape, const std::function<void(std::string_view)>& sink) {
    Writer w(shape, sink);
    // A module is about 330 bytes; spread the modules evenly over the servers.
    const int servers = shape.servers < 1 ? 1 : shape.servers;
    // The size is planned here, not measured while writing: 1048576 / 330 is 3177, which over 100
    // servers gives 31 modules each. A tiny target still gets one module per server.
    const int64_t perServer = std::max<int64_t>(1, static_cast<int64_t>(shape.targetBytes / 330) / servers);
    int64_t module = 0;
    for (int s = 0; s < servers; ++s) {
        w.Line("");
        // Map x is the column and must differ between servers.
        std::string name = std::string(kWords[s % 8]) + " " + std::to_string(s);
        w.Line("#" + ThreeDigits(static_cast<uint64_t>(10 + s)) + "." + ThreeDigits(10 + w.Below(110)) + ".000." +
               std::to_string(w.Below(899)) + " " + name);
        for (int64_t m = 0; m < perServer; ++m, ++module) {
            std::string label = ModuleLabel(module);
            w.Line(label + "**** " + kWords[w.Below(8)] + " " + std::to_string(m));
            int64_t lines = 3 + static_cast<int64_t>(w.Below(16));  // 3 to 18
            // Labels come from the first 46656 module numbers whatever the world's size, so a
            // small world also names modules it does not hold.
            for (int64_t l = 0; l < lines; ++l)
                w.Line(Fill(kScript[w.Below(std::size(kScript))], ModuleLabel(static_cast<int64_t>(w.Below(36 * 36 * 36))),
                            w.Below(10000)));
            w.Line("****END");
        }
        w.Line("#CLOSE#");
        w.Facts().servers = s + 1;
    }
    w.Facts().modules = module;
    w.Spill();
    return w.Facts();
}

std::string GenerateWorldText(const WorldShape& shape) {
    std::string text;
    GenerateWorld(shape, [&](std::string_view piece) { text.append(piece); });
    return text;
}

WorldFacts WriteWorldFile(const WorldShape& shape, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    bool ok = true;
    WorldFacts facts = GenerateWorld(shape, [&](std::string_view piece) {
        if (std::fwrite(piece.data(), 1, piece.size(), file) != piece.size()) ok = false;
    });
    // Closing is tested first, so the file is closed even after a failed write and an error in the
    // final flush counts too.
    if (std::fclose(file) != 0 || !ok) throw std::runtime_error("cannot write " + path);
    return facts;
}

}  // namespace bw::worldgen
