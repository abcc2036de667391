// brasswhirl_bench_actions: the editor's own work for each action a click
// starts, on the headless backend with the real files of the world in the
// current folder. Prints one line per measure: "name milliseconds" (the
// median of the runs), and "peak_rss_kb N" at the end.
//
//   brasswhirl_bench_actions [RUNS]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/EventLoop.h"
#include "app/Program.h"
#include "catalogue/LineKinds.h"
#include "catalogue/TextFile.h"
#include "core/Text.h"
#include "platform/Headless.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The milliseconds one dispatch of `label` takes.
double Dispatch(bw::Editor& ed, const std::string& label) {
    ed.ActionText = label;
    Clock::time_point start = Clock::now();
    bw::Dispatch(ed);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The last filled directory entry up to 99: the 99th server of a full world.
int FarServer(bw::Editor& ed) {
    int far = 1;
    for (int i = 1; i <= 99; ++i)
        if (!ed.ServerEntries(i).empty()) far = i;
    return far;
}

void Print(const char* name, double ms) { std::printf("%s %.4f\n", name, ms); }

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bw::HeadlessPlatform platform;
    const char* art = std::getenv("BW_ART_DIR");
    platform.SetArtFallback(art ? art : "");
    bw::Editor ed(platform);
    try {
        bw::StartUp(ed);
        bw::OuterLoopHead(ed);
        const std::string server = ed.ServerEntries(FarServer(ed));
        std::vector<double> page, list, open, back, save, added;
        // Moving about first, on a file that stays as it is ...
        for (int run = 0; run < runs; ++run) {
            page.push_back(Dispatch(ed, "scrollDN"));
            page.push_back(Dispatch(ed, "scrollUP"));
            list.push_back(Dispatch(ed, server));
            const std::string module = ed.ModuleEntries(ed.DirectoryScroll + 1);
            if (!module.empty()) {
                open.push_back(Dispatch(ed, module));
                // The server's line on the editor screen leads back to its module list.
                Dispatch(ed, ed.CurrentServer);
            }
            back.push_back(Dispatch(ed, "BACK"));
        }
        // ... then the changes, each a rewrite of the whole file.
        Dispatch(ed, server);
        const std::string module = ed.ModuleEntries(ed.DirectoryScroll + 1);
        for (int run = 0; run < runs; ++run) {
            if (!module.empty()) {
                Dispatch(ed, module);
                save.push_back(Dispatch(ed, "SAVE"));
                Dispatch(ed, ed.CurrentServer);
            }
            // "@" is in no generated label, so the label check accepts it.
            platform.QueueText("@" + bw::Digits(100 + run % 900) + "\rBENCH MODULE\r");
            added.push_back(Dispatch(ed, "ADD NEW SUB MODULE"));
        }
        Print("directory_page", Median(page));
        Print("module_list", Median(list));
        if (!open.empty()) Print("open_module", Median(open));
        Print("back_to_directory", Median(back));
        if (!save.empty()) Print("save", Median(save));
        Print("new_module", Median(added));
    } catch (const bw::FatalError& e) {
        std::fprintf(stderr, "fatal: %s\n", e.what());
        return 1;
    }
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_rss_kb %ld\n", usage.ru_maxrss);
    return 0;
}
