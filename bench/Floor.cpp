/*
 * Streams files through a 256 KiB buffer with plain POSIX calls, and replaces a file by building
 * its full successor under a ".tmp" name, syncing that and renaming it into place. Both rewrite
 * variants share one template and differ only in the callable that carries the scratch bytes to
 * the temporary file. The append variant prepares two temporary files before it renames either.
 * Nothing is kept in memory between calls, so the files on disk are the only state carried over.
 */
#include "bench/Floor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace bw::bench {
namespace {

// The editor reads and writes in blocks of this size too.
constexpr size_t kBlock = 256 * 1024;

// Must come straight after the failed call: the message is built from errno, which a later call
// may overwrite.
[[noreturn]] void Fail(const char* what, const std::string& path) {
    throw std::runtime_error(std::string(what) + " " + path + ": " + std::strerror(errno));
}

int OpenOrFail(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) Fail("open", path);
    return fd;
}

// write may take fewer bytes than it was given. If 100,000 of 262,144 go out, the next turn starts
// 100,000 bytes further on with 162,144 left.
void WriteAll(int fd, const uint8_t* p, size_t n, const std::string& path) {
    while (n > 0) {
        ssize_t put = ::write(fd, p, n);
        if (put < 0) {
            if (errno == EINTR) continue;
            Fail("write", path);
        }
        p += put;
        n -= static_cast<size_t>(put);
    }
}

// Every byte of `in` into `out`; returns how many.
off_t Pump(int in, int out, std::vector<uint8_t>& buffer, const std::string& path) {
    off_t total = 0;
    for (;;) {
        ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail("read", path);
        }
        if (got == 0) return total;
        WriteAll(out, buffer.data(), static_cast<size_t>(got), path);
        total += got;
    }
}

// "floor.dat" gives ".", "w/floor.dat" gives "w", and "/floor.dat" gives "/" rather than an empty
// name.
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

void SyncFolder(const std::string& path) {
    int fd = OpenOrFail(FolderOf(path), O_RDONLY | O_DIRECTORY);
    ::fsync(fd);
    ::close(fd);
}

void RenameOrFail(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) Fail("rename", to);
}

// A new file at `path`, as the replace makes its temporary file.
int CreateNew(const std::string& path) {
    ::unlink(path.c_str());
    // O_EXCL makes the open fail if the name is still there after the unlink, so old bytes are
    // never written over in place.
    return OpenOrFail(path, O_WRONLY | O_CREAT | O_EXCL);
}

// The rewrite floor's steps; `copyBack` is how the scratch file's bytes go
// to the temporary file.
template <typename CopyBack>
void Rewrite(const std::string& file, const std::string& scratch, CopyBack copyBack) {
    std::vector<uint8_t> buffer(kBlock);
    int in = OpenOrFail(file, O_RDONLY);
    int out = OpenOrFail(scratch, O_WRONLY | O_CREAT);
    off_t size = Pump(in, out, buffer, scratch);
    // The scratch file is opened without O_TRUNC, so a longer earlier one keeps its tail: with 500
    // old bytes and 300 new ones, this drops the last 200.
    if (::ftruncate(out, size) != 0) Fail("ftruncate", scratch);
    ::close(out);
    ::close(in);

    const std::string temp = file + ".tmp";
    in = OpenOrFail(scratch, O_RDONLY);
    out = CreateNew(temp);
    copyBack(in, out, buffer, temp);
    ::close(in);
    // Must precede the rename, or a crash could leave the final name on a file whose data never
    // reached the disk.
    if (::fsync(out) != 0) Fail("fsync", temp);
    ::close(out);
    RenameOrFail(temp, file);
    SyncFolder(file);
}

// The unsigned subtraction wraps, so one comparison tests both ends of a to z: 'z' gives 25 and
// loses 32, while 'A' gives 224 and stays.
void UpperCase(uint8_t* p, size_t n) {
    // No branch per byte: the compiler makes this a vector loop.
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(p[i] - (static_cast<uint8_t>(p[i] - 'a') < 26 ? 32 : 0));
}

}  // namespace

void RewriteFloor(const std::string& file, const std::string& scratch) {
    Rewrite(file, scratch, [](int in, int out, std::vector<uint8_t>& buffer, const std::string& temp) {
        Pump(in, out, buffer, temp);
    });
}

void RewriteFloorUpperCased(const std::string& file, const std::string& scratch) {
    Rewrite(file, scratch, [](int in, int out, std::vector<uint8_t>& buffer, const std::string& temp) {
        for (;;) {
            ssize_t got = ::read(in, buffer.data(), buffer.size());
            if (got < 0) {
                if (errno == EINTR) continue;
                Fail("read", temp);
            }
            if (got == 0) return;
            UpperCase(buffer.data(), static_cast<size_t>(got));
            WriteAll(out, buffer.data(), static_cast<size_t>(got), temp);
        }
    });
}

void AppendFloor(const std::string& file, const std::string& list) {
    static const char kList[] = "*created on: 01-01-2026 00:00:00: w/ floor\r\n109.055.000.517 NORTHBANK\r\n";
    static const char kServerBlock[] = "\r\n#109.055.000.517 NORTHBANK\r\n#CLOSE#\r\n";
    const std::string listTemp = list + ".tmp";
    int out = CreateNew(listTemp);
    // The size less one leaves out the literal's closing NUL.
    WriteAll(out, reinterpret_cast<const uint8_t*>(kList), sizeof kList - 1, listTemp);
    if (::fsync(out) != 0) Fail("fsync", listTemp);
    ::close(out);

    std::vector<uint8_t> buffer(kBlock);
    const std::string temp = file + ".tmp";
    int in = OpenOrFail(file, O_RDONLY);
    out = CreateNew(temp);
    Pump(in, out, buffer, temp);
    ::close(in);
    WriteAll(out, reinterpret_cast<const uint8_t*>(kServerBlock), sizeof kServerBlock - 1, temp);
    if (::fsync(out) != 0) Fail("fsync", temp);
    ::close(out);
    // Both temporary files are complete and synced by now, so a stop between the renames leaves
    // the new world beside the old list, each whole. The single folder sync covers both names only
    // when they share a folder.
    RenameOrFail(temp, file);
    RenameOrFail(listTemp, list);
    SyncFolder(file);
}

void CopyForFloor(const std::string& from, const std::string& to) {
    std::vector<uint8_t> buffer(kBlock);
    int in = OpenOrFail(from, O_RDONLY);
    int out = CreateNew(to);
    Pump(in, out, buffer, to);
    ::close(in);
    ::close(out);
}

}  // namespace bw::bench
