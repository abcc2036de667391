// Placeholder until the exact default table lands.
#include "platform/Platform.h"
namespace bw {
const std::array<std::array<uint8_t, 3>, 256>& VgaPalette() {
    static std::array<std::array<uint8_t, 3>, 256> table = [] {
        std::array<std::array<uint8_t, 3>, 256> t{};
        for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
        return t;
    }();
    return table;
}
}  // namespace bw
