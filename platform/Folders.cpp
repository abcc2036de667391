/*
 * Folder services on POSIX calls: entering, naming, creating and testing folders. EnterFolder and
 * MakeFolders report failure by returning false with a reason in `error`, which success leaves
 * untouched.
 */
#include "platform/Folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bw {

// Changes the folder of the whole process, so relative paths used afterwards resolve from there.
bool EnterFolder(const std::string& path, std::string& error) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        error = path.empty() ? "empty folder name" : std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = "not a folder";
        return false;
    }
    if (::chdir(path.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) return buffer.data();
        // Only a too-small buffer is worth retrying; other failures, or a buffer already past 1
        // MiB, fall back to ".".
        if (errno != ERANGE || buffer.size() > (1u << 20)) return ".";
        buffer.resize(buffer.size() * 2);
    }
}

std::string UserDataHome() { return UserDataHome(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

bool MakeFolders(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "empty folder name";
        return false;
    }
    // Each folder from the top down; one that is there already is fine as
    // long as it is a folder (or a link to one).
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        struct stat st {};
        if (!part.empty() && part.back() != '/') {
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                error = part + ": " + std::strerror(errno);
                return false;
            }
            if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                error = part + ": not a folder";
                return false;
            }
        }
        if (end == std::string::npos) return true;
    }
}

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool FolderExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool NameTaken(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link leading nowhere still counts as taken, unlike in
    // FolderExists.
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace bw
