// Windows' files behind the raw file services, with the promises the POSIX
// services give: writes buffered as DOS buffered them, every result checked
// and turned into the runtime's text, a replace that leaves the old or the
// new file and nothing between (the new one written to a temporary file,
// flushed to the disk, then moved over the old with write-through).
//
// Names are UTF-8 inside and go to the wide-character calls, so a world in a
// folder whose name is not ASCII opens. The editor's own handles share
// reading, writing and deleting, so that they never stand in the way of
// the editor's next step; a handle another program holds without sharing
// (a text editor, the game) makes the step fail as any other failure.
//
// A reparse point (a symbolic link or a junction) is treated as the POSIX
// services treat a link: followed to read and for the file a replace
// replaces, never written through when the editor makes a file of its own.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Fatal.h"
#include "platform/Files.h"
#include "platform/win32/Wide.h"

namespace bw {
namespace {

using win32::Widen;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Windows counts file times in tenths of a microsecond since 1601; in
// nanoseconds from there today's dates pass what 64 bits hold (the times
// came out negative, and the checks of "written a while ago" never held).
// So they are counted from 1970, as everywhere else.
constexpr int64_t kTicksFrom1601To1970 = 116'444'736'000'000'000;

int64_t TicksNs(int64_t ticks) { return (ticks - kTicksFrom1601To1970) * 100; }

int64_t FileTimeNs(const FILETIME& t) {
    ULARGE_INTEGER v;
    v.LowPart = t.dwLowDateTime;
    v.HighPart = t.dwHighDateTime;
    return TicksNs(static_cast<int64_t>(v.QuadPart));
}

int64_t LargeNs(const LARGE_INTEGER& t) { return TicksNs(t.QuadPart); }

// A file's identity on Windows is its volume's serial number and its index
// on that volume; the times are the last write and the last change.
FileStamp StampOf(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
    FileStamp stamp;
    stamp.known = true;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    stamp.modifiedNs = FileTimeNs(info.ftLastWriteTime);
    FILE_BASIC_INFO basic{};
    stamp.changedNs = GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) ? LargeNs(basic.ChangeTime)
                                                                                           : stamp.modifiedNs;
    return stamp;
}

[[noreturn]] void Fail(DWORD error, const std::string& path) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
        case ERROR_INVALID_DRIVE:
            throw FatalError(kFileNotFound, path);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_FILE_TOO_LARGE:
            throw FatalError(kDiskFull, path);
        // Another program holding the file without sharing it refuses the
        // step as DOS's sharing refused it: "Permission denied".
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
        case ERROR_PRIVILEGE_NOT_HELD:
            throw FatalError(kPermissionDenied, path);
        default:
            throw FatalError(kDeviceIOError, path);
    }
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void FolderInTheWay(const std::string& path) { throw RefusedWrite(BaseName(path) + " is a folder"); }

DWORD AttributesOf(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()); }

bool IsFolder(const std::string& path) {
    DWORD a = AttributesOf(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Removes the entry at `path` (a link itself, never what it leads to);
// missing is fine. A read-only mark does not keep the editor's own scratch
// and temporary files, as it does not on POSIX.
void Unlink(const std::string& path) {
    const std::wstring wide = Widen(path);
    if (DeleteFileW(wide.c_str())) return;
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
    if (IsFolder(path)) FolderInTheWay(path);
    DWORD a = GetFileAttributesW(wide.c_str());
    if (error == ERROR_ACCESS_DENIED && a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) &&
        SetFileAttributesW(wide.c_str(), a & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))) {
        if (DeleteFileW(wide.c_str())) return;
        error = GetLastError();
    }
    Fail(error, path);
}

