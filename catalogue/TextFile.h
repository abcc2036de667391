// Text files line by line, as the DOS runtime read and wrote them, with one
// change for files from other systems: lines end in CR LF on writing; on
// reading a CR ends a line and swallows a LF right after it, and a lone LF
// ends a line too (so a file saved with Unix line ends reads line by line);
// NUL bytes are dropped and byte 26 ends the data.
//
// Readers follow the read-then-test rule: read a line, then ask AtEnd().
// A file with no data at all cannot be read ("Input past end of file"), so
// a reader that must cope with an empty file asks AtEnd() once before its
// first read.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace bw {

// Byte 26 ends the data: nothing after it is a line.
inline constexpr uint8_t kEndOfData = 26;

// The first byte in [p, end) that ends a line or needs a look of its own
// (CR, LF, NUL or 26), or `end`; sixteen bytes are tested at a time.
const uint8_t* FindLineByte(const uint8_t* p, const uint8_t* end);

// The line without its leading spaces (byte 32 only; tabs stay).
inline std::string_view TrimmedView(std::string_view line) {
    size_t n = line.find_first_not_of(' ');
    return n == std::string_view::npos ? std::string_view() : line.substr(n);
}

class TextWriter;

// Which lines a pass over the file must look at one by one. Every other line
// is one the pass would copy unchanged (trimmed of leading spaces) and learn
// nothing from, so it may go on in whole byte ranges.
struct WantedLines {
    bool every = true;       // each line: no range is copied unlooked
    std::string firstBytes;  // otherwise the lines that begin with one of these
                             // bytes (none: no line at all)
};

// How the line last read lay in the file: what reading smooths over (its
// line end, the NUL bytes it dropped, a byte 26 that cut it), for a check
// that must name it.
enum class StoredEnd { CrLf, Lf, Cr, None };  // None: byte 26 or the file's end cut it
struct StoredLine {
    int64_t stored = 0;     // bytes before its line end, NULs included
    int64_t nuls = 0;
    int64_t firstNul = -1;  // 0-based among the stored bytes; -1 when none
    StoredEnd end = StoredEnd::None;
    bool cutByMark = false;  // a byte 26 ended it, and the data with it
    int64_t dropped = 0;     // bytes past those kept (KeepAtMost)
};

// What else may make a line worth a look of its own, beyond its first
// byte: each is tested on the line trimmed of leading spaces.
struct LineTraits {
    bool otherEnd = false;      // ended otherwise than by CR LF (a lone LF or CR, byte 26, the file's end)
    bool nulOrMark = false;     // holding a NUL, or cut by byte 26
    bool lowerCase = false;     // a letter a to z anywhere
    bool controlFirst = false;  // a first byte below 32 or from 127 on (a tab, byte 255...)
    bool starFifthOrNinth = false;  // "*" as its fifth or ninth byte
    int64_t longerThan = 0;     // more bytes than this (0: no limit)
    bool Any() const { return otherEnd || nulOrMark || lowerCase || controlFirst || starFifthOrNinth || longerThan > 0; }
};

// Does the line (trimmed, `stored` telling how it lay) have one of `traits`?
bool HasTrait(const LineTraits& traits, std::string_view trimmed, const StoredLine& stored);

class TextReader {
public:
    // How many bytes one read of the file takes.
    static constexpr size_t kBlockSize = 256 * 1024;

