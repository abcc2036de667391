// UTF-8 text (what SDL delivers for typed characters) to the PC's code page
// 437, the character set of the game text file and the font.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace bw {
namespace {

// The characters of bytes 128..255.
constexpr char32_t kHighHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The pictures the PC shows for the control bytes 1..31 and for 127.
constexpr char32_t kControlPictures[32] = {
    0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t kHouse = 0x2302;

using Entry = std::pair<char32_t, uint8_t>;

// Code point -> byte for everything outside ASCII, sorted for lookup.
const std::vector<Entry>& Reverse() {
    static const std::vector<Entry> table = [] {
        std::vector<Entry> t;
        for (int i = 0; i < 128; ++i) t.emplace_back(kHighHalf[i], static_cast<uint8_t>(128 + i));
        for (int i = 1; i < 32; ++i) t.emplace_back(kControlPictures[i], static_cast<uint8_t>(i));
        t.emplace_back(kHouse, uint8_t{127});
        // Look-alikes keyboards produce for the Greek letters the page shows.
        t.emplace_back(char32_t{0x03B2}, uint8_t{0xE1});  // beta for sharp s
        t.emplace_back(char32_t{0x03BC}, uint8_t{0xE6});  // mu for micro
        t.emplace_back(char32_t{0x2126}, uint8_t{0xEA});  // ohm for omega
        std::sort(t.begin(), t.end());
        return t;
    }();
    return table;
}

bool Lookup(char32_t c, uint8_t& byte) {
    if (c < 0x80) {
        byte = static_cast<uint8_t>(c);
        return true;
    }
    const auto& t = Reverse();
    auto it = std::lower_bound(t.begin(), t.end(), Entry{c, 0});
    if (it == t.end() || it->first != c) return false;
    byte = it->second;
    return true;
}

// Decodes one character at `at`, strictly: overlong forms, surrogates and
// values past U+10FFFF are invalid. Returns false and steps over the one
// offending byte when the sequence is bad.
bool Decode(const std::string& s, size_t& at, char32_t& c) {
    const auto lead = static_cast<unsigned char>(s[at]);
    size_t extra;
    char32_t min;
    if (lead < 0x80) {
        c = lead;
        ++at;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, min = 0x80, c = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, min = 0x800, c = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, min = 0x10000, c = lead & 0x07u;
    } else {
        ++at;
        return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
        if (at + k >= s.size() || (static_cast<unsigned char>(s[at + k]) & 0xC0) != 0x80) {
            ++at;
            return false;
        }
        c = (c << 6) | (static_cast<unsigned char>(s[at + k]) & 0x3Fu);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++at;
        return false;
    }
    at += extra + 1;
    return true;
}

}  // namespace

std::string Utf8ToCp437(const std::string& utf8) {
    std::string out;
    size_t at = 0;
    while (at < utf8.size()) {
        char32_t c;
        uint8_t byte;
        if (Decode(utf8, at, c) && Lookup(c, byte)) out.push_back(static_cast<char>(byte));
    }
    return out;
}

}  // namespace bw

namespace bw {

std::string Cp437ToUtf8(const std::string& cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (unsigned char byte : cp437) {
        char32_t c = byte >= 128 ? kHighHalf[byte - 128] : byte == 127 ? kHouse : byte < 32 ? kControlPictures[byte] : byte;
        if (c == 0) continue;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace bw
