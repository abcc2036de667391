// The operating system's files behind the raw file services. Writes are
// buffered as DOS buffered them, so a full disk may only show at Flush or
// Close; every result is checked and turned into the runtime's text.
//
// A world folder may come from someone else's archive: only regular files
// are opened (tested on a descriptor opened without blocking, so a FIFO
// cannot hang the editor), and files the editor creates are created afresh
// without following a link, so a planted link cannot make a write land in
// another file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/Fatal.h"
#include "platform/Files.h"

namespace bw {
namespace {

FileStamp StampOf(const struct stat& st) {
    FileStamp stamp;
    stamp.known = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

[[noreturn]] void Fail(int error, const std::string& path) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case EISDIR:
            throw FatalError(kFileNotFound, path);
        case ENXIO:  // a socket, or a device with nothing behind it
        case ENODEV:
            throw FatalError(kNotRegularFile, path);
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            throw FatalError(kDiskFull, path);
        case EACCES:
        case EPERM:
        case EROFS:
            throw FatalError(kPermissionDenied, path);
        default:
            throw FatalError(kDeviceIOError, path);
    }
}

// A folder stands where the editor must put a file of its own (its scratch
// file, a backup, a temporary file): no write can go ahead, and the author
// is told which, not that some file was not found.
[[noreturn]] void FolderInTheWay(const std::string& path) {
    size_t slash = path.rfind('/');
    throw RefusedWrite((slash == std::string::npos ? path : path.substr(slash + 1)) + " is a folder");
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Removes the entry at `path` (a link itself, never what it leads to);
// missing is fine.
void Unlink(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return;
    int error = errno;
    if (error == EISDIR || IsFolder(path)) FolderInTheWay(path);
    Fail(error, path);
}

class SystemFile : public RawFile {
public:
    // How a file's written bytes go to the disk before it is synced.
    enum class Writeback {
        Lazy,   // when the system pleases
        // Started as each piece is complete, while the writer goes on: for
        // a new file that is synced once it is whole (the replace's
        // temporary file), so that the sync at its end waits only for the
        // last piece instead of for the whole file.
        Early,
    };
    SystemFile(int fd, std::string path, Writeback writeback = Writeback::Lazy)
        : fd_(fd), path_(std::move(path)), early_(writeback == Writeback::Early) {}
    ~SystemFile() override {
        if (fd_ >= 0) ::close(fd_);  // an unwinding close reports nothing
    }

    size_t Read(uint8_t* buffer, size_t n) override {
        Flush();
        for (;;) {
            ssize_t got = ::read(fd_, buffer, n);
            if (got >= 0) {
                MovedTo(position_ + got);
                return static_cast<size_t>(got);
            }
            if (errno != EINTR) Fail(errno, path_);
        }
    }
    void Write(const uint8_t* data, size_t n) override {
        if (pending_.size() + n > kBufferSize) Flush();
        if (n >= kBufferSize) {
            WriteOut(data, n);  // already a large piece: no copy
            return;
        }
        pending_.insert(pending_.end(), data, data + n);
    }
    void Flush() override {
        if (pending_.empty()) return;
        std::vector<uint8_t> out;
        out.swap(pending_);  // dropped on failure, as before
        WriteOut(out.data(), out.size());
        out.clear();
        pending_.swap(out);  // keeps the storage for the next bytes
    }
    void Sync() override {
        Flush();
        if (::fsync(fd_) != 0) Fail(errno, path_);
    }
    void Close() override {
        if (fd_ < 0) return;
        try {
            Flush();
        } catch (...) {
            ::close(fd_);
            fd_ = -1;
            throw;
        }
        int result = ::close(fd_);
        fd_ = -1;
        if (result != 0 && errno != EINTR) Fail(errno, path_);
    }
    int64_t Size() override {
        Flush();
        struct stat st {};
        if (::fstat(fd_, &st) != 0) Fail(errno, path_);
        return st.st_size;
    }
    void Seek(int64_t position) override {
        Flush();
        if (::lseek(fd_, position, SEEK_SET) < 0) Fail(errno, path_);
        MovedTo(position);
    }
    void Truncate(int64_t size) override {
        Flush();
        if (::ftruncate(fd_, size) != 0) Fail(errno, path_);
    }
    void TakePermissionsOf(const std::string& from) override {
        struct stat st {};
        if (::stat(from.c_str(), &st) != 0) return;
        if (::fchmod(fd_, st.st_mode & 07777) != 0) Fail(errno, path_);
    }
    FileStamp Stamp() override {
        Flush();
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return {};
        return StampOf(st);
    }

private:
    void WriteOut(const uint8_t* data, size_t n) {
        size_t done = 0;
        while (done < n) {
            ssize_t put = ::write(fd_, data + done, n - done);
            if (put < 0) {
                if (errno == EINTR) continue;
                Fail(errno, path_);
            }
            done += static_cast<size_t>(put);
        }
        position_ += static_cast<int64_t>(n);
        if (!early_) return;
        // The step grows with the file, so that a large file is not handed
        // to the disk in hundreds of small requests (each one costs a
        // virtual machine's disk a trip to its host), while a small one still
        // has most of its bytes on their way before its sync.
        const int64_t step = std::clamp(position_ / 8, kWritebackStep, kWritebackStepMost);
        if (position_ - writebackFrom_ >= step) {
#if defined(__linux__)
            // Only a start: a failure of the disk shows at the sync, which
            // still waits for every byte.
            ::sync_file_range(fd_, writebackFrom_, position_ - writebackFrom_, SYNC_FILE_RANGE_WRITE);
#endif
            writebackFrom_ = position_;
        }
    }
    // Reading or seeking moves where the next write lands: the writeback
    // starts from there.
    void MovedTo(int64_t position) {
        position_ = position;
        writebackFrom_ = position;
    }

    // Small writes are gathered up to this size; larger ones go straight out.
    static constexpr size_t kBufferSize = 64 * 1024;
    static constexpr int64_t kWritebackStep = 256 * 1024;
    static constexpr int64_t kWritebackStepMost = 4 * 1024 * 1024;
    int fd_;
    std::string path_;
    std::vector<uint8_t> pending_;
    bool early_;
    int64_t position_ = 0;       // where the next byte written lands
    int64_t writebackFrom_ = 0;  // the first byte written since the last start
};

constexpr off_t kReleaseAsideFrom = 4 * 1024 * 1024;

// Lets go of an old version's last name without waiting for its blocks:
// `fd` holds the version open, so removing its name only took the name,
// and the file system frees the file (a large cached one costs
// milliseconds) when the descriptor closes. That close happens on a thread
// of its own, beside the action that goes on. Nothing is left behind by a
// kill: the name is gone already, and the system closes what a dead
// process held. A file smaller than kReleaseAsideFrom is freed at once: that
// costs less than starting a thread.
void ReleaseAside(int fd) {
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (...) {
        ::close(fd);  // no thread to be had: freed here, as before
    }
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

class System : public FileServices {
public:
    System() {
        // A file-size limit must come back as a failed write ("Disk full"),
        // not kill the editor with the author's work half written.
        std::signal(SIGXFSZ, SIG_IGN);
    }
    std::unique_ptr<RawFile> Open(const std::string& path, OpenMode mode) override {
        // What is written new is written to be synced and put in place.
        if (mode == OpenMode::Write) return Create(path, SystemFile::Writeback::Early);
        if (mode == OpenMode::Reuse) return Reuse(path);
        int flags = O_CLOEXEC | O_NONBLOCK | (mode == OpenMode::Read ? O_RDONLY : O_RDWR | O_CREAT);
        int fd;
        do fd = ::open(path.c_str(), flags, 0666);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) Fail(errno, path);
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            int error = errno;
            ::close(fd);
            Fail(error, path);
        }
        if (!S_ISREG(st.st_mode)) {
            ::close(fd);
            // A folder is no file at all, as DOS saw it; anything else that is
            // not a plain file (FIFO, device, socket) is named as such.
            throw FatalError(S_ISDIR(st.st_mode) ? kFileNotFound : kNotRegularFile, path);
        }
        // Reads and writes of a regular file wait as they always did.
        int status = ::fcntl(fd, F_GETFL);
        if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
            int error = errno;
            ::close(fd);
            Fail(error, path);
        }
        return std::make_unique<SystemFile>(fd, path);
    }
    bool Exists(const std::string& path) override {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    }
    void Rename(const std::string& from, const std::string& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0) {
            int error = errno;
            if (error == EISDIR || IsFolder(to)) FolderInTheWay(to);
            Fail(error, to);
        }
    }
    void Remove(const std::string& path) override { Unlink(path); }
    void SyncFolderOf(const std::string& path) override {
        std::string folder = FolderOf(path);
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;  // a folder we cannot open cannot be synced either
        ::fsync(fd);         // some file systems refuse a folder sync; the rename stands
        ::close(fd);
    }
    FileStamp Stamp(const std::string& path) override {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
        return StampOf(st);
    }
    int64_t FileClockNs() override {
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    std::string ReplaceTarget(const std::string& path) override {
        std::string at = path;
        for (int hops = 0; hops < 40; ++hops) {
            struct stat st {};
            if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
            std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
            ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
            if (n < 0) Fail(errno, path);
            std::string next(target.data(), static_cast<size_t>(n));
            if (!next.empty() && next[0] != '/' && at.find('/') != std::string::npos) next = FolderOf(at) + "/" + next;
            at = next;
        }
        Fail(ELOOP, path);
    }
    void KeepBackup(const std::string& path, const std::string& backup) override {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return;
            Fail(errno, path);
        }
        // The old backup (or whatever link stands in its place) goes, never
        // what it points to. A regular file is held open across its removal,
        // so that freeing it does not hold up the replace (ReleaseAside).
        // O_PATH: held without opening it, so a device planted there is
        // never opened at all.
        int held = ::open(backup.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat old {};
        if (held >= 0 && (::fstat(held, &old) != 0 || !S_ISREG(old.st_mode))) {
            ::close(held);
            held = -1;
        }
        try {
            Unlink(backup);
        } catch (...) {
            if (held >= 0) ::close(held);
            throw;
        }
        if (held >= 0) {
            if (old.st_size >= kReleaseAsideFrom) ReleaseAside(held);
            else ::close(held);
        }
        // Not following a symbolic link: the backup is the entry replaced.
        if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, backup.c_str(), 0) == 0) return;
        CopyFile(path, backup);
    }

