// Bytes held in memory, read as a file: for passes that read a world
// through the file readers when it was handed in as bytes.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Fatal.h"
#include "platform/Files.h"

namespace bw {

class BytesFile : public RawFile {
public:
    // `bytes` must outlive the file.
    explicit BytesFile(const std::string& bytes) : bytes_(bytes) {}
    size_t Read(uint8_t* buffer, size_t n) override {
        const size_t take = std::min(n, bytes_.size() - pos_);
        std::memcpy(buffer, bytes_.data() + pos_, take);
        pos_ += take;
        return take;
    }
    void Write(const uint8_t*, size_t) override { throw FatalError("Bad file mode"); }
    void Flush() override {}
    void Sync() override {}
    void Close() override {}
    int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }
    void Seek(int64_t position) override { pos_ = std::min(bytes_.size(), static_cast<size_t>(position)); }
    void Truncate(int64_t) override { throw FatalError("Bad file mode"); }
    void TakePermissionsOf(const std::string&) override {}

private:
    const std::string& bytes_;
    size_t pos_ = 0;
};

}  // namespace bw
