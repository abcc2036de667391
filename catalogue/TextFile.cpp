#include "catalogue/TextFile.h"

#include "platform/Fatal.h"

namespace bw {
namespace {

constexpr uint8_t kNul = 0;
constexpr uint8_t kLf = 10;
constexpr uint8_t kCr = 13;
constexpr uint8_t kEndOfData = 26;
constexpr size_t kBlockSize = 64 * 1024;
constexpr const char* kLineEnd = "\r\n";

bool Special(uint8_t b) { return b == kNul || b == kLf || b == kCr || b == kEndOfData; }

}  // namespace

TextReader::TextReader(FileServices& files, const std::string& path)
    : file_(files.Open(path, OpenMode::Read)), buffer_(kBlockSize) {}

bool TextReader::Fill() {
    if (pos_ < size_) return true;
    if (eof_) return false;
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

std::string TextReader::ReadLine() {
    if (AtEnd()) throw FatalError(kInputPastEnd);
    std::string line;
    // A CR ends the line unless it follows a LF that stayed in the line.
    bool afterLoneLf = false;
    for (;;) {
        if (AtEnd()) return line;
        // Copy the run of ordinary bytes in one go.
        size_t start = pos_;
        while (pos_ < size_ && !Special(buffer_[pos_])) ++pos_;
        if (pos_ > start) {
            line.append(reinterpret_cast<const char*>(buffer_.data() + start), pos_ - start);
            afterLoneLf = false;
            continue;
        }
        uint8_t b = buffer_[pos_];
        if (b == kEndOfData) continue;  // AtEnd() above settles it
        ++pos_;
        if (b == kNul) continue;
        if (b == kLf) {
            line.push_back('\n');
            afterLoneLf = true;
            continue;
        }
        // CR
        if (afterLoneLf) {
            line.push_back('\r');
            afterLoneLf = false;
            continue;
        }
        if (Fill() && buffer_[pos_] == kLf) ++pos_;
        return line;
    }
}

void TextReader::Close() {
    if (file_) file_->Close();
}

std::string LinesAsWritten(std::initializer_list<std::string> lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes.append(line).append(kLineEnd);
    return bytes;
}

TextWriter::TextWriter(FileServices& files, const std::string& path) : file_(files.Open(path, OpenMode::Write)) {}

void TextWriter::WriteLine(const std::string& line) {
    line_.assign(line);
    line_.append(kLineEnd);
    file_->Write(line_);
}


void TextWriter::Commit() {
    file_->Flush();
    file_->Sync();
    file_->Close();
}

void TextWriter::Close() { file_->Close(); }

}  // namespace bw
