// Text files line by line, as the DOS runtime read and wrote them: lines end
// in CR LF on writing; on reading CR ends a line and swallows a LF right
// after it, a lone LF stays in the line, NUL bytes are dropped and byte 26
// ends the data.
#pragma once
#include <memory>
#include <string>

#include "platform/Files.h"

namespace bw {

class TextReader {
public:
    // "File not found" when the file is missing.
    TextReader(FileServices& files, const std::string& path);
    // The next line; "Input past end of file" when no data is left.
    std::string ReadLine();
    // True when no byte is left or the next byte is 26. Asked after a read.
    bool AtEnd();
    void Close();

private:
    std::unique_ptr<RawFile> file_;
    std::string buffer_;
    size_t pos_ = 0;
    bool eof_ = false;
    bool Fill();
};

class TextWriter {
public:
    // Write: created or emptied. Every write, flush and close is checked.
    TextWriter(FileServices& files, const std::string& path);
    void WriteLine(const std::string& line);
    // Flushes and syncs to disk, then closes.
    void Commit();
    void Close();
    RawFile& File() { return *file_; }

private:
    std::unique_ptr<RawFile> file_;
};

}  // namespace bw
