// Placeholder until the drawn 8 x 8 set lands: every glyph blank.
#include "platform/GridFont.h"

namespace bw {
const unsigned char* GridGlyph(unsigned char) {
    static const unsigned char blank[8] = {};
    return blank;
}
}  // namespace bw
