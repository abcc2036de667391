#include "catalogue/TextFile.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "platform/ByteSearch.h"
#include "platform/Fatal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bw {
namespace {

constexpr uint8_t kNul = 0;
constexpr uint8_t kLf = 10;
constexpr uint8_t kCr = 13;
// Lines are handed to the file in pieces of about this size.
constexpr size_t kWriteSize = 256 * 1024;
constexpr const char* kLineEnd = "\r\n";

bool Special(uint8_t b) { return b == kNul || b == kLf || b == kCr || b == kEndOfData; }

#if defined(__SSE2__)
// The lanes of `v` holding CR, LF, NUL or 26, as a bit mask. Every one of
// them is below 27 and text rarely is, so one unsigned test settles most
// blocks of sixteen.
inline unsigned SpecialMask(__m128i v) {
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(static_cast<char>(kEndOfData))), v);
    if (_mm_movemask_epi8(low) == 0) return 0;
    __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(kCr))),
                     _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(kLf)))),
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()),
                     _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(kEndOfData)))));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
}

// a to z made A to Z, every other byte kept.
inline __m128i UpperLanes(__m128i v) {
    // Shifted so that 'a'..'z' land on the 26 lowest signed values.
    const __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(128 - 'a')));
    const __m128i lower = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + 26)));
    return _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8(32)));
}
#endif

// The first byte in [p, end) that ends a line or needs a look of its own:
// CR, LF, NUL or 26. Sixteen bytes are tested at a time.
const uint8_t* FindSpecial(const uint8_t* p, const uint8_t* end) {
#if defined(__SSE2__)
    while (end - p >= 16) {
        unsigned mask = SpecialMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        if (mask != 0) return p + __builtin_ctz(mask);
        p += 16;
    }
#endif
    while (p < end && !Special(*p)) ++p;
    return p;
}

inline uint8_t UpperByte(uint8_t c) { return static_cast<uint8_t>(c - (static_cast<unsigned>(c - 'a') < 26u ? 32 : 0)); }

// The end of the run of whole lines from `p` (a line's start) that are in
// the written form and begin with none of `firstBytes`: every line in
// [p, result) is ended by CR LF and holds no NUL or byte 26, and no line
// there begins with a space or a wanted byte. The bytes are tested as lane
// masks, sixty-four at a time, with no branch per line: the first byte that
// breaks a rule ends the run at the start of its line.
//
// With kUpper, the bytes looked at sixty-four at a time are upper-cased where
// they lie as well (a to z, which changes no rule), also some past the
// run's end; `*upperedTo` says how far. For a copy that upper-cases every
// byte it writes anyway, so that the bytes are gone through once, not twice.
template <bool kUpper>
uint8_t* PlainLinesEndT(uint8_t* p, uint8_t* const end, std::string_view firstBytes, uint8_t** upperedTo) {
    uint8_t* const start = p;
    uint8_t* broken = end;
    uint64_t carryCr = 0;  // the byte before was a CR: a LF must follow
    uint64_t carryLf = 1;  // the byte before ended a line: the next one starts one
#if defined(__SSE2__)
    const __m128i crs = _mm_set1_epi8(static_cast<char>(kCr)), lfs = _mm_set1_epi8(static_cast<char>(kLf));
    const __m128i nuls = _mm_setzero_si128(), marks = _mm_set1_epi8(static_cast<char>(kEndOfData));
    const __m128i spaces = _mm_set1_epi8(' ');
    auto bits = [](__m128i hits, int i) {
        return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (16 * i);
    };
    // The wanted bytes, each in every lane (a few at most).
    __m128i wanted[4];
    const size_t wantedCount = std::min(firstBytes.size(), std::size(wanted));
    for (size_t w = 0; w < wantedCount; ++w) wanted[w] = _mm_set1_epi8(firstBytes[w]);
    // More than that are left to the byte-by-byte loop below.
    uint8_t* const wideEnd = firstBytes.size() > std::size(wanted) ? p : end;
    for (; wideEnd - p >= 64; p += 64) {
        uint64_t cr = 0, lf = 0, odd = 0, first = 0;
        for (int i = 0; i < 4; ++i) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            cr |= bits(_mm_cmpeq_epi8(v, crs), i);
            lf |= bits(_mm_cmpeq_epi8(v, lfs), i);
            odd |= bits(_mm_or_si128(_mm_cmpeq_epi8(v, nuls), _mm_cmpeq_epi8(v, marks)), i);
            __m128i starting = _mm_cmpeq_epi8(v, spaces);
            for (size_t w = 0; w < wantedCount; ++w) starting = _mm_or_si128(starting, _mm_cmpeq_epi8(v, wanted[w]));
            first |= bits(starting, i);
            if constexpr (kUpper) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * i), UpperLanes(v));
        }
        const uint64_t starts = (lf << 1) | carryLf;
        const uint64_t bad = odd | (lf ^ ((cr << 1) | carryCr)) | (first & starts);
        if (bad != 0) {
            broken = p + __builtin_ctzll(bad);
            p += 64;
            break;
        }
        carryCr = cr >> 63;
        carryLf = lf >> 63;
    }