    // "File not found" when the file is missing.
    TextReader(FileServices& files, const std::string& path);
    // The next line, of any length; "Input past end of file" when no data is left.
    std::string ReadLine();
    // The same without a copy where the line lies whole in the read block.
    // The view lasts until the next ReadLine, AtEnd or Seek.
    std::string_view ReadLineView();
    // True when no byte is left or the next byte is 26.
    bool AtEnd() { return (pos_ < size_ && buffer_[pos_] != kEndOfData) ? false : AtEndOfBlock(); }
    // How the line last read lay in the file.
    const StoredLine& LastStored() const { return stored_; }
    // From now on a line that must be gathered in pieces (it crosses read
    // blocks or drops a NUL) keeps at most `bytes` of what follows its
    // leading spaces, and its leading spaces may be gone: for a reader that
    // trims every line and must hold little of a line of any length. The
    // bytes not kept are counted in LastStored().dropped.
    void KeepAtMost(size_t bytes) { keep_ = bytes; }
    // After the data has ended: how many bytes the file holds, those from a
    // byte 26 on included (the rest is read, and nothing more can be).
    int64_t CountToPhysicalEnd();
    // Where the next line starts, counted in bytes from the file's start.
    int64_t Offset() const { return base_ + static_cast<int64_t>(pos_); }
    // Where the line last read started.
    int64_t LineStart() const { return lineStart_; }
    // Goes on reading from `offset`, which must be where a line starts.
    void Seek(int64_t offset);
    // True once a byte 26 has ended the data (false at the physical end).
    bool MarkSeen() const { return markSeen_; }
    // The same on a file opened by the caller.
    explicit TextReader(std::unique_ptr<RawFile> file);
    // The stamp of the file this reader reads (taken from its descriptor).
    FileStamp Stamp() { return file_->Stamp(); }
    // Hands every byte read from the file to `watcher` as well, in file
    // order from the start: what a write checks the file against before it
    // puts its new version in place. A Seek ends it (ReadInOrder() false).
    void WatchReads(std::function<void(const uint8_t* bytes, size_t n)> watcher) { readWatcher_ = std::move(watcher); }
    bool ReadInOrder() const { return !seeked_; }
    // How many bytes were read from the file so far (past what was looked at).
    int64_t BytesTaken() const { return base_ + static_cast<int64_t>(taken_); }
    void Close();

private:
    friend void CopyLinesTrimmedUpper(TextReader& in, TextWriter& out);
    friend void CopyUnwantedLines(TextReader& in, TextWriter& out, std::string_view firstBytes);
    friend void SkipLinesWithoutFifthStar(TextReader& in);
    friend int64_t PassPlainLines(TextReader& in, std::string_view firstBytes, TextWriter* out, bool headersStop);
    // Makes sure a byte is waiting at pos_ unless the data has ended.
    bool Fill();
    // AtEnd() where the block is used up or a byte 26 is next.
    bool AtEndOfBlock();
    // Adds a piece of the line being read to carry_, as KeepAtMost says.
    void Carry(std::string_view piece);
    friend int64_t PassLinesWithout(TextReader& in, std::string_view firstBytes, const LineTraits& traits,
                                    TextWriter* out);

    std::unique_ptr<RawFile> file_;
    std::vector<uint8_t> buffer_;
    std::string carry_;  // a line that crosses read blocks or drops a NUL
    int64_t base_ = 0;   // the file offset of buffer_[0]
    size_t pos_ = 0;
    size_t size_ = 0;
    bool eof_ = false;  // the physical end, or byte 26: nothing more is ever read
    bool markSeen_ = false;
    std::function<void(const uint8_t*, size_t)> readWatcher_;
    bool seeked_ = false;
    size_t taken_ = 0;
    int64_t lineStart_ = 0;  // bytes of the block read from the file (size_ may be cut at a mark)
    StoredLine stored_;
    size_t keep_ = std::string::npos;
    bool carryBlank_ = true;  // carry_ holds only spaces so far
};

// The bytes the writer puts out for these lines, each with its CR LF: for
// writes that cannot go through a TextWriter (an append in place).
std::string LinesAsWritten(std::initializer_list<std::string> lines);

