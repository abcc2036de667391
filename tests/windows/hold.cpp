// Another program holding a file open, as a text editor or the game may:
//
//   bw_hold FILE HELD RELEASE
//
// Opens FILE for reading, sharing reading only (no writing, no deleting, so
// that no replace of it can go through), creates HELD to say so, and lets
// go once RELEASE exists (or after two minutes).
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bw_hold FILE HELD RELEASE\n");
        return 2;
    }
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "bw_hold: cannot open the file (error %lu)\n", GetLastError());
        return 1;
    }
    HANDLE held = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    for (int i = 0; i < 2400 && GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
    CloseHandle(file);
    return 0;
}
