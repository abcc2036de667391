// A stand-in for Graphviz's dot program, for the Windows graph test: writes
// "FAKE DOT " and its first argument on a line, then every byte it reads.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

int main(int argc, char** argv) {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    std::printf("FAKE DOT %s\n", argc > 1 ? argv[1] : "");
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) std::fwrite(buffer, 1, got, stdout);
    return 0;
}
