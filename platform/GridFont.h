// The display's built-in 8 x 8 character set, for the text grid.
#pragma once

namespace bw {
// Eight rows, top first, bit 7 the leftmost pixel; blank outside 32..126.
const unsigned char* GridGlyph(unsigned char c);
}  // namespace bw
