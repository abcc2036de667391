// Placeholder until the full code page table lands: ASCII only.
#include "platform/Platform.h"
namespace bw {
std::string Utf8ToCp437(const std::string& utf8) {
    std::string out;
    for (unsigned char c : utf8)
        if (c < 0x80) out.push_back(static_cast<char>(c));
    return out;
}
}  // namespace bw
