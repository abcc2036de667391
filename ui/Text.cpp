// Text in the editor's own 5 x 7 font: glyph bytes are ink or no ink, the
// colour comes from the caller, and the background always shows through.
#include "ui/Text.h"

#include "ui/Display.h"

namespace bw {

void DrawText(Editor& ed, const std::string& text, int x, int y, int colour, int delay, int size) {
    int left = x;
    for (unsigned char c : text) {
        size_t glyph = 35u * c;
        for (int r = 0; r < 7; ++r) {
            for (int q = 0; q < 5; ++q) {
                size_t at = glyph + static_cast<size_t>(5 * r + q);
                if (at >= ed.FontData.size() || ed.FontData[at] == 0) continue;
                if (size == 0) {
                    PlotPixel(ed, left + q, y + r, colour);
                } else if (size == 1) {
                    FillRect(ed, left + 2 * q, y + 2 * r, left + 2 * q + 1, y + 2 * r + 1, colour);
                }
            }
        }
        Delay(delay);
        left += 5 + 5 * size;
    }
}

void Delay(int n) {
    // An empty loop with no time base, as the original paused; the volatile
    // counter keeps the optimiser from removing it.
    volatile int passes = 0;
    while (passes < n) passes = passes + 1;
}

}  // namespace bw
