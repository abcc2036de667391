// Test support: the system's files with one chosen operation failing, as a
// full disk makes it fail, to show that no failure point loses data.
#pragma once
#include <array>
#include <string>

#include "platform/Files.h"

namespace bw::test {

class FaultyFiles : public FileServices {
public:
    enum Op { kWrite, kFlush, kClose, kSync, kRename, kOpCount };

    explicit FaultyFiles(FileServices& real = SystemFiles()) : real_(real) {}

    // The n-th call (from 1) of `op` fails with "Disk full"; 0 fails none.
    // A failing write puts the first half of its bytes on the disk first,
    // as a disk that fills up part-way does.
    void FailAt(Op op, int n) {
        failOp_ = op;
        failAt_ = n;
    }
    // Calls of `op` so far, the failing one included.
    int Count(Op op) const { return counts_[op]; }
    bool Failed() const { return failed_; }

    // Counts the call and throws when it is the chosen one.
    void Check(Op op);

    std::unique_ptr<RawFile> Open(const std::string& path, OpenMode mode) override;
    bool Exists(const std::string& path) override { return real_.Exists(path); }
    void Rename(const std::string& from, const std::string& to) override {
        Check(kRename);
        real_.Rename(from, to);
    }
    void Remove(const std::string& path) override { real_.Remove(path); }
    void SyncFolderOf(const std::string& path) override { real_.SyncFolderOf(path); }
    void CopyPermissions(const std::string& from, const std::string& to) override { real_.CopyPermissions(from, to); }

private:
    FileServices& real_;
    std::array<int, kOpCount> counts_{};
    Op failOp_ = kWrite;
    int failAt_ = 0;
    bool failed_ = false;
};

inline const char* OpName(FaultyFiles::Op op) {
    static const char* names[] = {"write", "flush", "close", "sync", "rename"};
    return names[op];
}

}  // namespace bw::test
