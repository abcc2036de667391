// Starting the player on Windows: CreateProcessW with the program named by
// its full path, so that Windows' own search (which looks in the current
// folder, the world folder, first) never picks the program; the words are
// quoted so that the child's command-line parser gives them back as they
// were, and nothing of them reaches a shell.
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/ProcessRun.h"
#include "platform/win32/Wide.h"

namespace bw {
namespace {

using win32::Widen;

bool IsRegularFile(const std::string& path) {
    DWORD a = GetFileAttributesW(Widen(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Volume and index: the same folder under whatever name.
bool SameFile(const std::wstring& a, const std::wstring& b) {
    auto identity = [](const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
        HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        bool ok = GetFileInformationByHandle(h, &info);
        CloseHandle(h);
        return ok;
    };
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    return identity(a, x) && identity(b, y) && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

bool IsWorldFolder(const std::string& folder) { return SameFile(L".", Widen(folder)); }

// One word as the C runtime's parser (CommandLineToArgvW's rule) reads it:
// quoted when it holds a blank or a quote, backslashes doubled before a
// quote and before the closing quote.
void AppendQuoted(std::wstring& line, const std::wstring& word) {
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += word;
        return;
    }
    line += L'"';
    size_t slashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        if (c == L'"') line.append(slashes * 2 + 1, L'\\');
        else line.append(slashes, L'\\');
        slashes = 0;
        line += c;
    }
    line.append(slashes * 2, L'\\');
    line += L'"';
}

// The handles of the programs started, by process id, until they end.
std::mutex children_mutex;
std::map<pid_t, HANDLE>& Children() {
    static std::map<pid_t, HANDLE> children;
    return children;
}

}  // namespace

std::string FindProgram(const std::string& name) {
    if (name.empty()) return {};
    if (name.find_first_of("/\\:") != std::string::npos) return IsRegularFile(name) ? name : std::string();
    // The world folder may come from someone else's archive: a program in it
    // is never run, however the search path names the folder.
    const wchar_t* path = _wgetenv(L"PATH");
    if (!path) return {};
    std::string folders = win32::Narrow(path);
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(';', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"') folder = folder.substr(1, folder.size() - 2);
        if (!folder.empty() && !IsWorldFolder(folder)) {
            std::string candidate = folder + (folder.back() == '/' || folder.back() == '\\' ? "" : "/") + name;
            if (IsRegularFile(candidate)) return candidate;
            // As Windows runs it: a name without ".exe" is the .exe.
            if (name.find('.') == std::string::npos && IsRegularFile(candidate + ".exe")) return candidate + ".exe";
        }
        start = end + 1;
    }
    return {};
}

int StartProgram(const std::vector<std::string>& words, const std::string& path, pid_t& pid) {
    const std::string program = path.empty() ? FindProgram(words[0]) : path;
    if (program.empty()) return ENOENT;
    std::wstring line;
    for (const std::string& word : words) {
        if (!line.empty()) line += L' ';
        AppendQuoted(line, Widen(word));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // No handle of the editor's goes to the player.
    if (!CreateProcessW(Widen(program).c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        nullptr, nullptr, &startup, &process)) {
        switch (GetLastError()) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND: return ENOENT;
            case ERROR_BAD_EXE_FORMAT:
            case ERROR_EXE_MACHINE_TYPE_MISMATCH:
            case ERROR_BAD_FORMAT: return ENOEXEC;
            case ERROR_ACCESS_DENIED: return EACCES;
            default: return EIO;
        }
    }
    CloseHandle(process.hThread);
    pid = static_cast<pid_t>(process.dwProcessId);
    std::lock_guard<std::mutex> lock(children_mutex);
    Children()[pid] = process.hProcess;
    return 0;
}

std::string StartPlayer(const std::string& command, const char* player, pid_t& pid) {
    std::vector<std::string> words;
    std::string path, looked;
    // The variable's value in the system's wide form, so a player in a
    // folder whose name is not ASCII is found.
    const wchar_t* wide = player ? _wgetenv(L"BRASSWHIRL_PLAYER") : nullptr;
    if (player) words = SplitCommandWords(wide ? win32::Narrow(wide) : std::string(player));
    if (!words.empty()) {
        looked = words[0] + " (BRASSWHIRL_PLAYER)";
        path = FindProgram(words[0]);
        if (path.empty()) return looked + " not found";
    } else {
        words = {command};
        looked = command;
        path = FindProgram(command);
        // The player shipped in the world folder is a DOS program (only an
        // emulator starts it), and a file there is never run directly.
        if (path.empty() && GetFileAttributesW(Widen(command).c_str()) != INVALID_FILE_ATTRIBUTES)
            return "found ./" + command + ": set BRASSWHIRL_PLAYER to run it";
        if (path.empty()) return command + " not found (see BRASSWHIRL_PLAYER)";
    }
    int error = StartProgram(words, path, pid);
    if (error == 0) return {};
    if (error == ENOENT) return looked + " not found";
    if (error == ENOEXEC) return looked + " cannot run here (a DOS program?)";
    return looked + ": " + std::strerror(error);
}

bool ProgramFinished(pid_t pid) {
    std::lock_guard<std::mutex> lock(children_mutex);
    auto child = Children().find(pid);
    if (child == Children().end()) return true;  // not ours: nothing to wait for
    if (WaitForSingleObject(child->second, 0) == WAIT_TIMEOUT) return false;
    CloseHandle(child->second);
    Children().erase(child);
    return true;
}

}  // namespace bw
