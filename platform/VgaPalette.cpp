// The VGA card's default 256-colour table for the 320 x 200 mode, as the
// BIOS loads it into the DAC. Its layout is regular, so it is built rather
// than typed in: the 16 text-mode colours, a 16-step grey ramp, nine rings of
// 24 hues (three brightnesses, each at three saturations) and 8 blacks.
#include "platform/Platform.h"

namespace bw {
namespace {

using Rgb = std::array<uint8_t, 3>;

// The DAC holds 6-bit channels; spreading the top bits into the low ones
// makes 63 come out as 255 exactly.
uint8_t Widen(int v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

Rgb Colour(int r, int g, int b) { return {Widen(r), Widen(g), Widen(b)}; }

// One ring of 24 hues from blue round through magenta, red, yellow, green and
// cyan back to blue. level[0] is the weakest channel value, level[4] the
// strongest, the three between are the steps of each blend.
void AddHueRing(std::array<Rgb, 256>& t, size_t first, const std::array<int, 5>& level) {
    const int lo = level[0], hi = level[4];
    for (int k = 0; k < 4; ++k) {
        const int up = level[static_cast<size_t>(k)], down = level[static_cast<size_t>(4 - k)];
        const size_t at = first + static_cast<size_t>(k);
        t[at + 0] = Colour(up, lo, hi);     // blue -> magenta
        t[at + 4] = Colour(hi, lo, down);   // magenta -> red
        t[at + 8] = Colour(hi, up, lo);     // red -> yellow
        t[at + 12] = Colour(down, hi, lo);  // yellow -> green
        t[at + 16] = Colour(lo, hi, up);    // green -> cyan
        t[at + 20] = Colour(lo, down, hi);  // cyan -> blue
    }
}

std::array<Rgb, 256> BuildTable() {
    std::array<Rgb, 256> t{};
    // The text-mode colours: two intensities of each channel, brown in place
    // of dark yellow.
    const int ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                            {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                            {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                            {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (size_t i = 0; i < 16; ++i) t[i] = Colour(ega[i][0], ega[i][1], ega[i][2]);

    const int grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (size_t i = 0; i < 16; ++i) t[16 + i] = Colour(grey[i], grey[i], grey[i]);

    const std::array<int, 5> rings[9] = {
        {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},  // bright
        {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},  // dim
        {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},  // dark
    };
    for (size_t r = 0; r < 9; ++r) AddHueRing(t, 32 + 24 * r, rings[r]);
    // 248..255 stay black.
    return t;
}

}  // namespace

const std::array<std::array<uint8_t, 3>, 256>& VgaPalette() {
    static const std::array<Rgb, 256> table = BuildTable();
    return table;
}

}  // namespace bw
