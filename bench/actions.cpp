// brasswhirl_bench_actions: the editor's own work for each action a click
// starts, on the headless backend with the real files of the world in the
// current folder, as Google Benchmark cases (one dispatch per iteration).
// Prints "peak_rss_kb N" on stderr at the end.
//
//   brasswhirl_bench_actions [--benchmark_... options]
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/EventLoop.h"
#include "app/Program.h"
#include "editor/ModuleBody.h"
#include "editor/ModuleEditor.h"
#include "catalogue/Find.h"
#include "catalogue/LinkCheck.h"
#include "core/OpenBody.h"
#include "platform/Fatal.h"
#include "platform/Headless.h"

namespace {

struct Session {
    bw::HeadlessPlatform platform;
    bw::Editor ed{platform};
    std::string server;  // the last filled directory entry up to 99
    int added = 0;
};
Session* session = nullptr;

void Dispatch(const std::string& label) {
    session->ed.ActionText = label;
    bw::Dispatch(session->ed);
}

// Untimed steps that bring the editor to where an action starts.
template <typename F>
void Untimed(benchmark::State& state, F step) {
    state.PauseTiming();
    step();
    state.ResumeTiming();
}

std::string FirstModule() { return session->ed.ModuleEntries(session->ed.DirectoryScroll + 1); }

void directory_page(benchmark::State& state) {
    bool down = true;
    for (auto _ : state) {
        Dispatch(down ? "scrollDN" : "scrollUP");
        down = !down;
    }
    if (!down) Dispatch("scrollUP");
}

void module_list(benchmark::State& state) {
    for (auto _ : state) {
        Dispatch(session->server);
        Untimed(state, [] { Dispatch("BACK"); });
    }
}

void open_module(benchmark::State& state) {
    Dispatch(session->server);
    const std::string module = FirstModule();
    if (module.empty()) state.SkipWithError("the server has no module");
    for (auto _ : state) {
        Dispatch(module);
        // The server's line on the editor screen leads back to its module list.
        Untimed(state, [] { Dispatch(session->ed.CurrentServer); });
    }
    Dispatch("BACK");
}

void back_to_directory(benchmark::State& state) {
    for (auto _ : state) {
        Untimed(state, [] { Dispatch(session->server); });
        Dispatch("BACK");
    }
}

void save(benchmark::State& state) {
    Dispatch(session->server);
    const std::string module = FirstModule();
    if (module.empty()) state.SkipWithError("the server has no module");
    Dispatch(module);
    for (auto _ : state) Dispatch("SAVE");
    Dispatch(session->ed.CurrentServer);
    Dispatch("BACK");
}

void new_module(benchmark::State& state) {
    Dispatch(session->server);
    for (auto _ : state) {
        // "@" is in no generated label, so the label check accepts it; three
        // base-36 places give each of 46,656 iterations a label of its own.
        Untimed(state, [] {
            static const char places[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
            int n = session->added++;
            std::string label = {'@', places[n / 1296 % 36], places[n / 36 % 36], places[n % 36]};
            session->platform.QueueText(label + "\rBENCH MODULE\r");
        });
        Dispatch("ADD NEW SUB MODULE");
    }
    Dispatch("BACK");
}

// The editor screen drawn again from memory: the peer of a scroll step.
void redraw_module(benchmark::State& state) {
    Dispatch(session->server);
    const std::string module = FirstModule();
    if (module.empty()) state.SkipWithError("the server has no module");
    Dispatch(module);
    for (auto _ : state) bw::ShowModuleEditor(session->ed, session->ed.CurrentModule, bw::kKeepLines);
    Dispatch(session->ed.CurrentServer);
    Dispatch("BACK");
}

// A page down or up in a module of 10,000 lines (the first module's own
// lines over and over, held in memory as the file would have given them):
// one redraw of the window, and the guard's look at the whole body.
void page_long_module(benchmark::State& state) {
    Dispatch(session->server);
    const std::string module = FirstModule();
    if (module.empty()) state.SkipWithError("the server has no module");
    Dispatch(module);
    bw::BodyLines body = session->ed.ModuleLines.Value();
    const std::vector<std::string> own = body.lines;
    if (own.empty()) state.SkipWithError("the module has no lines");
    body.lines.clear();
    for (size_t i = 0; !own.empty() && body.lines.size() < 10000; ++i) body.lines.push_back(own[i % own.size()]);
    session->ed.ModuleLines.Replace(body);
    session->ed.ModuleLines.ScrollTo(5000);
    bw::MarkSaved(session->ed);
    bool down = true;
    for (auto _ : state) {
        Dispatch(down ? bw::kPageDownLabel : bw::kPageUpLabel);
        down = !down;
    }
    Dispatch(session->ed.CurrentServer);
    Dispatch("BACK");
}

// The word bench/run's grep looks for too.
const char* const kFindQuery = "antenna";

// Ctrl+F, the query and Enter on the directory: the whole world searched
// and the results screen drawn.
void find(benchmark::State& state) {
    for (auto _ : state) {
        Untimed(state, [] { session->platform.QueueText(std::string(kFindQuery) + "\r"); });
        Dispatch(bw::kFindKey);
        Untimed(state, [] { Dispatch(bw::kFindBack); });
    }
}

// A page of results, scrolled as the directory is.
void find_results_page(benchmark::State& state) {
    session->platform.QueueText(std::string(kFindQuery) + "\r");
    Dispatch(bw::kFindKey);
    bool down = true;
    for (auto _ : state) {
        Dispatch(down ? bw::kFindDown : bw::kFindUp);
        down = !down;
    }
    Dispatch(bw::kFindBack);
}

bw::BodyLines LongBody(const char* prefix) {
    bw::BodyLines body;
    for (int i = 1; i <= 10000; ++i) body.lines.push_back(std::string(prefix) + " LINE OF A LONG MODULE " + std::to_string(i));
    return body;
}

// A module of 10,000 lines, made so by PASTE ALL (twice: the second step
// replaces 10,000 lines with 10,000 others), then an ERASE LINE.
void OpenLongModule() {
    Dispatch(session->server);
    Dispatch(FirstModule());
    for (const char* prefix : {"FIRST", "SECOND"}) {
        session->ed.ClipboardLines = LongBody(prefix);
        Dispatch("ID: 1");
        Dispatch("PASTE ALL");
    }
    Dispatch("ID: 3");
    Dispatch("ERASE LINE");
}

void LeaveLongModule() {
    // Twice: the first only warns of the unsaved changes.
    Dispatch(session->ed.CurrentServer);
    session->ed.ClickNumber += 1;
    Dispatch(session->ed.CurrentServer);
    Dispatch("BACK");
}

// Undo and redo in turn of one step on the 10,000-line module, the editor
// drawn again each time: the ERASE LINE (one line), or the second PASTE
// ALL (all 10,000).
void undo_redo_line(benchmark::State& state) {
    OpenLongModule();
    bool undo = true;
    for (auto _ : state) {
        Dispatch(undo ? bw::kUndoKey : bw::kRedoKey);
        undo = !undo;
    }
    LeaveLongModule();
}

void undo_redo_paste_all(benchmark::State& state) {
    OpenLongModule();
    Dispatch(bw::kUndoKey);
    bool undo = true;
    for (auto _ : state) {
        Dispatch(undo ? bw::kUndoKey : bw::kRedoKey);
        undo = !undo;
    }
    LeaveLongModule();
}

}  // namespace

// Both passes of the link check over the world's file: the labels, then
// every link field of every module line.
void link_check(benchmark::State& state) {
    size_t broken = 0;
    for (auto _ : state) broken += bw::CheckLinks(session->platform.Files(), "gametext.dat").size();
    benchmark::DoNotOptimize(broken);
}

BENCHMARK(directory_page)->Unit(benchmark::kMillisecond);
BENCHMARK(link_check)->Unit(benchmark::kMillisecond);
BENCHMARK(module_list)->Unit(benchmark::kMillisecond);
BENCHMARK(open_module)->Unit(benchmark::kMillisecond);
BENCHMARK(back_to_directory)->Unit(benchmark::kMillisecond);
BENCHMARK(save)->Unit(benchmark::kMillisecond);
BENCHMARK(new_module)->Unit(benchmark::kMillisecond);
BENCHMARK(redraw_module)->Unit(benchmark::kMillisecond);
BENCHMARK(page_long_module)->Unit(benchmark::kMillisecond);
BENCHMARK(find)->Unit(benchmark::kMillisecond);
BENCHMARK(find_results_page)->Unit(benchmark::kMillisecond);
BENCHMARK(undo_redo_line)->Unit(benchmark::kMillisecond);
BENCHMARK(undo_redo_paste_all)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    auto s = std::make_unique<Session>();
    session = s.get();
    const char* art = std::getenv("BW_ART_DIR");
    s->platform.SetArtFallback(art ? art : "");
    try {
        bw::StartUp(s->ed);
        bw::OuterLoopHead(s->ed);
        for (int i = 1; i <= 99; ++i)
            if (!s->ed.ServerEntries(i).empty()) s->server = s->ed.ServerEntries(i);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const bw::FatalError& e) {
        std::fprintf(stderr, "fatal: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "peak_rss_kb %ld\n", usage.ru_maxrss);
    return 0;
}
