/*
 * Opens files for binary writing as C streams, either emptying what is there or only where the
 * name is free; failure gives null and a text.
 */
#include "platform/NewFile.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstring>

#include "platform/win32/Wide.h"

namespace bw {

FILE* OpenForWriting(const std::string& path, std::string& error) {
    FILE* file = _wfopen(win32::Widen(path).c_str(), L"wb");
    if (!file) error = std::strerror(errno);
    return file;
}

// CREATE_NEW fails on anything at the name, a link that leads nowhere
// included; the handle then becomes a C stream.
FILE* CreateNewFile(const std::string& path, bool& exists, std::string& error) {
    exists = false;
    HANDLE h = CreateFileW(win32::Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD why = GetLastError();
        // Lets the caller tell a name already in use from other failures: access denied leaves
        // this false.
        exists = why == ERROR_FILE_EXISTS || why == ERROR_ALREADY_EXISTS;
        error = win32::ErrorText(why);
        return nullptr;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    FILE* file = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    if (!file) {
        error = std::strerror(errno);
        // Once _open_osfhandle succeeds the descriptor owns the handle, so just one of the two is
        // closed, and before the delete of the empty file made above.
        if (fd >= 0) _close(fd);
        else CloseHandle(h);
        DeleteFileW(win32::Widen(path).c_str());
    }
    return file;
}

void RemoveFile(const std::string& path) { DeleteFileW(win32::Widen(path).c_str()); }

}  // namespace bw