#endif
    if (upperedTo) *upperedTo = p;
    if (broken == end) {
        for (; p < end; ++p) {
            uint64_t cr = *p == kCr, lf = *p == kLf;
            bool first = *p == ' ' || firstBytes.find(static_cast<char>(*p)) != std::string_view::npos;
            if (*p == kNul || *p == kEndOfData || (lf ^ carryCr) != 0 || (first && carryLf != 0)) {
                broken = p;
                break;
            }
            carryCr = cr;
            carryLf = lf;
        }
    }
    // Only lines ended before the broken byte count (a LF there is itself
    // the fault, so it is not looked at).
    const void* lastLf = FindLastByte(start, kLf, static_cast<size_t>(broken - start));
    return lastLf ? static_cast<uint8_t*>(const_cast<void*>(lastLf)) + 1 : start;
}

const uint8_t* PlainLinesEnd(const uint8_t* p, const uint8_t* end, std::string_view firstBytes) {
    // Nothing is written through these when kUpper is false.
    return PlainLinesEndT<false>(const_cast<uint8_t*>(p), const_cast<uint8_t*>(end), firstBytes, nullptr);
}

// Upper-cases [p, p + n) where it lies.
void UpperInPlace(uint8_t* p, size_t n) {
    uint8_t* const end = p + n;
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                         UpperLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
#endif
    for (; p < end; ++p) *p = UpperByte(*p);
}

// Copies [p, end) upper-cased to `o` up to the first special byte (or the
// end) and returns where it stopped; `o` moves on by as many bytes. Up to
// 16 bytes past the copied ones may be written at `o`, and at most
// `room` bytes are copied before it returns.
const uint8_t* CopyUpperToSpecial(const uint8_t* p, const uint8_t* end, uint8_t*& o, size_t room) {
    const uint8_t* stop = end - p > static_cast<ptrdiff_t>(room) ? p + room : end;
#if defined(__SSE2__)
    while (stop - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), UpperLanes(v));
        unsigned mask = SpecialMask(v);
        if (mask != 0) {
            unsigned n = static_cast<unsigned>(__builtin_ctz(mask));
            o += n;
            return p + n;
        }
        o += 16;
        p += 16;
    }
#endif
    while (p < stop && !Special(*p)) *o++ = UpperByte(*p++);
    return p;
}

void AppendUpper(std::string& out, std::string_view line) {
    size_t at = out.size();
    out.resize(at + line.size());
    char* d = out.data() + at;
    for (size_t i = 0; i < line.size(); ++i) {
        d[i] = static_cast<char>(UpperByte(static_cast<uint8_t>(line[i])));
    }
}

}  // namespace

const uint8_t* FindLineByte(const uint8_t* p, const uint8_t* end) { return FindSpecial(p, end); }

TextReader::TextReader(FileServices& files, const std::string& path)
    : file_(files.Open(path, OpenMode::Read)), buffer_(TextReader::kBlockSize) {}

TextReader::TextReader(std::unique_ptr<RawFile> file) : file_(std::move(file)), buffer_(TextReader::kBlockSize) {}

bool TextReader::Fill() {
    if (pos_ < size_) return true;
    if (eof_) return false;
    base_ += static_cast<int64_t>(size_);
    pos_ = 0;
    size_ = file_->Read(buffer_.data(), buffer_.size());
    taken_ = size_;
    if (readWatcher_ && size_ > 0) readWatcher_(buffer_.data(), size_);
    if (size_ == 0) eof_ = true;
    return size_ > 0;
}

bool TextReader::AtEnd() {
    if (!Fill()) return true;
    if (buffer_[pos_] == kEndOfData) {
        eof_ = true;  // byte 26 ends the data for good
        markSeen_ = true;
        size_ = pos_;
        return true;
    }
    return false;
}

void TextReader::Seek(int64_t offset) {
    file_->Seek(offset);
    base_ = offset;
    pos_ = size_ = taken_ = 0;
    seeked_ = true;
    eof_ = false;
    markSeen_ = false;
}

