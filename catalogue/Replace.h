// The crash-safe replace every write of the world's files goes through: the
// new content is written to a temporary file beside the file it replaces,
// synced, and renamed over it, the old version staying behind as path.bak.
// A crash at any point leaves the old file or the complete new one.
//
//     Replacement r = BeginReplace(files, path);
//     ... write the new content to r.out ...
//     r.out.Commit();
//     FinishReplace(ed, path, &r);     // on failure: AbandonReplace(files, path)
//
// FinishReplace also notes the replace for the last write's undo
// (catalogue/LastWrite.h): every write through here can be taken back.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/TextFile.h"
#include "core/Editor.h"

namespace bw {

// A checksum of a file's bytes, taken as they pass: four lanes of 64-bit
// multiply and rotate over 32-byte blocks, so it keeps up with the copy.
class ContentHash {
public:
    void Add(const uint8_t* bytes, size_t n);
    uint64_t Value() const;

private:
    void Block(const uint8_t* p);
    uint64_t lane_[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                         0x082EFA98EC4E6C89ull};
    uint8_t part_[32] = {};
    size_t partLength_ = 0;
    uint64_t total_ = 0;
};

// The checksum of the whole file at `path`.
uint64_t HashOfFile(FileServices& files, const std::string& path);

// The new content's writer and the checksum of every byte handed to it.
struct Replacement {
    TextWriter out;
    // Unknown when the writer moved about in the file instead of writing it
    // from its start to its end.
    std::shared_ptr<std::optional<ContentHash>> written;
    // The bytes themselves, while there are at most kKeptWriteBytes of them
    // (and no move about the file): the last write's undo takes the world's
    // units from them, without reading the file again. A file larger than
    // that before the replace keeps none at all, so that a write on a large
    // world holds no more memory than before.
    std::shared_ptr<std::optional<std::string>> kept;
};

inline constexpr size_t kKeptWriteBytes = size_t{1} << 20;

// The file that is replaced (where a link at `path` leads), its temporary
// file and its backup.
std::string ReplacedFile(FileServices& files, const std::string& path);
std::string TempPathFor(FileServices& files, const std::string& path);
std::string BackupPathFor(const std::string& replaced);

// Opens the temporary file for the new content of `path`, with the old
// file's permissions before any content goes in. A write-protected `path`
// still refuses the change. The temporary file is always made new (a link
// or file planted under its name is removed, not written through).
Replacement BeginReplace(FileServices& files, const std::string& path);
// The temporary file is complete and on the disk: it takes the old file's
// place in one step, the old file staying behind as the backup. `written`
// (the Replacement it was written through, or nullptr) saves reading it
// again for its checksum. `stillAsRead`, if given, runs once the backup is
// made and just before the rename, and throws to stop it: the last moment
// to tell that another program saved meanwhile (the backup's link changes
// the file's change time, so a check of the whole stamp must come before it).
void FinishReplace(Editor& ed, const std::string& path, const Replacement* written,
                   const std::function<void()>& stillAsRead = {});
// The same for a replace that is not an author's write (the company list
// settled at start-up): it leaves the last write's record alone.
void FinishReplaceUnnoted(FileServices& files, const std::string& path);
// Removes the temporary file. Never throws.
void AbandonReplace(FileServices& files, const std::string& path);

}  // namespace bw
