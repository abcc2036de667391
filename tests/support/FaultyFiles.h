// Test support: the system's files with one chosen operation failing, as a
// full disk makes it fail, or with the process dying just before it, to
// show that no failure point and no crash point loses data.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "platform/Files.h"

namespace bw::test {

// Thrown where the process would have died (FailAt with kKill). Nothing
// reaches the disk after it: every later operation throws it again without
// touching a file, so the clean-up the editor tries on its way out (which a
// killed process never gets to run) changes nothing either.
struct SimulatedKill {};

class FaultyFiles : public FileServices {
public:
    enum Op { kWrite, kFlush, kClose, kSync, kRename, kBackup, kOpen, kTruncate, kChmod, kRemove, kOpCount };
    enum Mode { kFail, kKill };

    explicit FaultyFiles(FileServices& real = SystemFiles()) : real_(real) {}

    // The n-th call (from 1) of `op` fails with "Disk full" and the file's
    // name, as the system's files report it (kFail), or the process dies
    // just before it (kKill, see SimulatedKill); 0 fails none. A failing
    // write puts the first half of its bytes on the disk first, as a disk
    // that fills up part-way does.
    void FailAt(Op op, int n, Mode mode = kFail) {
        failOp_ = op;
        failAt_ = n;
        mode_ = mode;
    }
    // The n-th call of `op` ends the process at once with kKilledStatus, as
    // a kill -9 or a power cut does: a write puts the first half of its
    // bytes on the disk first, and no cleanup runs. Use in a child process.
    void KillAt(Op op, int n) {
        FailAt(op, n);
        exit_ = true;
    }
    static constexpr int kKilledStatus = 77;
    // Calls of `op` so far, the failing one included.
    int Count(Op op) const { return counts_[op]; }
    bool Failed() const { return failed_; }
    bool Dead() const { return dead_; }

    // Counts the call and throws when it is the chosen one, naming `path`
    // (or the process is dead already); ending the process (KillAt), it
    // runs `beforeExit` first.
    void Check(Op op, const std::string& path, const std::function<void()>& beforeExit = nullptr);

    std::unique_ptr<RawFile> Open(const std::string& path, OpenMode mode) override;
    bool Exists(const std::string& path) override { return real_.Exists(path); }
    void Rename(const std::string& from, const std::string& to) override {
        Check(kRename, to);
        real_.Rename(from, to);
    }
    void Remove(const std::string& path) override {
        Check(kRemove, path);
        real_.Remove(path);
    }
    void SyncFolderOf(const std::string& path) override {
        if (dead_) throw SimulatedKill{};
        real_.SyncFolderOf(path);
    }
    std::string ReplaceTarget(const std::string& path) override { return real_.ReplaceTarget(path); }
    FileStamp Stamp(const std::string& path) override { return real_.Stamp(path); }
    int64_t FileClockNs() override { return real_.FileClockNs(); }
    void KeepBackup(const std::string& path, const std::string& backup) override {
        Check(kBackup, backup);
        real_.KeepBackup(path, backup);
    }

private:
    FileServices& real_;
    std::array<int, kOpCount> counts_{};
    Op failOp_ = kWrite;
    int failAt_ = 0;
    Mode mode_ = kFail;
    bool failed_ = false;
    bool dead_ = false;
    bool exit_ = false;
};

inline const char* OpName(FaultyFiles::Op op) {
    static const char* names[] = {"write", "flush",    "close", "sync",  "rename",
                                  "backup", "open", "truncate", "chmod", "remove"};
    return names[op];
}

}  // namespace bw::test
