// brasswhirl_bench_rewrite: one whole rewrite of the world in the current
// folder, as SAVE performs it (a change pass that copies every line, then
// the crash-safe copy-back), as a process of its own so that it can be timed
// beside other programs doing the same transform. Prints its peak RSS in KB.
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "catalogue/GameText.h"
#include "platform/Headless.h"

int main() {
    bw::HeadlessPlatform platform;
    bw::Editor ed(platform);
    ed.GameTextFileName = "gametext.dat";
    ed.ScratchFileName = "gamecode.dat";
    try {
        // A change that wants no line, as SAVE's is once past its module:
        // the hand-edited lines still go through the step one by one.
        bw::ChangePass(
            ed, [](const std::string& line, bw::TextReader&, bw::TextWriter& out) { out.WriteLine(line); },
            [] { return bw::WantedLines{false, ""}; });
        bw::CopyBackGameText(ed);
    } catch (const bw::FatalError& e) {
        std::fprintf(stderr, "fatal: %s\n", e.what());
        return 1;
    }
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}