class TextWriter {
public:
    // How an existing file's old bytes go.
    enum class Start {
        Emptied,   // at once, as the runtime's write mode did
        // Written over and cut to the new length at Close. For a scratch
        // file written again and again: its blocks are reused, where
        // emptying would free them and have the file system allocate and
        // flush new ones. Its content is the same once it is closed.
        Overwritten,
    };
    // Write: created or emptied. Every write, flush and close is checked;
    // a failure throws the runtime's text ("Disk full", ...). Lines are
    // gathered and go out in large writes.
    TextWriter(FileServices& files, const std::string& path, Start start = Start::Emptied);
    // The same on a file opened (and perhaps wrapped) by the caller.
    explicit TextWriter(std::unique_ptr<RawFile> file) : file_(std::move(file)) {}
    // The line and CR LF, whatever its length.
    void WriteLine(std::string_view line);
    // The line upper-cased (a to z only) and CR LF.
    void WriteLineUpper(std::string_view line);
    // Flushes and syncs to disk, then closes: for files that replace others.
    // Returns the stamp of the file as it was closed.
    FileStamp Commit();
    // Hands every byte that goes to the file through WriteLine, the
    // copies and the sweeps to `watcher` as well, in order (not what is
    // written through File() itself).
    void Watch(std::function<void(const uint8_t* bytes, size_t n)> watcher) { watcher_ = std::move(watcher); }
    // Flushes and closes, reporting a late failure.
    void Close();
    // The file itself, with every line written so far handed to it (not
    // for an Overwritten file, whose new length counts the lines only).
    RawFile& File();

private:
    friend void CopyLinesTrimmedUpper(TextReader& in, TextWriter& out);
    friend void CopyUnwantedLines(TextReader& in, TextWriter& out, std::string_view firstBytes);
    friend int64_t PassPlainLines(TextReader& in, std::string_view firstBytes, TextWriter* out, bool headersStop);
    friend int64_t PassLinesWithout(TextReader& in, std::string_view firstBytes, const LineTraits& traits,
                                    TextWriter* out);
    void Spill();
    // Bytes that already are whole lines in the written form.
    void WriteWholeLines(const uint8_t* bytes, size_t n);

    std::unique_ptr<RawFile> file_;
    std::string pending_;  // lines not yet handed to the file
    bool cutAtClose_ = false;
    std::function<void(const uint8_t*, size_t)> watcher_;
    int64_t written_ = 0;  // bytes handed to the file so far
};

// Every line left in `in`, trimmed of leading spaces and upper-cased, each
// with CR LF, into `out`: byte for byte what
//     while (!in.AtEnd()) out.WriteLineUpper(TrimmedView(in.ReadLineView()));
// writes, in one sweep over each read block instead of a call per line.
// `in` is at its end afterwards.
void CopyLinesTrimmedUpper(TextReader& in, TextWriter& out);

// From where `in` is (a line's start) on, the lines that are already in
// the form the writer writes (ended by CR LF, no leading space, no NUL or
// byte 26) and do not begin with one of `firstBytes`, copied to `out` as
// whole byte ranges: byte for byte what
//     out.WriteLine(TrimmedView(in.ReadLineView()))
// writes for each of them. Stops before the first line that is wanted, has
// another form, or crosses the end of the read block, and at the end of
// the data: the caller reads that line itself.
void CopyUnwantedLines(TextReader& in, TextWriter& out, std::string_view firstBytes);

// From where `in` is (a line's start) on, passes over the lines in the
// writer's form (as above) that have no "*" as their fifth byte, so cannot
// be module headers, sixty-four bytes a step. Stops at the start of the
// first line that may be a header, has another form or crosses the end of
// the read block, and at the end of the data: the caller reads that line
// itself. For a search through the headers of a file too large for the
// screens' index.
void SkipLinesWithoutFifthStar(TextReader& in);

// From where `in` is (a line's start) on, passes over the lines in the
// writer's form that cannot be structure of the file or wanted: no "*" as
// their fifth byte, and a first byte that is none of `firstBytes` (nor a
// space), sixty-four bytes a step, handing them to `out` (when given) as
// whole byte ranges. Stops as SkipLinesWithoutFifthStar stops. Returns how
// many lines it passed. The wide step of WorldReader. Without
// `headersStop`, a "*" as fifth byte stops nothing: only the first bytes
// (and the form) do.
int64_t PassPlainLines(TextReader& in, std::string_view firstBytes, TextWriter* out, bool headersStop = true);

// The same, passing over only lines that have none of `traits` either
// (nor "*" as their fifth byte): byte for byte what PassPlainLines would
// copy of them. With no `out`, lines with leading spaces are passed over
// too where their trimmed text is such a line.
int64_t PassLinesWithout(TextReader& in, std::string_view firstBytes, const LineTraits& traits, TextWriter* out);

}  // namespace bw
