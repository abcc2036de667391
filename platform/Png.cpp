// PNG output for the headless screen: stored (uncompressed) deflate blocks,
// so no compression library is needed for a 320 x 200 picture.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/Headless.h"

namespace bw {
namespace {

// Returns the running CRC-32 register without the final inversion, which Chunk applies; the table
// is filled on the first call and reused.
uint32_t Crc(const uint8_t* data, size_t n, uint32_t crc = 0xFFFFFFFFu) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Appends one PNG chunk: the length counts the data alone, while the CRC covers the four type
// bytes as well, hence the joined body.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, Crc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

}  // namespace

bool HeadlessPlatform::SavePng(const std::string& path, int scale) const {
    if (scale < 1) scale = 1;
    const auto& palette = VgaPalette();
    uint32_t width = static_cast<uint32_t>(kScreenWidth * scale), height = static_cast<uint32_t>(kScreenHeight * scale);
    std::vector<uint8_t> raw;
    // A row is one filter byte plus three bytes per pixel, so scale 1 needs 961 * 200 = 192200
    // bytes.
    raw.reserve((width * 3 + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (uint32_t x = 0; x < width; ++x) {
            const auto& rgb = palette[Pixel(static_cast<int>(x) / scale, static_cast<int>(y) / scale)];
            raw.insert(raw.end(), rgb.begin(), rgb.end());
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    // Adler-32 of the uncompressed bytes; reducing at every step keeps both sums below 65521, so
    // they fit the two 16-bit halves joined after the blocks.
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        // A stored block holds at most 65535 bytes, so the 192200 bytes of scale 1 become blocks
        // of 65535, 65535 and 61130.
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n >= raw.size();
        // Bit 0 marks the final block and the zero type bits mean stored; the length follows low
        // byte first, then its complement.
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n & 0xFF));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n & 0xFF));
        z.push_back(static_cast<uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
        if (last) break;
    }
    Put32(z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, width);
    Put32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // The file is closed even after a short write, and buffered data that fails to flush at the
    // close counts as failure too.
    return std::fclose(f) == 0 && ok;
}

}  // namespace bw
