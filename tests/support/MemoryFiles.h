// Test support: a world folder held in memory. The fuzz targets and the
// monkey test run thousands of rewrites; in memory they cost no disk sync,
// and every change to a file can be watched as it lands. Plain names are the
// world folder's files; a path with a folder in it (the art fallback) is
// read from the real files underneath.
#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/Fatal.h"
#include "platform/Files.h"

namespace bw::test {

class MemoryFiles : public FileServices {
public:
    explicit MemoryFiles(FileServices& below = SystemFiles()) : below_(below) {}

    // The world folder's files, name to bytes.
    std::map<std::string, std::shared_ptr<std::string>> files;
    // Called with the file's name after a write to it was closed or a file
    // was renamed onto it: the moments a file's new content is complete.
    std::function<void(const std::string&)> onChange;

    void Put(const std::string& name, const std::string& bytes) { files[name] = std::make_shared<std::string>(bytes); }
    std::string Get(const std::string& name) const {
        auto it = files.find(name);
        return it == files.end() ? std::string() : *it->second;
    }
    bool Has(const std::string& name) const { return files.count(name) != 0; }

    std::unique_ptr<RawFile> Open(const std::string& path, OpenMode mode) override {
        if (Below(path)) {
            if (mode != OpenMode::Read) return below_.Open(path, mode);
            // Art is read at every screen: read each file from disk once.
            auto cached = below_cache_.find(path);
            if (cached == below_cache_.end()) {
                std::unique_ptr<RawFile> in = below_.Open(path, mode);
                auto bytes = std::make_shared<std::string>();
                uint8_t block[65536];
                for (size_t got; (got = in->Read(block, sizeof block)) > 0;)
                    bytes->append(reinterpret_cast<const char*>(block), got);
                cached = below_cache_.emplace(path, bytes).first;
            }
            return std::make_unique<MemoryFile>(*this, path, std::make_shared<std::string>(*cached->second), false);
        }
        auto it = files.find(path);
        if (mode == OpenMode::Read && it == files.end()) throw FatalError(kFileNotFound, path);
        if (mode == OpenMode::Write || it == files.end()) {
            auto fresh = std::make_shared<std::string>();
            if ((mode == OpenMode::ReadWrite || mode == OpenMode::Reuse) && it != files.end()) fresh = it->second;
            files[path] = fresh;
            it = files.find(path);
        }
        return std::make_unique<MemoryFile>(*this, path, it->second, mode != OpenMode::Read);
    }
    bool Exists(const std::string& path) override {
        return Below(path) ? below_cache_.count(path) != 0 || below_.Exists(path) : Has(path);
    }
    void Rename(const std::string& from, const std::string& to) override {
        auto it = files.find(from);
        if (it == files.end()) throw FatalError(kFileNotFound, from);
        std::shared_ptr<std::string> bytes = it->second;
        files.erase(it);
        files[to] = bytes;
        if (onChange) onChange(to);
    }
    void Remove(const std::string& path) override { files.erase(path); }
    void SyncFolderOf(const std::string&) override {}
    std::string ReplaceTarget(const std::string& path) override { return path; }
    void KeepBackup(const std::string& path, const std::string& backup) override {
        auto it = files.find(path);
        if (it != files.end()) files[backup] = std::make_shared<std::string>(*it->second);
    }

private:
    static bool Below(const std::string& path) { return path.find('/') != std::string::npos; }

    class MemoryFile : public RawFile {
    public:
        MemoryFile(MemoryFiles& owner, std::string name, std::shared_ptr<std::string> bytes, bool writable)
            : owner_(owner), name_(std::move(name)), bytes_(std::move(bytes)), writable_(writable) {}
        size_t Read(uint8_t* buffer, size_t n) override {
            size_t available = pos_ < bytes_->size() ? bytes_->size() - pos_ : 0;
            size_t got = std::min(n, available);
            std::copy_n(bytes_->data() + pos_, got, buffer);
            pos_ += got;
            return got;
        }
        void Write(const uint8_t* data, size_t n) override {
            if (!writable_) throw FatalError(kBadFileMode, name_);
            if (bytes_->size() < pos_ + n) bytes_->resize(pos_ + n);
            std::copy_n(data, n, bytes_->data() + pos_);
            pos_ += n;
            written_ = true;
        }
        void Flush() override {}
        void Sync() override {}
        void Close() override {
            if (closed_) return;
            closed_ = true;
            // A temporary file's content counts when it is renamed into place.
            if (written_ && owner_.onChange && owner_.Has(name_)) owner_.onChange(name_);
        }
        int64_t Size() override { return static_cast<int64_t>(bytes_->size()); }
        void Seek(int64_t position) override { pos_ = static_cast<size_t>(position); }
        void Truncate(int64_t size) override {
            bytes_->resize(static_cast<size_t>(size));
            written_ = true;
        }
        void TakePermissionsOf(const std::string&) override {}

    private:
        MemoryFiles& owner_;
        std::string name_;
        std::shared_ptr<std::string> bytes_;
        bool writable_;
        size_t pos_ = 0;
        bool written_ = false;
        bool closed_ = false;
    };

    FileServices& below_;
    // Shared by every instance: the art under a test never changes.
    static inline std::map<std::string, std::shared_ptr<std::string>> below_cache_;
};

}  // namespace bw::test
