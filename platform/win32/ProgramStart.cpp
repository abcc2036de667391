#include "platform/ProgramStart.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/win32/Wide.h"

namespace bw {

std::vector<std::string> StartProcess(int argc, char** argv) {
    // Output already going somewhere (a pipe, a file, a console program's
    // console) stays there; a window program started from a console has
    // none, and writes to its parent's.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    std::vector<std::string> words;
    int n = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!wide) return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : words;
    for (int i = 1; i < n; ++i) words.push_back(win32::Narrow(wide[i]));
    LocalFree(wide);
    return words;
}

}  // namespace bw
