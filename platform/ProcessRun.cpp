#include "platform/ProcessRun.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/Fatal.h"

extern char** environ;

namespace bw {
namespace {

bool Runnable(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindProgram(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return Runnable(name) ? name : std::string();
    if (Runnable("./" + name)) return "./" + name;
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string folders = path;
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        // An empty entry means the current folder, already searched.
        if (!folder.empty()) {
            std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
            if (Runnable(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

pid_t StartProgram(const std::string& path, const std::string& name) {
    std::vector<char> argv0(name.begin(), name.end());
    argv0.push_back('\0');
    char* argv[] = {argv0.data(), nullptr};
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) throw FatalError(kOutOfMemory);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // The player gets the terminal, not the editor's window connection,
    // sound device or files.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    pid_t pid = 0;
    int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error == 0) return pid;
    if (error == ENOMEM || error == EAGAIN) throw FatalError(kOutOfMemory);
    throw FatalError(kIllegalFunctionCall);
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
