#include "support/FaultyFiles.h"

#include <unistd.h>

#include "platform/Fatal.h"

namespace bw::test {
namespace {

class FaultyFile : public RawFile {
public:
    FaultyFile(FaultyFiles& owner, std::unique_ptr<RawFile> real, std::string path, bool writable)
        : owner_(owner), real_(std::move(real)), path_(std::move(path)), writable_(writable) {}

    size_t Read(uint8_t* buffer, size_t n) override {
        if (owner_.Dead()) throw SimulatedKill{};
        return real_->Read(buffer, n);
    }
    void Write(const uint8_t* data, size_t n) override {
        auto half = [&] {
            real_->Write(data, n / 2);
            real_->Flush();
        };
        try {
            owner_.Check(FaultyFiles::kWrite, path_, half);
        } catch (const FatalError&) {
            half();
            throw;
        }
        real_->Write(data, n);
    }
    void Flush() override {
        if (writable_) owner_.Check(FaultyFiles::kFlush, path_);
        real_->Flush();
    }
    void Sync() override {
        if (writable_) owner_.Check(FaultyFiles::kSync, path_);
        real_->Sync();
    }
    void Close() override {
        if (closed_) return;
        closed_ = true;
        // A full disk fails the closing of a file written to, never of one
        // only read (the art a redraw loads).
        if (writable_) owner_.Check(FaultyFiles::kClose, path_);
        real_->Close();
    }
    int64_t Size() override {
        if (owner_.Dead()) throw SimulatedKill{};
        return real_->Size();
    }
    void Seek(int64_t position) override {
        if (owner_.Dead()) throw SimulatedKill{};
        real_->Seek(position);
    }
    void Truncate(int64_t size) override {
        owner_.Check(FaultyFiles::kTruncate, path_);
        real_->Truncate(size);
    }
    void TakePermissionsOf(const std::string& from) override {
        owner_.Check(FaultyFiles::kChmod, path_);
        real_->TakePermissionsOf(from);
    }
    FileStamp Stamp() override { return real_->Stamp(); }

private:
    FaultyFiles& owner_;
    // A dying process loses what it buffered: the real file is dropped
    // without the flush a Close would do.
    std::unique_ptr<RawFile> real_;
    std::string path_;
    bool writable_;
    bool closed_ = false;
};

}  // namespace

void FaultyFiles::Check(Op op, const std::string& path, const std::function<void()>& beforeExit) {
    if (dead_) throw SimulatedKill{};
    ++counts_[op];
    if (op == failOp_ && counts_[op] == failAt_) {
        failed_ = true;
        if (exit_) {
            if (beforeExit) beforeExit();
            ::_exit(kKilledStatus);
        }
        if (mode_ == kKill) {
            dead_ = true;
            throw SimulatedKill{};
        }
        throw FatalError(kDiskFull, path);
    }
}

std::unique_ptr<RawFile> FaultyFiles::Open(const std::string& path, OpenMode mode) {
    // Opening for reading fails too (a full disk never does that, a vanished
    // or unreadable file does): every open is a point of the sweep.
    Check(kOpen, path);
    return std::make_unique<FaultyFile>(*this, real_.Open(path, mode), path, mode != OpenMode::Read);
}

}  // namespace bw::test