std::string_view TextReader::ReadLineView() {
    if (AtEnd()) throw FatalError(kInputPastEnd);
    lineStart_ = Offset();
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


std::string TextReader::ReadLine() { return std::string(ReadLineView()); }

void TextReader::Close() {
    if (file_) file_->Close();
}

std::string LinesAsWritten(std::initializer_list<std::string> lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes.append(line).append(kLineEnd);
    return bytes;
}

TextWriter::TextWriter(FileServices& files, const std::string& path, Start start)
    : file_(files.Open(path, start == Start::Overwritten ? OpenMode::Reuse : OpenMode::Write)),
      cutAtClose_(start == Start::Overwritten) {}

void TextWriter::Spill() {
    if (pending_.empty()) return;
    file_->Write(reinterpret_cast<const uint8_t*>(pending_.data()), pending_.size());
    if (watcher_) watcher_(reinterpret_cast<const uint8_t*>(pending_.data()), pending_.size());
    written_ += static_cast<int64_t>(pending_.size());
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

void TextWriter::WriteWholeLines(const uint8_t* bytes, size_t n) {
    Spill();
    file_->Write(bytes, n);
    if (watcher_) watcher_(bytes, n);
    written_ += static_cast<int64_t>(n);
}

RawFile& TextWriter::File() {
    Spill();
    return *file_;
}

FileStamp TextWriter::Commit() {
    Spill();
    if (cutAtClose_) file_->Truncate(written_);
    file_->Flush();
    file_->Sync();
    FileStamp stamp = file_->Stamp();
    file_->Close();
    return stamp;
}

void TextWriter::Close() {
    try {
        Spill();
        // Old bytes past the new end go; Truncate flushes first.
        if (cutAtClose_) file_->Truncate(written_);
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

void CopyLinesTrimmedUpper(TextReader& in, TextWriter& out) {
    out.Spill();
    // Out bytes gather here and go to the file in large writes; the slack
    // takes a line end and the sixteen-byte stores past the copied bytes.
    constexpr size_t kSlack = 32;
    std::vector<uint8_t> buffer(kWriteSize + kSlack);
    uint8_t* o = buffer.data();
    uint8_t* const full = buffer.data() + kWriteSize;
    auto hand = [&] {
        size_t n = static_cast<size_t>(o - buffer.data());
        if (n == 0) return;
        out.WriteWholeLines(buffer.data(), n);
        o = buffer.data();
    };
    auto lineEnd = [&] {
        *o++ = kCr;
        *o++ = kLf;
        if (o >= full) hand();
    };
    // The reader's rules, as a state carried from byte to byte and block to
    // block: a line has begun and not ended; its leading spaces are still
    // being passed; the byte before was a CR, so a LF now belongs to it.
    bool inLine = false;
    bool leading = false;
    bool afterCr = false;
    while (in.Fill()) {
        uint8_t* p = in.buffer_.data() + in.pos_;
        uint8_t* const end = in.buffer_.data() + in.size_;
        // Mostly the lines are those the editor wrote, already trimmed and
        // ended by CR LF: each run of them is upper-cased where it lies and
        // written as one piece. Only the rest goes byte by byte.
        while (p < end) {
            if (!inLine) {
                if (afterCr) {
                    afterCr = false;
                    if (*p == kLf) {
                        ++p;
                        continue;
                    }
                }
                uint8_t* uppered = p;
                if (uint8_t* run = PlainLinesEndT<true>(p, end, {}, &uppered); run > p) {
                    if (uppered < run) UpperInPlace(std::max(p, uppered), static_cast<size_t>(run - std::max(p, uppered)));
                    hand();
                    out.WriteWholeLines(p, static_cast<size_t>(run - p));
                    p = run;
                    continue;
                }
                if (*p == kEndOfData) {
                    // The data ends here for good, as AtEnd() ends it.
                    in.pos_ = static_cast<size_t>(p - in.buffer_.data());
                    in.size_ = in.pos_;
                    in.eof_ = true;
                    in.markSeen_ = true;
                    hand();
                    return;
                }
                inLine = true;
                leading = true;
            }
            if (leading) {
                while (p < end && *p == ' ') ++p;
                if (p == end) break;
                // A NUL is dropped from the line, so spaces after it still lead.
                if (*p != kNul) leading = false;
            }
            p = const_cast<uint8_t*>(CopyUpperToSpecial(p, end, o, static_cast<size_t>(full - o)));
            if (o >= full) hand();
            if (p == end) break;
            switch (*p) {
                case kNul: ++p; break;
                case kLf: ++p; lineEnd(); inLine = false; break;
                case kCr: ++p; lineEnd(); inLine = false; afterCr = true; break;
                case kEndOfData: lineEnd(); inLine = false; break;  // seen again above
                default: break;  // the room ran out mid-line: go on copying
            }
        }
        in.pos_ = in.size_;
    }
    // The physical end cuts a begun line.
    if (inLine) lineEnd();
    hand();
}

void CopyUnwantedLines(TextReader& in, TextWriter& out, std::string_view firstBytes) {
    while (in.Fill()) {
        const uint8_t* p = in.buffer_.data() + in.pos_;
        const uint8_t* run = PlainLinesEnd(p, in.buffer_.data() + in.size_, firstBytes);
        if (run == p) return;
        out.WriteWholeLines(p, static_cast<size_t>(run - p));
        in.pos_ = static_cast<size_t>(run - in.buffer_.data());
    }
}

namespace {

// The start of the first line in [p, end) (`p` a line's start, `end` just
// past a line feed) with a "*" as its fifth byte, or `end`. A line found
// may still be none with a star there (a shorter line ending within the
// four bytes before it is not told apart): the caller looks at it whole.
const uint8_t* FirstFifthStarLine(const uint8_t* p, const uint8_t* end) {
    const uint8_t* const from = p;
#if defined(__SSE2__)
    uint64_t carryStart = 1;  // `from` starts a line
    uint64_t lastStarts = 0;  // the line starts of the sixty-four bytes before
    const __m128i lfs = _mm_set1_epi8(static_cast<char>(kLf)), stars = _mm_set1_epi8('*');
    for (; end - p >= 64; p += 64) {
        uint64_t lf = 0, star = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            lf |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lfs)))) << (16 * i);
            star |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, stars)))) << (16 * i);
        }
        const uint64_t starts = (lf << 1) | carryStart;
        const uint64_t fourAfter = (starts << 4) | (lastStarts >> 60);
        if (const uint64_t hits = star & fourAfter; hits != 0) return p + __builtin_ctzll(hits) - 4;
        carryStart = lf >> 63;
        lastStarts = starts;
    }
