#include "catalogue/Replace.h"

#include <cstring>
#include <vector>

#include "catalogue/GameText.h"
#include "catalogue/LastWrite.h"

namespace bw {
namespace {

inline uint64_t Rotate(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;

// Hands every byte written on to the file and into the checksum. Moving
// about in the file makes the checksum unknown: it then no longer follows
// the bytes the file ends with.
class HashingFile : public RawFile {
public:
    HashingFile(std::unique_ptr<RawFile> inner, std::shared_ptr<std::optional<ContentHash>> hash,
                std::shared_ptr<std::optional<std::string>> kept)
        : inner_(std::move(inner)), hash_(std::move(hash)), kept_(std::move(kept)) {}
    size_t Read(uint8_t* buffer, size_t n) override { return inner_->Read(buffer, n); }
    void Write(const uint8_t* data, size_t n) override {
        if (*hash_) (*hash_)->Add(data, n);
        if (*kept_) {
            if ((*kept_)->size() + n > kKeptWriteBytes) kept_->reset();
            else (*kept_)->append(reinterpret_cast<const char*>(data), n);
        }
        inner_->Write(data, n);
    }
    void Flush() override { inner_->Flush(); }
    void Sync() override { inner_->Sync(); }
    void Close() override { inner_->Close(); }
    int64_t Size() override { return inner_->Size(); }
    void Seek(int64_t position) override {
        hash_->reset();
        kept_->reset();
        inner_->Seek(position);
    }
    void Truncate(int64_t size) override {
        hash_->reset();
        kept_->reset();
        inner_->Truncate(size);
    }
    void TakePermissionsOf(const std::string& from) override { inner_->TakePermissionsOf(from); }
    FileStamp Stamp() override { return inner_->Stamp(); }

private:
    std::unique_ptr<RawFile> inner_;
    std::shared_ptr<std::optional<ContentHash>> hash_;
    std::shared_ptr<std::optional<std::string>> kept_;
};

// A symbolic link stands at `path`, not followed for it.
bool LinkInPlace(FileServices& files, const std::string& path) { return files.ReplaceTarget(path) != path; }

void PutInPlace(FileServices& files, const std::string& target, const std::function<void()>& stillAsRead = {}) {
    // A link in the company list's place is no list to keep.
    if (!LinkInPlace(files, target)) files.KeepBackup(target, BackupPathFor(target));
    if (stillAsRead) stillAsRead();
    files.Rename(target + ".tmp", target);
    files.SyncFolderOf(target);
}

}  // namespace

void ContentHash::Block(const uint8_t* p) {
    for (int l = 0; l < 4; ++l) {
        uint64_t word;
        std::memcpy(&word, p + 8 * l, 8);
        lane_[l] = Rotate(lane_[l] + word * kPrime2, 31) * kPrime1;
    }
}

void ContentHash::Add(const uint8_t* bytes, size_t n) {
    if (n == 0) return;  // an empty line's view may hold no pointer at all
    total_ += n;
    if (partLength_ > 0) {
        size_t take = std::min(n, sizeof part_ - partLength_);
        std::memcpy(part_ + partLength_, bytes, take);
        partLength_ += take;
        bytes += take;
        n -= take;
        if (partLength_ < sizeof part_) return;
        Block(part_);
        partLength_ = 0;
    }
    for (; n >= 32; bytes += 32, n -= 32) Block(bytes);
    std::memcpy(part_, bytes, n);
    partLength_ = n;
}

uint64_t ContentHash::Value() const {
    uint64_t h = Rotate(lane_[0], 1) + Rotate(lane_[1], 7) + Rotate(lane_[2], 12) + Rotate(lane_[3], 18);
    h ^= total_ * kPrime1;
    for (size_t i = 0; i < partLength_; ++i) h = Rotate(h ^ (part_[i] * kPrime2), 23) * kPrime1;
    h ^= h >> 29;
    h *= kPrime2;
    h ^= h >> 32;
    return h;
}

uint64_t HashOfFile(FileServices& files, const std::string& path) {
    std::unique_ptr<RawFile> in = files.Open(path, OpenMode::Read);
    std::vector<uint8_t> buffer(TextReader::kBlockSize);
    ContentHash hash;
    for (size_t n; (n = in->Read(buffer.data(), buffer.size())) > 0;) hash.Add(buffer.data(), n);
    in->Close();
    return hash.Value();
}

// When the world's file is a link, the file it leads to is the one
// replaced, in its own folder: the link stays a link and the author's real
// file changes. The company list is derived, and may come from someone
// else's archive: a link in its place is itself replaced by the new list,
// and what it led to is never touched.
std::string ReplacedFile(FileServices& files, const std::string& path) {
    return path == kCompanyFileName ? path : files.ReplaceTarget(path);
}

// New content is written beside the file it replaces, so the rename that
// puts it in place stays within one folder (and one file system).
std::string TempPathFor(FileServices& files, const std::string& path) { return ReplacedFile(files, path) + ".tmp"; }

// One step back: the file being replaced stays as path.bak.
std::string BackupPathFor(const std::string& replaced) { return replaced + ".bak"; }

Replacement BeginReplace(FileServices& files, const std::string& path) {
    std::string target = ReplacedFile(files, path);
    // A link kept in place (the company list's) is neither opened nor asked
    // for permissions: that would reach the file it leads to.
    const bool link = LinkInPlace(files, target);
    if (!link && files.Exists(target)) files.Open(target, OpenMode::ReadWrite)->Close();
    auto hash = std::make_shared<std::optional<ContentHash>>(ContentHash{});
    auto kept = std::make_shared<std::optional<std::string>>();
    if (const FileStamp old = files.Stamp(target); !old.known || old.size <= static_cast<int64_t>(kKeptWriteBytes)) {
        kept->emplace();
        if (old.known) (*kept)->reserve(static_cast<size_t>(old.size) + 4096);
    }
    Replacement r{
        TextWriter(std::make_unique<HashingFile>(files.Open(target + ".tmp", OpenMode::Write), hash, kept)), hash,
        kept};
    try {
        if (!link) r.out.File().TakePermissionsOf(target);
    } catch (...) {
        // A refused permission change leaves no temporary file behind.
        try {
            r.out.Close();
        } catch (...) {
            // The refusal is the failure reported.
        }
        AbandonReplace(files, path);
        throw;
    }
    return r;
}

void FinishReplace(Editor& ed, const std::string& path, const Replacement* written,
                   const std::function<void()>& stillAsRead) {
    FileServices& files = ed.platform.Files();
    std::string target = ReplacedFile(files, path);
    std::optional<uint64_t> hash;
    if (written && *written->written) hash = (*written->written)->Value();
    if (!hash) hash = HashOfFile(files, target + ".tmp");
    // A link replaced in place held no list of ours: the write made the file.
    FileVersion before = LinkInPlace(files, target) ? FileVersion{} : VersionBeforeReplace(files, target);
    PutInPlace(files, target, stillAsRead);
    std::string* bytes = written && *written->kept ? &**written->kept : nullptr;
    NoteReplace(ed, target, before, *hash, bytes);
    // The editor's own write: the change notice it brings is no news.
    if (path == ed.GameTextFileName) ed.KnownWorldStamp = files.Stamp(path);
}

void FinishReplaceUnnoted(FileServices& files, const std::string& path) { PutInPlace(files, ReplacedFile(files, path)); }

void AbandonReplace(FileServices& files, const std::string& path) {
    try {
        files.Remove(TempPathFor(files, path));
    } catch (...) {
        // A leftover temporary file harms nothing; the next replace removes it.
    }
}

}  // namespace bw
