#include "platform/ProcessRun.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>


extern char** environ;

namespace bw {
namespace {

bool Runnable(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The folder is the world folder (the current one), under whatever name.
bool IsWorldFolder(const std::string& folder) {
    struct stat here {}, there {};
    return stat(".", &here) == 0 && stat(folder.c_str(), &there) == 0 && here.st_dev == there.st_dev &&
           here.st_ino == there.st_ino;
}

}  // namespace

std::string FindProgram(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return Runnable(name) ? name : std::string();
    // The world folder may come from someone else's archive: a program in it
    // is never run, however the search path names the folder.
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string folders = path;
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        // An empty entry means the current folder, which is not searched.
        if (!folder.empty() && !IsWorldFolder(folder)) {
            std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
            if (Runnable(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

int StartProgram(const std::vector<std::string>& words, const std::string& path, pid_t& pid) {
    std::vector<std::vector<char>> storage;
    std::vector<char*> argv;
    for (const std::string& word : words) {
        storage.emplace_back(word.begin(), word.end());
        storage.back().push_back('\0');
    }
    for (std::vector<char>& word : storage) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (int error = posix_spawn_file_actions_init(&actions)) return error;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // The player gets the terminal, not the editor's window connection,
    // sound device or files.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    // glibc reports a failed exec (ENOEXEC included: it never hands a file
    // it cannot run to a shell) as the result, not as a child that exits.
    int error = path.empty() ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                             : posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

std::string StartPlayer(const std::string& command, const char* player, pid_t& pid) {
    std::vector<std::string> words;
    std::string path, looked;
    if (player) words = SplitCommandWords(player);
    if (!words.empty()) {
        looked = words[0] + " (BRASSWHIRL_PLAYER)";
    } else {
        words = {command};
        looked = command;
        path = FindProgram(command);
        // The player shipped in the world folder is a DOS program (only an
        // emulator starts it), and a file there is never run directly.
        if (path.empty() && access(command.c_str(), F_OK) == 0)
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
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r == 0) return false;
        if (errno == EINTR) continue;
        return true;  // not our child any more (ECHILD): nothing left to wait for
    }
}

}  // namespace bw