#endif
    for (; p < end; ++p)
        if (*p == '*' && p - from >= 4 && (p - 4 == from || p[-5] == kLf)) return p - 4;
    return end;
}

}  // namespace

void SkipLinesWithoutFifthStar(TextReader& in) {
    while (in.Fill()) {
        const uint8_t* p = in.buffer_.data() + in.pos_;
        const uint8_t* blockEnd = in.buffer_.data() + in.size_;
        const void* lastLf = FindLastByte(p, kLf, static_cast<size_t>(blockEnd - p));
        if (!lastLf) return;  // no whole line left in the block
        const uint8_t* whole = static_cast<const uint8_t*>(lastLf) + 1;
        // The first line that may be a header, found from the line feeds
        // alone; then only the lines before it are checked for the
        // writer's form, which makes their line feeds the reader's line
        // ends (so the line found does start where the reader's would).
        const uint8_t* candidate = FirstFifthStarLine(p, whole);
        const uint8_t* run = PlainLinesEnd(p, candidate, {});
        in.pos_ = static_cast<size_t>(run - in.buffer_.data());
        if (run < candidate || candidate < whole || whole < blockEnd) return;
    }
}

int64_t PassPlainLines(TextReader& in, std::string_view firstBytes, TextWriter* out) {
    int64_t lines = 0;
    while (in.Fill()) {
        const uint8_t* p = in.buffer_.data() + in.pos_;
        const uint8_t* blockEnd = in.buffer_.data() + in.size_;
        const void* lastLf = FindLastByte(p, kLf, static_cast<size_t>(blockEnd - p));
        if (!lastLf) return lines;  // no whole line left in the block
        const uint8_t* whole = static_cast<const uint8_t*>(lastLf) + 1;
        // As in SkipLinesWithoutFifthStar: the first line that may be a
        // header bounds the run, whose lines are then checked for the form.
        const uint8_t* candidate = FirstFifthStarLine(p, whole);
        const uint8_t* run = PlainLinesEnd(p, candidate, firstBytes);
        if (run > p) {
            lines += std::count(p, run, kLf);
            if (out) out->WriteWholeLines(p, static_cast<size_t>(run - p));
            in.pos_ = static_cast<size_t>(run - in.buffer_.data());
        }
        if (run < candidate || candidate < whole || whole < blockEnd) return lines;
    }
    return lines;
}

}  // namespace bw