class SystemFile : public RawFile {
public:
    SystemFile(HANDLE h, std::string path) : h_(h), path_(std::move(path)) {}
    ~SystemFile() override {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);  // an unwinding close reports nothing
    }

    size_t Read(uint8_t* buffer, size_t n) override {
        Flush();
        DWORD got = 0;
        DWORD ask = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
        if (!ReadFile(h_, buffer, ask, &got, nullptr)) {
            DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF) return 0;
            Fail(error, path_);
        }
        return got;
    }
    void Write(const uint8_t* data, size_t n) override {
        if (pending_.size() + n > kBufferSize) Flush();
        if (n >= kBufferSize) {
            WriteOut(data, n);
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
        pending_.swap(out);
    }
    void Sync() override {
        Flush();
        if (!FlushFileBuffers(h_)) Fail(GetLastError(), path_);
    }
    void Close() override {
        if (h_ == INVALID_HANDLE_VALUE) return;
        try {
            Flush();
        } catch (...) {
            CloseHandle(h_);
            h_ = INVALID_HANDLE_VALUE;
            throw;
        }
        BOOL closed = CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        if (!closed) Fail(GetLastError(), path_);
    }
    int64_t Size() override {
        Flush();
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(h_, &size)) Fail(GetLastError(), path_);
        return size.QuadPart;
    }
    void Seek(int64_t position) override {
        Flush();
        LARGE_INTEGER to{};
        to.QuadPart = position;
        if (!SetFilePointerEx(h_, to, nullptr, FILE_BEGIN)) Fail(GetLastError(), path_);
    }
    void Truncate(int64_t size) override {
        Flush();
        // SetEndOfFile cuts at the file pointer; the pointer is put back.
        LARGE_INTEGER here{}, zero{}, to{};
        to.QuadPart = size;
        if (!SetFilePointerEx(h_, zero, &here, FILE_CURRENT) || !SetFilePointerEx(h_, to, nullptr, FILE_BEGIN) ||
            !SetEndOfFile(h_) || !SetFilePointerEx(h_, here, nullptr, FILE_BEGIN))
            Fail(GetLastError(), path_);
    }
    // A new file takes its permissions from its folder's inherited access
    // list, as every Windows program's files do. The read-only mark is not
    // carried over: the replace refuses a read-only world file before it.
    void TakePermissionsOf(const std::string&) override {}
    FileStamp Stamp() override {
        Flush();
        if (h_ == INVALID_HANDLE_VALUE) return {};
        return StampOf(h_);
    }

private:
    void WriteOut(const uint8_t* data, size_t n) {
        size_t done = 0;
        while (done < n) {
            DWORD put = 0;
            DWORD ask = static_cast<DWORD>(std::min<size_t>(n - done, 1u << 30));
            if (!WriteFile(h_, data + done, ask, &put, nullptr)) Fail(GetLastError(), path_);
            if (put == 0) Fail(ERROR_DISK_FULL, path_);
            done += put;
        }
    }

    static constexpr size_t kBufferSize = 64 * 1024;
    HANDLE h_;
    std::string path_;
    std::vector<uint8_t> pending_;
};

HANDLE OpenHandle(const std::string& path, DWORD access, DWORD disposition, DWORD flags = 0) {
    return CreateFileW(Widen(path).c_str(), access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL | flags,
                       nullptr);
}

