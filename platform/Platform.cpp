/*
 * Stamps text into the shared screen_ array one 8 x 8 cell at a time, then marks the picture
 * changed so that a backend can pick it up.
 */
#include "platform/Platform.h"

#include "platform/GridFont.h"

namespace bw {

void Platform::GridPrint(int row, int column, const std::string& text, uint8_t colour) {
    if (row < 1 || row > 25) return;
    int col = column;
    for (unsigned char c : text) {
        if (col > 40) break;  // the grid has 40 columns; the rest is cut
        const unsigned char* glyph = GridGlyph(c >= 32 && c <= 126 ? c : ' ');
        int left = (col - 1) * 8, top = (row - 1) * 8;
        // Bit 7 of a glyph row is its leftmost pixel.
        for (int r = 0; r < 8; ++r)
            for (int q = 0; q < 8; ++q)
                screen_[static_cast<size_t>((top + r) * kScreenWidth + left + q)] =
                    (glyph[r] & (0x80 >> q)) ? colour : 0;
        ++col;
    }
    MarkChanged();
}

}  // namespace bw
