#include "catalogue/TextFile.h"

#include <cstring>

#include "platform/Fatal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bw {
namespace {

constexpr uint8_t kNul = 0;
constexpr uint8_t kLf = 10;
constexpr uint8_t kCr = 13;
constexpr uint8_t kEndOfData = 26;
// Lines are handed to the file in pieces of about this size.
constexpr size_t kWriteSize = 256 * 1024;
constexpr const char* kLineEnd = "\r\n";

bool Special(uint8_t b) { return b == kNul || b == kLf || b == kCr || b == kEndOfData; }

// The first byte in [p, end) that ends a line or needs a look of its own:
// CR, LF, NUL or 26. Sixteen bytes are tested at a time.
const uint8_t* FindSpecial(const uint8_t* p, const uint8_t* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(static_cast<char>(kCr));
    const __m128i lf = _mm_set1_epi8(static_cast<char>(kLf));
    const __m128i nul = _mm_setzero_si128();
    const __m128i eod = _mm_set1_epi8(static_cast<char>(kEndOfData));
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                   _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, eod)));
        int mask = _mm_movemask_epi8(hit);
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && !Special(*p)) ++p;
    return p;
}

void AppendUpper(std::string& out, std::string_view line) {
    size_t at = out.size();
    out.resize(at + line.size());
    char* d = out.data() + at;
    for (size_t i = 0; i < line.size(); ++i) {
        auto c = static_cast<unsigned char>(line[i]);
        d[i] = static_cast<char>(c - (static_cast<unsigned>(c - 'a') < 26u ? 32 : 0));
    }
}

}  // namespace

TextReader::TextReader(FileServices& files, const std::string& path)
    : file_(files.Open(path, OpenMode::Read)), buffer_(TextReader::kBlockSize) {}

bool TextReader::Fill() {
    if (pos_ < size_) return true;
    if (eof_) return false;
    base_ += static_cast<int64_t>(size_);
    pos_ = 0;
    size_ = file_->Read(buffer_.data(), buffer_.size());
    if (size_ == 0) eof_ = true;
    return size_ > 0;
}

bool TextReader::AtEnd() {
    if (!Fill()) return true;
    if (buffer_[pos_] == kEndOfData) {
        eof_ = true;  // byte 26 ends the data for good
        size_ = pos_;
        return true;
    }
    return false;
}

void TextReader::Seek(int64_t offset) {
    file_->Seek(offset);
    base_ = offset;
    pos_ = size_ = 0;
    eof_ = false;
}

std::string_view TextReader::ReadLineView() {
    if (AtEnd()) throw FatalError(kInputPastEnd);
    // Bytes of the line already gathered in carry_; while false the line is
    // still one piece of the block.
    bool carried = false;
    carry_.clear();
    for (;;) {
        if (!Fill()) return carry_;  // the physical end cuts the line
        const uint8_t* start = buffer_.data() + pos_;
        const uint8_t* end = buffer_.data() + size_;
        const uint8_t* hit = FindSpecial(start, end);
        auto piece = std::string_view(reinterpret_cast<const char*>(start), static_cast<size_t>(hit - start));
        if (hit == end) {
            carry_.append(piece);
            carried = true;
            pos_ = size_;
            continue;
        }
        pos_ = static_cast<size_t>(hit - buffer_.data());
        switch (*hit) {
            case kEndOfData:
                // Left in place: the next AtEnd() sees it and ends the data.
                break;
            case kNul:
                carry_.append(piece);
                carried = true;
                ++pos_;
                continue;
            case kLf:
                ++pos_;
                break;
            default:  // CR, and a LF right after it
                ++pos_;
                if (pos_ < size_) {
                    if (buffer_[pos_] == kLf) ++pos_;
                } else {
                    // The next block replaces this one: keep the line first.
                    carry_.append(piece);
                    carried = true;
                    if (Fill() && buffer_[pos_] == kLf) ++pos_;
                    return carry_;
                }
                break;
        }
        if (!carried) return piece;
        carry_.append(piece);
        return carry_;
    }
}

void TextReader::ReadLine(std::string& line) { line.assign(ReadLineView()); }

std::string TextReader::ReadLine() { return std::string(ReadLineView()); }

void TextReader::Close() {
    if (file_) file_->Close();
}

std::string LinesAsWritten(std::initializer_list<std::string> lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes.append(line).append(kLineEnd);
    return bytes;
}

TextWriter::TextWriter(FileServices& files, const std::string& path) : file_(files.Open(path, OpenMode::Write)) {}

void TextWriter::Spill() {
    if (pending_.empty()) return;
    file_->Write(reinterpret_cast<const uint8_t*>(pending_.data()), pending_.size());
    pending_.clear();
}

void TextWriter::WriteLine(std::string_view line) {
    pending_.append(line);
    pending_.append(kLineEnd);
    if (pending_.size() >= kWriteSize) Spill();
}

void TextWriter::WriteLineUpper(std::string_view line) {
    AppendUpper(pending_, line);
    pending_.append(kLineEnd);
    if (pending_.size() >= kWriteSize) Spill();
}

RawFile& TextWriter::File() {
    Spill();
    return *file_;
}

void TextWriter::Commit() {
    Spill();
    file_->Flush();
    file_->Sync();
    file_->Close();
}

void TextWriter::Close() {
    try {
        Spill();
    } catch (...) {
        try {
            file_->Close();
        } catch (...) {
            // The first failure is the one reported.
        }
        throw;
    }
    file_->Close();
}

}  // namespace bw