// A disk file, not a folder, a console, a pipe or a device.
bool IsRegular(HANDLE h) {
    if (GetFileType(h) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(h, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

class System : public FileServices {
public:
    std::unique_ptr<RawFile> Open(const std::string& path, OpenMode mode) override {
        if (mode == OpenMode::Write) return Create(path);
        if (mode == OpenMode::Reuse) return Reuse(path);
        DWORD a = AttributesOf(path);
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) throw FatalError(kFileNotFound, path);
        // A device name (CON, NUL, COM1, ...) opens a device: refused by type.
        HANDLE h = mode == OpenMode::Read ? OpenHandle(path, GENERIC_READ, OPEN_EXISTING)
                                          : OpenHandle(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
        if (h == INVALID_HANDLE_VALUE) Fail(GetLastError(), path);
        if (!IsRegular(h)) {
            CloseHandle(h);
            throw FatalError(kNotRegularFile, path);
        }
        return std::make_unique<SystemFile>(h, path);
    }
    bool Exists(const std::string& path) override {
        HANDLE h = OpenHandle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        if (h == INVALID_HANDLE_VALUE) return false;
        BY_HANDLE_FILE_INFORMATION info{};
        bool file = GetFileInformationByHandle(h, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        CloseHandle(h);
        return file;
    }
    void Rename(const std::string& from, const std::string& to) override {
        if (IsFolder(to)) FolderInTheWay(to);
        if (!MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            Fail(GetLastError(), to);
    }
    void Remove(const std::string& path) override { Unlink(path); }
    // The move was made with write-through: it is on the disk once it returns.
    void SyncFolderOf(const std::string&) override {}
    FileStamp Stamp(const std::string& path) override {
        HANDLE h = OpenHandle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING);
        if (h == INVALID_HANDLE_VALUE) return {};
        FileStamp stamp = IsRegular(h) ? StampOf(h) : FileStamp{};
        CloseHandle(h);
        return stamp;
    }
    int64_t FileClockNs() override {
        FILETIME now{};
        GetSystemTimePreciseAsFileTime(&now);
        return FileTimeNs(now);
    }
    std::string ReplaceTarget(const std::string& path) override {
        DWORD a = AttributesOf(path);
        if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
        // The file the link leads to, after every hop; a link that leads
        // nowhere cannot be replaced through.
        HANDLE h = OpenHandle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING);
        if (h == INVALID_HANDLE_VALUE) Fail(GetLastError(), path);
        std::vector<wchar_t> name(1024);
        DWORD n = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
        if (n >= name.size()) {
            name.resize(n + 1);
            n = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
        }
        DWORD error = GetLastError();
        CloseHandle(h);
        if (n == 0 || n >= name.size()) Fail(error, path);
        std::string target = win32::Narrow(std::wstring(name.data(), n));
        if (target.rfind("\\\\?\\UNC\\", 0) == 0) target = "\\\\" + target.substr(8);
        else if (target.rfind("\\\\?\\", 0) == 0) target = target.substr(4);
        return win32::ForwardSlashes(target);
    }
    void KeepBackup(const std::string& path, const std::string& backup) override {
        if (AttributesOf(path) == INVALID_FILE_ATTRIBUTES) {
            DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
            Fail(error, path);
        }
        // The old backup (or whatever link stands in its place) goes, never
        // what it points to; then a second name for the file, or a copy.
        Unlink(backup);
        if (CreateHardLinkW(Widen(backup).c_str(), Widen(path).c_str(), nullptr)) return;
        CopyWhole(path, backup);
    }

private:
    // The file at `path` when it is a regular file with no other name and
    // not a reparse point; otherwise a new one in its place.
    std::unique_ptr<RawFile> Reuse(const std::string& path) {
        HANDLE h = OpenHandle(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
        if (h == INVALID_HANDLE_VALUE) return Create(path);
        BY_HANDLE_FILE_INFORMATION info{};
        if (!IsRegular(h) || !GetFileInformationByHandle(h, &info) || info.nNumberOfLinks != 1 ||
            (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            CloseHandle(h);
            return Create(path);
        }
        return std::make_unique<SystemFile>(h, path);
    }

    // Removes what is at `path` and creates a new, empty file there.
    // CREATE_NEW refuses whatever was put back in between, a link included.
    std::unique_ptr<RawFile> Create(const std::string& path) {
        Remove(path);
        HANDLE h = OpenHandle(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT);
        if (h == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            if (IsFolder(path)) FolderInTheWay(path);
            Fail(error, path);
        }
        return std::make_unique<SystemFile>(h, path);
    }
    void CopyWhole(const std::string& from, const std::string& to) {
        std::unique_ptr<RawFile> in = Open(from, OpenMode::Read);
        std::unique_ptr<RawFile> out = Create(to);
        try {
            std::vector<uint8_t> buffer(64 * 1024);
            while (size_t got = in->Read(buffer.data(), buffer.size())) out->Write(buffer.data(), got);
            out->Sync();
            out->Close();
        } catch (...) {
            out.reset();
            DeleteFileW(Widen(to).c_str());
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
