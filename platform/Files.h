// Raw file services: the DOS file calls the editor is built on. Every
// failure throws FatalError with the runtime's text, so callers never test
// return codes. Paths are used exactly as given, relative to the current
// folder (the author's world folder).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace bw {

// Only regular files are opened: a folder reads as "File not found", and a
// FIFO, a device or a socket stops with "Not a regular file" (the name as
// the detail) before it can block the editor or feed it bytes for ever.
enum class OpenMode {
    Read,       // must exist, else "File not found"
    // A new file: whatever is at the path (an old file, a planted link) is
    // removed first and the file created afresh, so no write ever goes
    // through a link to a file the author did not mean.
    Write,
    ReadWrite,  // created if missing, kept as it is, positioned at its start
    // A scratch file written over again and again: the file already there
    // is opened as it is (its blocks reused), but only when it is a regular
    // file of this name alone; a link, a file with another name (a hard
    // link) or anything else is removed and the file created afresh, as
    // Write does.
    Reuse,
};

// What identifies one version of a file: another program's save (even one
// that keeps the size) or a replaced file gives a different stamp.
struct FileStamp {
    bool known = false;  // false: nothing can be told, assume it changed
    uint64_t device = 0, inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

class RawFile {
public:
    virtual ~RawFile() = default;
    // Up to n bytes; 0 only at the end of the file.
    virtual size_t Read(uint8_t* buffer, size_t n) = 0;
    // May buffer: a full disk can surface only at Flush or Close.
    virtual void Write(const uint8_t* data, size_t n) = 0;
    virtual void Flush() = 0;
    virtual void Sync() = 0;    // flush, then wait until the bytes are on the disk
    virtual void Close() = 0;   // flush and close; a second Close does nothing
    virtual int64_t Size() = 0;
    virtual void Seek(int64_t position) = 0;
    virtual void Truncate(int64_t size) = 0;
    // Gives this open file the permission bits of the file at `from` (when
    // it exists): set on the descriptor, never through a path.
    virtual void TakePermissionsOf(const std::string& from) = 0;
    // The stamp of the file this descriptor reads, whatever stands at its
    // path by now (another program's save may have replaced it since it was
    // opened); not known where the services cannot tell.
    virtual FileStamp Stamp() { return {}; }

    void Write(const std::string& bytes) {
        Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
};

class FileServices {
public:
    virtual ~FileServices() = default;
    virtual std::unique_ptr<RawFile> Open(const std::string& path, OpenMode mode) = 0;
    virtual bool Exists(const std::string& path) = 0;
    // Replaces `to` atomically when it exists.
    virtual void Rename(const std::string& from, const std::string& to) = 0;
    virtual void Remove(const std::string& path) = 0;          // missing is fine
    virtual void SyncFolderOf(const std::string& path) = 0;    // makes a rename durable
    // The file that replacing `path` must replace: where a symbolic link at
    // `path` leads (link by link, each relative to its own folder), or
    // `path` itself. A world whose gametext.dat is a link to the author's
    // real file keeps the link, and the real file gets the new content.
    virtual std::string ReplaceTarget(const std::string& path) = 0;
    // The file's stamp now; not known when the file is missing or the
    // services cannot tell.
    virtual FileStamp Stamp(const std::string& path) {
        (void)path;
        return {};
    }
    // Now, in nanoseconds on the clock file times are stamped with: how long
    // ago a stamp's times were set. 0 where the services cannot tell.
    virtual int64_t FileClockNs() { return 0; }
    // Makes `backup` hold what `path` holds now, before `path` is replaced:
    // a hard link where the file system allows one (no copy), else a copy.
    // Whatever stood at `backup` goes first, so nothing is ever written
    // through a link found there. A missing `path` leaves nothing to keep.
    virtual void KeepBackup(const std::string& path, const std::string& backup) = 0;
};

// The operating system's files.
FileServices& SystemFiles();

}  // namespace bw
