// The system's files, every service handed straight on: a test that changes
// one service (a clock, a count, a stamp) overrides just that one.
#pragma once
#include <memory>
#include <string>

#include "platform/Files.h"

namespace bw::test {

class PassThroughFiles : public FileServices {
public:
    std::unique_ptr<RawFile> Open(const std::string& path, OpenMode mode) override { return real_.Open(path, mode); }
    bool Exists(const std::string& path) override { return real_.Exists(path); }
    void Rename(const std::string& from, const std::string& to) override { real_.Rename(from, to); }
    void Remove(const std::string& path) override { real_.Remove(path); }
    void SyncFolderOf(const std::string& path) override { real_.SyncFolderOf(path); }
    std::string ReplaceTarget(const std::string& path) override { return real_.ReplaceTarget(path); }
    FileStamp Stamp(const std::string& path) override { return real_.Stamp(path); }
    int64_t FileClockNs() override { return real_.FileClockNs(); }
    void KeepBackup(const std::string& path, const std::string& backup) override { real_.KeepBackup(path, backup); }

protected:
    FileServices& real_ = SystemFiles();
};

}  // namespace bw::test
