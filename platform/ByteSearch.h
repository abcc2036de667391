// The last occurrence of a byte in a block: glibc's memrchr (vectorised),
// or a plain backward scan where the C library has none (Windows).
#pragma once
#include <cstddef>
#include <cstring>

namespace bw {

inline const void* FindLastByte(const void* block, int byte, size_t n) {
#if defined(__GLIBC__)
    return ::memrchr(block, byte, n);
#else
    const unsigned char* p = static_cast<const unsigned char*>(block);
    for (size_t i = n; i > 0; --i)
        if (p[i - 1] == static_cast<unsigned char>(byte)) return p + i - 1;
    return nullptr;
#endif
}

}  // namespace bw
