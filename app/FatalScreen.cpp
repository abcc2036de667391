#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Program.h"

namespace bw {

// The one place a failure is shown: the message (and the file it concerns,
// when known) on a cleared picture and on stderr, then a key ends the run.
int ShowFatalScreen(Platform& platform, const FatalError& error) {
    std::vector<std::string> lines{error.what()};
    if (!error.detail.empty()) lines.push_back(error.detail);
    lines.push_back("Hit any key to return to system");

    std::fill(platform.Screen(), platform.Screen() + kScreenWidth * kScreenHeight, uint8_t{0});
    platform.MarkChanged();
    int row = 1;
    for (const std::string& line : lines) {
        platform.GridPrint(row++, 1, line, 15);
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    std::fflush(stderr);

    // A key typed before the failure must not dismiss the message unread.
    platform.DiscardKeys();
    try {
        do {
            platform.WaitInput();
        } while (platform.ReadKey().empty());
    } catch (const ProgramExit&) {
        // Closing the window ends the run just as a key does.
    }
    return 1;
}

}  // namespace bw
