#include "platform/Folders.h"

#include <shlobj.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <vector>

#include "platform/win32/Wide.h"

namespace bw {
namespace {

// The reasons a folder cannot be entered in the words the POSIX build uses,
// so that a message reads the same on either system; others in Windows' own.
std::string Reason(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME: return std::strerror(ENOENT);
        case ERROR_ACCESS_DENIED: return std::strerror(EACCES);
        default: return win32::ErrorText(error);
    }
}

}  // namespace

bool EnterFolder(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "empty folder name";
        return false;
    }
    const std::wstring wide = win32::Widen(path);
    DWORD a = GetFileAttributesW(wide.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) {
        error = Reason(GetLastError());
        return false;
    }
    if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "not a folder";
        return false;
    }
    if (!SetCurrentDirectoryW(wide.c_str())) {
        error = Reason(GetLastError());
        return false;
    }
    return true;
}

std::string CurrentFolder() {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    if (n == 0) return ".";
    std::vector<wchar_t> buffer(n + 1);
    n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0 || n >= buffer.size()) return ".";
    return win32::ForwardSlashes(win32::Narrow(std::wstring(buffer.data(), n)));
}

// The user's local application data (%LOCALAPPDATA%), which does not roam
// between machines: a world is written often and is the author's own.
std::string UserDataHome() {
    PWSTR path = nullptr;
    std::string home;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path)) && path)
        home = win32::ForwardSlashes(win32::Narrow(path));
    CoTaskMemFree(path);
    if (home.empty())
        if (const wchar_t* env = _wgetenv(L"LOCALAPPDATA"); env && *env) home = win32::ForwardSlashes(win32::Narrow(env));
    return home;
}

bool MakeFolders(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "empty folder name";
        return false;
    }
    // Each folder from the top down, past the drive ("C:") or the server
    // and share of a network name; one that is there already is fine as
    // long as it is a folder.
    size_t from = 0;
    if (path.size() >= 2 && path[1] == ':') from = 2;
    else if (path.rfind("//", 0) == 0 || path.rfind("\\\\", 0) == 0) {
        from = path.find_first_of("/\\", 2);
        from = from == std::string::npos ? path.size() : path.find_first_of("/\\", from + 1);
        if (from == std::string::npos) from = path.size();
    }
    for (size_t end = path.find_first_of("/\\", from + 1);; end = path.find_first_of("/\\", end + 1)) {
        const std::string part = path.substr(0, end);
        if (part.size() > from && part.back() != '/' && part.back() != '\\') {
            const std::wstring wide = win32::Widen(part);
            if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
                error = part + ": " + Reason(GetLastError());
                return false;
            }
            DWORD a = GetFileAttributesW(wide.c_str());
            if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) {
                error = part + ": not a folder";
                return false;
            }
        }
        if (end == std::string::npos) return true;
    }
}

bool IsAbsolutePath(const std::string& path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
}

bool FolderExists(const std::string& path) {
    if (path.empty()) return false;
    DWORD a = GetFileAttributesW(win32::Widen(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A link is an entry of its own even when it leads nowhere: the attributes
// asked are the link's, not its target's.
bool NameTaken(const std::string& path) {
    return GetFileAttributesW(win32::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace bw
