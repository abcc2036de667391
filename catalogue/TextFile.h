// Text files line by line, as the DOS runtime read and wrote them: lines end
// in CR LF on writing; on reading CR ends a line and swallows a LF right
// after it, a lone LF stays in the line (and so does a CR right after such
// a LF), NUL bytes are dropped and byte 26 ends the data.
//
// Readers follow the read-then-test rule: read a line, then ask AtEnd().
// A file with no data at all cannot be read ("Input past end of file"), so
// a reader that must cope with an empty file asks AtEnd() once before its
// first read.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace bw {

class TextReader {
public:
    // "File not found" when the file is missing.
    TextReader(FileServices& files, const std::string& path);
    // The next line, of any length; "Input past end of file" when no data is left.
    std::string ReadLine();
    // True when no byte is left or the next byte is 26.
    bool AtEnd();
    void Close();

private:
    // Makes sure a byte is waiting at pos_ unless the data has ended.
    bool Fill();

    std::unique_ptr<RawFile> file_;
    std::vector<uint8_t> buffer_;
    size_t pos_ = 0;
    size_t size_ = 0;
    bool eof_ = false;  // the physical end, or byte 26: nothing more is ever read
};

// The bytes the writer puts out for these lines, each with its CR LF: for
// writes that cannot go through a TextWriter (an append in place).
std::string LinesAsWritten(std::initializer_list<std::string> lines);

class TextWriter {
public:
    // Write: created or emptied. Every write, flush and close is checked;
    // a failure throws the runtime's text ("Disk full", ...).
    TextWriter(FileServices& files, const std::string& path);
    // The line and CR LF, whatever its length.
    void WriteLine(const std::string& line);
    // Flushes and syncs to disk, then closes: for files that replace others.
    void Commit();
    // Flushes and closes, reporting a late failure.
    void Close();
    RawFile& File() { return *file_; }

private:
    std::unique_ptr<RawFile> file_;
    std::string line_;  // reused so a line goes out in one write
};

}  // namespace bw