private:
    // The file at `path` when it is a regular file with no other name and
    // not a link; otherwise a new one in its place.
    std::unique_ptr<RawFile> Reuse(const std::string& path) {
        int fd;
        do fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) return Create(path);
        struct stat st {};
        int status = ::fcntl(fd, F_GETFL);
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || status < 0 ||
            ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
            ::close(fd);
            return Create(path);
        }
        return std::make_unique<SystemFile>(fd, path);
    }

    // Removes what is at `path` and creates a new, empty file there. O_EXCL
    // and O_NOFOLLOW make sure it is the file just created that is written:
    // a link put back in between is refused, not followed.
    std::unique_ptr<RawFile> Create(const std::string& path,
                                    SystemFile::Writeback writeback = SystemFile::Writeback::Lazy) {
        Remove(path);
        int fd;
        do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) Fail(errno, path);
        return std::make_unique<SystemFile>(fd, path, writeback);
    }
    // Where links fail (a file system without them, a link count at its
    // limit): the bytes, into a file created anew, with the same permissions.
    void CopyFile(const std::string& from, const std::string& to) {
        std::unique_ptr<RawFile> in = Open(from, OpenMode::Read);
        std::unique_ptr<RawFile> out = Create(to, SystemFile::Writeback::Early);
        try {
            out->TakePermissionsOf(from);
            std::vector<uint8_t> buffer(64 * 1024);
            while (size_t got = in->Read(buffer.data(), buffer.size())) out->Write(buffer.data(), got);
            out->Sync();
            out->Close();
        } catch (...) {
            out.reset();
            ::unlink(to.c_str());
            throw;
        }
        in->Close();
    }
};

}  // namespace

FileServices& SystemFiles() {
    static System system;
    return system;
}

}  // namespace bw
