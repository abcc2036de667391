/*
 * Turns palette indices into an indexed-colour PNG file. WriteIndexedPng enlarges the pixels into
 * rows led by a filter byte, has Deflate compress them, adds the zlib header and checksum, and
 * emits the chunks in the order PNG requires. Deflate chooses greedily between literals and
 * back-references, which Symbol and Match encode into a BitWriter. Nothing is kept between calls.
 */
#include "IndexedPng.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace shots {
namespace {

// Packs bits into bytes, filling each byte from its lowest bit up. Bits and Code differ only in
// the order in which they hand their bits over.
class BitWriter {
public:
    // Extra bits and block headers go least significant bit first.
    void Bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1u);
    }
    // Huffman codes go most significant bit first.
    void Code(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1u);
    }
    std::vector<uint8_t> Finish() {
        // A partly filled last byte is padded with zero bits, because current_ starts each byte at
        // 0.
        if (used_) bytes_.push_back(current_);
        return bytes_;
    }

private:
    void Bit(uint32_t b) {
        current_ = static_cast<uint8_t>(current_ | (b << used_));
        if (++used_ == 8) {
            bytes_.push_back(current_);
            current_ = 0;
            used_ = 0;
        }
    }
    std::vector<uint8_t> bytes_;
    uint8_t current_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of RFC 1951, 3.2.6.
void Symbol(BitWriter& w, int s) {
    // Literal 65 becomes 0x71 in 8 bits; the end marker 256 becomes seven zero bits.
    if (s < 144) w.Code(static_cast<uint32_t>(0x30 + s), 8);
    else if (s < 256) w.Code(static_cast<uint32_t>(0x190 + s - 144), 9);
    else if (s < 280) w.Code(static_cast<uint32_t>(s - 256), 7);
    else w.Code(static_cast<uint32_t>(0xc0 + s - 280), 8);
}

// Entry i belongs to symbol 257 + i and is the shortest length that symbol covers; the extra bits
// add the rest.
constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                               193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Needs a length of 3 to 258 and a distance of 1 to 32768; below that the scans would run off the
// front of the tables. Length 20 finds base 19 at i = 12: symbol 269, then 1 in 2 extra bits.
// Distance 100 finds base 97 at d = 13, then 3 in 5 extra bits.
void Match(BitWriter& w, int length, int distance) {
    int i = 28;
    while (kLengthBase[i] > length) --i;
    Symbol(w, 257 + i);
    w.Bits(static_cast<uint32_t>(length - kLengthBase[i]), kLengthExtra[i]);
    int d = 29;
    while (kDistBase[d] > distance) --d;
    w.Code(static_cast<uint32_t>(d), 5);
    w.Bits(static_cast<uint32_t>(distance - kDistBase[d]), kDistExtra[d]);
}

uint32_t Crc(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        // The subtraction yields all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

void Be32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xff));
}

void Chunk(std::string& png, const char* type, const std::string& body) {
    Be32(png, static_cast<uint32_t>(body.size()));
    std::string typed = type + body;
    png += typed;
    // The checksum covers the type and the body but not the length.
    Be32(png, Crc(typed));
}

// The deflate stream (RFC 1951) of data in one block with the fixed codes.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data, size_t rowBytes) {
    BitWriter w;
    w.Bits(1, 1);  // the only block
    w.Bits(1, 2);  // fixed codes
    const size_t n = data.size();
    constexpr size_t kWindow = 32768, kMax = 258;
    size_t at = 0;
    while (at < n) {
        // A screen repeats itself along a row and from row to row: the byte
        // before and the row above are the candidates worth trying.
        size_t bestLength = 0, bestDistance = 0;
        // A distance beyond at would point before the start of the data.
        for (size_t distance : {size_t{1}, rowBytes, 2 * rowBytes}) {
            if (distance == 0 || distance > at || distance > kWindow) continue;
            size_t length = 0;
            while (length < kMax && at + length < n && data[at + length] == data[at + length - distance]) ++length;
            // On a tie the earlier candidate stays, which is the shorter distance and never needs
            // more extra bits.
            if (length > bestLength) {
                bestLength = length;
                bestDistance = distance;
            }
        }
        // Three bytes is the shortest match the format can express.
        if (bestLength >= 3) {
            Match(w, static_cast<int>(bestLength), static_cast<int>(bestDistance));
            at += bestLength;
        } else {
            Symbol(w, data[at]);
            ++at;
        }
    }
    Symbol(w, 256);
    return w.Finish();
}

}  // namespace

bool WriteIndexedPng(const std::string& path, const uint8_t* pixels, int width, int height, int scale,
                     const std::array<std::array<uint8_t, 3>, 256>& palette) {
    const size_t outW = static_cast<size_t>(width * scale), outH = static_cast<size_t>(height * scale);
    const size_t rowBytes = outW + 1;
    std::vector<uint8_t> raw;
    raw.reserve(rowBytes * outH);
    for (size_t y = 0; y < outH; ++y) {
        raw.push_back(0);  // filter: none
        // With scale 2, output rows 0 and 1 both read source row 0.
        const uint8_t* row = pixels + (y / static_cast<size_t>(scale)) * static_cast<size_t>(width);
        for (size_t x = 0; x < outW; ++x) raw.push_back(row[x / static_cast<size_t>(scale)]);
    }
    std::vector<uint8_t> deflated = Deflate(raw, rowBytes);
    // Adler-32 of the uncompressed bytes, filter bytes included, as the zlib trailer wants it.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    std::string z = "\x78\x01";
    z.append(deflated.begin(), deflated.end());
    Be32(z, (b << 16) | a);

    std::string header;
    Be32(header, static_cast<uint32_t>(outW));
    Be32(header, static_cast<uint32_t>(outH));
    // The explicit length keeps the zero bytes, which would otherwise end the string early.
    header += std::string("\x08\x03\x00\x00\x00", 5);  // 8-bit indices
    std::string plte;
    for (const auto& rgb : palette) plte.append(reinterpret_cast<const char*>(rgb.data()), 3);

    std::string png = "\x89PNG\r\n\x1a\n";
    Chunk(png, "IHDR", header);
    Chunk(png, "PLTE", plte);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", "");
    // Binary mode keeps the newline bytes in the signature and the data unchanged.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << png;
    // Closing flushes the buffer, so a late write error shows in the stream state tested next.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace shots
