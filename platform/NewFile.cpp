/*
 * Opens files for writing, either replacing what is there or insisting on a new name, and removes
 * them; failures come back as a null stream with the system's reason.
 */
#include "platform/NewFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bw {

FILE* OpenForWriting(const std::string& path, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) error = std::strerror(errno);
    return file;
}

FILE* CreateNewFile(const std::string& path, bool& exists, std::string& error) {
    exists = false;
    int fd;
    do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Tells a taken name from other failures, so SaveScreenshot knows whether to try the next
        // number.
        exists = errno == EEXIST;
        error = std::strerror(errno);
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        // Read before the cleanup calls, which may change errno.
        error = std::strerror(errno);
        ::close(fd);
        ::unlink(path.c_str());
    }
    return file;
}

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace bw
