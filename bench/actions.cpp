// brasswhirl_bench_actions: the editor's own work for each action a click
// starts, on the headless backend with the real files of the world in the
// current folder, as Google Benchmark cases (one dispatch per iteration),
// and the in-process floors of bench/Floor.h on a copy of the same world in
// the same folder, so that every write is paired with its floor in one run.
// Prints "peak_rss_kb N" on stderr at the end.
//
//   brasswhirl_bench_actions [--benchmark_... options]
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <type_traits>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/EventLoop.h"
#include "app/Program.h"
#include "bench/Floor.h"
#include "catalogue/GameText.h"
#include "catalogue/GameTextIndex.h"
#include "catalogue/LineKinds.h"
#include "core/Text.h"
#include "editor/ModuleBody.h"
#include "editor/ModuleEditor.h"
#include "catalogue/DeletionPrompt.h"
#include "catalogue/Find.h"
#include "catalogue/LinkCheck.h"
#include "catalogue/LinkTargets.h"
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

// One click: its own number, as the event loop counts them (the deletion's
// question and the last write's record go by it).
void Dispatch(const std::string& label) {
    ++session->ed.ClickNumber;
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

// The floors work on files of their own, copies of the world's bytes.
constexpr const char* kFloorWorld = "floor.dat";
constexpr const char* kFloorScratch = "floor.code";
constexpr const char* kFloorUpperWorld = "floor-upper.dat";
constexpr const char* kFloorUpperScratch = "floor-upper.code";
constexpr const char* kFloorAppendWorld = "floor-append.dat";
constexpr const char* kFloorList = "floor-company.dat";

void floor_rewrite(benchmark::State& state) {
    bw::bench::CopyForFloor("gametext.dat", kFloorWorld);
    for (auto _ : state) bw::bench::RewriteFloor(kFloorWorld, kFloorScratch);
}

void floor_rewrite_upper(benchmark::State& state) {
    bw::bench::CopyForFloor("gametext.dat", kFloorUpperWorld);
    for (auto _ : state) bw::bench::RewriteFloorUpperCased(kFloorUpperWorld, kFloorUpperScratch);
}

void floor_append(benchmark::State& state) {
    bw::bench::CopyForFloor("gametext.dat", kFloorAppendWorld);
    for (auto _ : state) bw::bench::AppendFloor(kFloorAppendWorld, kFloorList);
}

// A write paired round by round with its floor: each round times the write
// and then (or, every other round, first) the floor on its own copy of the
// world, so that a busy moment of the machine falls on both. Besides the
// case's own time it reports the floor's median round ("floor_ms") and the
// median of the rounds' ratios ("paired_ratio"); bench/run takes the median
// of that over the repetitions. A ratio of two medians taken apart, minutes
// apart, moved by tens of percent from run to run at 1 MB.
class PairedFloor {
public:
    enum Kind { Rewrite, Append };
    PairedFloor(benchmark::State& state, Kind kind) : state_(state), kind_(kind) {
        bw::bench::CopyForFloor("gametext.dat", kind == Rewrite ? kPairedWorld : kPairedAppendWorld);
    }
    ~PairedFloor() {
        if (ratios_.empty()) return;
        state_.counters["floor_ms"] = Median(floors_) / 1e6;
        state_.counters["paired_ratio"] = Median(ratios_);
    }
    // One timed write, `write`, and its floor, untimed.
    template <typename Write>
    void Round(Write write) {
        const bool floorFirst = ratios_.size() % 2 == 1;
        double floorNs = 0;
        if (floorFirst) floorNs = Floor();
        const auto t0 = std::chrono::steady_clock::now();
        write();
        const double writeNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        if (!floorFirst) floorNs = Floor();
        floors_.push_back(floorNs);
        ratios_.push_back(writeNs / floorNs);
    }

private:
    static constexpr const char* kPairedWorld = "floor-paired.dat";
    static constexpr const char* kPairedScratch = "floor-paired.code";
    static constexpr const char* kPairedAppendWorld = "floor-paired-append.dat";
    static constexpr const char* kPairedList = "floor-paired-company.dat";

    double Floor() {
        state_.PauseTiming();
        const auto t0 = std::chrono::steady_clock::now();
        if (kind_ == Rewrite) {
            bw::bench::RewriteFloor(kPairedWorld, kPairedScratch);
        } else {
            bw::bench::AppendFloor(kPairedAppendWorld, kPairedList);
        }
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        state_.ResumeTiming();
        return ns;
    }
    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    benchmark::State& state_;
    Kind kind_;
    std::vector<double> floors_, ratios_;
};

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

// The file left still, untimed, long enough for its stamp to vouch for it
// (GameTextIndex::kRacyNs), as it is between an author's clicks. A write
// begun sooner compares the file's bytes once more before its rename (the
// file could have changed within its clock's tick without the stamp
// showing it); save_right_after_a_write measures that.
void LetTheFileSettle() {
    std::this_thread::sleep_for(std::chrono::nanoseconds(bw::GameTextIndex::kRacyNs) + std::chrono::milliseconds(10));
}

void SaveOverAndOver(benchmark::State& state, bool settle) {
    Dispatch(session->server);
    const std::string module = FirstModule();
    if (module.empty()) state.SkipWithError("the server has no module");
    Dispatch(module);
    PairedFloor paired(state, PairedFloor::Rewrite);
    for (auto _ : state) {
        if (settle) Untimed(state, LetTheFileSettle);
        paired.Round([] { Dispatch("SAVE"); });
    }
    Dispatch(session->ed.CurrentServer);
    Dispatch("BACK");
}
void save(benchmark::State& state) { SaveOverAndOver(state, true); }
void save_right_after_a_write(benchmark::State& state) { SaveOverAndOver(state, false); }

// A description unlike the one before it: EDIT with nothing changed
// writes nothing.
std::string NextDescription() {
    static int n = 0;
    return ++n % 2 ? "EDITED" : "EDITED AGAIN";
}

void edit(benchmark::State& state) {
    Dispatch(session->server);
    const std::string label = bw::Left(FirstModule(), 4);
    if (label.size() != 4) state.SkipWithError("the server has no module");
    PairedFloor paired(state, PairedFloor::Rewrite);
    for (auto _ : state) {
        // Its own label again and a description: no other module is asked
        // about; the module list follows, and the module opens again untimed.
        Untimed(state, [&] {
            Dispatch(FirstModule());
            session->platform.QueueText(label + "\r" + NextDescription() + "\r");
            LetTheFileSettle();
        });
        paired.Round([] { Dispatch("EDIT"); });
    }
    Dispatch("BACK");
}

// The first screen after a write: the module list, right after a SAVE.
void screen_after_save(benchmark::State& state) {
    Dispatch(session->server);
    const std::string module = FirstModule();
    if (module.empty()) state.SkipWithError("the server has no module");
    for (auto _ : state) {
        Untimed(state, [&] {
            Dispatch(module);
            Dispatch("SAVE");
        });
        Dispatch(session->ed.CurrentServer);
    }
    Dispatch("BACK");
}

// A new server on the map, its directory shown after it. The world holds as
// many servers as the directory can, so each one is taken back untimed, and
// the map screen is reached once the file has been still long enough for
// its index to be trusted, as an author's clicks are far apart.
// A generated world holds as many servers as the directory can take: its
// last block goes (the file cut in front of the empty line before it), so
// that a new one can be added.
void MakeRoomForAServer() {
    bw::FileServices& files = session->platform.Files();
    if (bw::ReadDirectoryLines(session->ed).size() < 100) return;
    int64_t cut = -1, lineStart = 0, emptyStart = -1;
    {
        bw::TextReader in(files, "gametext.dat");
        while (!in.AtEnd()) {
            lineStart = in.Offset();
            std::string_view line = bw::TrimmedView(in.ReadLineView());
            if (bw::IsDirectoryLine(line)) cut = emptyStart >= 0 ? emptyStart : lineStart;
            emptyStart = line.empty() ? lineStart : -1;
        }
        in.Close();
    }
    if (cut > 0) files.Open("gametext.dat", bw::OpenMode::ReadWrite)->Truncate(cut);
}

void new_server(benchmark::State& state) {
    // Map x 150: no generated server (10 to 109) and no demo server has it.
    constexpr int kMouseX = 161, kMouseY = 85;
    MakeRoomForAServer();
    PairedFloor paired(state, PairedFloor::Append);
    for (auto _ : state) {
        Untimed(state, [] {
            std::this_thread::sleep_for(std::chrono::nanoseconds(bw::GameTextIndex::kRacyNs) +
                                        std::chrono::milliseconds(10));
            Dispatch("ADD NEW SERVER");
            session->ed.MouseX = kMouseX;
            session->ed.MouseY = kMouseY;
            session->platform.QueueText("BENCH HUB\r");
        });
        const int64_t before = session->platform.Files().Stamp("gametext.dat").size;
        paired.Round([] { Dispatch("MAP"); });
        Untimed(state, [&] {
            // The suffix is drawn at random: the block is taken back as written.
            const std::string text = [] {
                bw::TextReader in(session->platform.Files(), "gametext.dat");
                std::string last;
                while (!in.AtEnd()) {
                    std::string line = in.ReadLine();
                    if (!line.empty() && line[0] == '#' && line.find(" BENCH HUB") != std::string::npos) last = line;
                }
                in.Close();
                return last;
            }();
            bw::AppendedBlock block;
            block.start = before;
            block.bytes = bw::LinesAsWritten({"", text, "#CLOSE#"});
            bw::TakeBackServerBlock(session->ed, block);
        });
    }
}

void new_module(benchmark::State& state) {
    Dispatch(session->server);
    PairedFloor paired(state, PairedFloor::Rewrite);
    for (auto _ : state) {
        // "@" is in no generated label, so the label check accepts it; three
        // base-36 places give each of 46,656 iterations a label of its own.
        Untimed(state, [] {
            static const char places[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
            int n = session->added++;
            std::string label = {'@', places[n / 1296 % 36], places[n / 36 % 36], places[n % 36]};
            session->platform.QueueText(label + "\rBENCH MODULE\r");
            LetTheFileSettle();
        });
        paired.Round([] { Dispatch("ADD NEW SUB MODULE"); });
    }
    Dispatch("BACK");
}

// The world's files as a case found them, kept in files of their own and
// put back untimed after each deletion as another program would put them
// back (copied in blocks: the bench holds no world in memory, so the peak
// memory figure stays the editor's); then the file is left still long
// enough for the index made of it to be trusted, as an author's clicks are
// far apart.
struct WorldBytes {
    bool hadCompanyList = false;
};

void CopyFile(const std::string& from, const std::string& to) {
    bw::FileServices& files = session->platform.Files();
    std::unique_ptr<bw::RawFile> in = files.Open(from, bw::OpenMode::Read);
    std::unique_ptr<bw::RawFile> out = files.Open(to, bw::OpenMode::Write);
    std::vector<uint8_t> block(1 << 16);
    for (size_t got; (got = in->Read(block.data(), block.size())) > 0;) out->Write(block.data(), got);
    in->Close();
    out->Close();
}

constexpr const char* kKeptWorld = "bench-kept.dat";
constexpr const char* kKeptCompanyList = "bench-kept-company.dat";

WorldBytes TakeWorld() {
    WorldBytes w;
    CopyFile("gametext.dat", kKeptWorld);
    w.hadCompanyList = session->platform.Files().Exists(bw::kCompanyFileName);
    if (w.hadCompanyList) CopyFile(bw::kCompanyFileName, kKeptCompanyList);
    return w;
}

void PutBack(const WorldBytes& w) {
    CopyFile(kKeptWorld, "gametext.dat");
    if (w.hadCompanyList) CopyFile(kKeptCompanyList, bw::kCompanyFileName);
    // On the disk before the timed write, whose syncs would wait for it too.
    ::sync();
    std::this_thread::sleep_for(std::chrono::nanoseconds(bw::GameTextIndex::kRacyNs) + std::chrono::milliseconds(10));
}

// DEL of the first module of the server: "DEL", its row and "DEL" again;
// only the last click writes and is timed.
void AskToDeleteFirstModule() {
    Dispatch(bw::kDeleteLabel);
    Dispatch(bw::DeleteRowLabel(1));
}

void del_module(benchmark::State& state) {
    const WorldBytes world = TakeWorld();
    Dispatch(session->server);
    if (FirstModule().empty()) state.SkipWithError("the server has no module");
    PairedFloor paired(state, PairedFloor::Rewrite);
    for (auto _ : state) {
        Untimed(state, [] { AskToDeleteFirstModule(); });
        paired.Round([] { Dispatch(bw::kDeleteLabel); });
        Untimed(state, [&] {
            PutBack(world);
            Dispatch(session->ed.CurrentServer);
        });
    }
    Dispatch("BACK");
}

// DEL of the whole server: the directory's last filled entry, so the pass
// reads most of the file before the block.
void del_server(benchmark::State& state) {
    const WorldBytes world = TakeWorld();
    PairedFloor paired(state, PairedFloor::Rewrite);
    for (auto _ : state) {
        Untimed(state, [] {
            Dispatch(session->server);
            Dispatch(bw::kDeleteLabel);
            Dispatch(bw::kDeleteServerLabel);
        });
        paired.Round([] { Dispatch(bw::kDeleteLabel); });
        Untimed(state, [&] { PutBack(world); });
    }
}

// An undo or redo that declined would be timed doing next to nothing: the
// case stops with the bar's message instead.
bool Swapped(benchmark::State& state, const char* verb) {
    const std::string& bar = session->ed.MessageText;
    if (bar.rfind(verb, 0) == 0) return true;
    state.SkipWithError(("the swap declined: " + bar).c_str());
    return false;
}

// The last write's undo and redo, in turn after one SAVE, each a case of its
// own (the other step untimed).
void UndoRedo(benchmark::State& state, bool timeRedo) {
    Dispatch(session->server);
    Dispatch(FirstModule());
    Dispatch("SAVE");
    Dispatch(session->ed.CurrentServer);
    PairedFloor paired(state, PairedFloor::Rewrite);
    for (auto _ : state) {
        bool swapped = true;
        if (timeRedo) Untimed(state, [&] { Dispatch(bw::kUndoKey); swapped = Swapped(state, "undone"); });
        if (!swapped) break;
        paired.Round([&] { Dispatch(timeRedo ? bw::kRedoKey : bw::kUndoKey); });
        if (!Swapped(state, timeRedo ? "redone" : "undone")) break;
        if (!timeRedo) Untimed(state, [&] { Dispatch(bw::kRedoKey); swapped = Swapped(state, "redone"); });
        if (!swapped) break;
    }
    Dispatch("BACK");
}
void undo_write(benchmark::State& state) { UndoRedo(state, false); }
void redo_write(benchmark::State& state) { UndoRedo(state, true); }

// The first screen after a write: the server's first module opened (its
// link marks looked up) right after `write` left the editor on the
// server's module list. Only the opening is timed.
template <typename Write>
void ScreenAfter(benchmark::State& state, Write write) {
    Dispatch(session->server);
    if (FirstModule().empty()) state.SkipWithError("the server has no module");
    for (auto _ : state) {
        bool wrote = true;
        Untimed(state, [&] {
            if constexpr (std::is_same_v<decltype(write()), bool>) wrote = write();
            else write();
        });
        if (!wrote) break;
        const std::string module = FirstModule();
        Dispatch(module);
        Untimed(state, [] { Dispatch(session->ed.CurrentServer); });
    }
    Dispatch("BACK");
}

void screen_after_edit(benchmark::State& state) {
    ScreenAfter(state, [] {
        const std::string label = bw::Left(FirstModule(), 4);
        Dispatch(FirstModule());
        session->platform.QueueText(label + "\r" + NextDescription() + "\r");
        Dispatch("EDIT");
    });
}

void screen_after_new_module(benchmark::State& state) {
    ScreenAfter(state, [] {
        static const char places[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        int n = session->added++;
        std::string label = {'@', places[n / 1296 % 36], places[n / 36 % 36], places[n % 36]};
        session->platform.QueueText(label + "\rBENCH MODULE\r");
        Dispatch("ADD NEW SUB MODULE");
    });
}

void screen_after_del_module(benchmark::State& state) {
    // The module of the round before comes back first, so the DEL is the
    // last write before the screen and the world keeps its modules.
    const WorldBytes world = TakeWorld();
    bool deleted = false;
    ScreenAfter(state, [&] {
        if (deleted) {
            PutBack(world);
            Dispatch(session->ed.CurrentServer);
        }
        AskToDeleteFirstModule();
        Dispatch(bw::kDeleteLabel);
        deleted = true;
    });
    if (deleted) PutBack(world);
}

void screen_after_undo(benchmark::State& state) {
    ScreenAfter(state, [&] {
        Dispatch(FirstModule());
        Dispatch("SAVE");
        Dispatch(session->ed.CurrentServer);
        Dispatch(bw::kUndoKey);
        return Swapped(state, "undone");
    });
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

// The labels a template's link field offers: one walk of the world for
// its headers, the open server's first.
void link_labels(benchmark::State& state) {
    size_t offered = 0;
    const std::string server = session->ed.ServerEntries(1);
    for (auto _ : state) offered += bw::LinkableLabels(session->ed, server).size();
    benchmark::DoNotOptimize(offered);
}

BENCHMARK(floor_rewrite)->Unit(benchmark::kMillisecond);
BENCHMARK(link_labels)->Unit(benchmark::kMillisecond);
BENCHMARK(floor_rewrite_upper)->Unit(benchmark::kMillisecond);
BENCHMARK(floor_append)->Unit(benchmark::kMillisecond);
BENCHMARK(directory_page)->Unit(benchmark::kMillisecond);
BENCHMARK(link_check)->Unit(benchmark::kMillisecond);
BENCHMARK(module_list)->Unit(benchmark::kMillisecond);
BENCHMARK(open_module)->Unit(benchmark::kMillisecond);
BENCHMARK(back_to_directory)->Unit(benchmark::kMillisecond);
BENCHMARK(save)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(save_right_after_a_write)->Unit(benchmark::kMillisecond);
BENCHMARK(edit)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(screen_after_save)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(new_module)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(new_server)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(del_module)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(del_server)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(undo_write)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(redo_write)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(screen_after_edit)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(screen_after_new_module)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(screen_after_del_module)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(screen_after_undo)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(redraw_module)->Unit(benchmark::kMillisecond);
BENCHMARK(page_long_module)->Unit(benchmark::kMillisecond);
BENCHMARK(find)->Unit(benchmark::kMillisecond);
BENCHMARK(find_results_page)->Unit(benchmark::kMillisecond);
BENCHMARK(undo_redo_line)->Unit(benchmark::kMillisecond);
BENCHMARK(undo_redo_paste_all)->Unit(benchmark::kMillisecond);

namespace {
// Google Benchmark's CSV names its counter columns after the first cases it
// reports and refuses a later case with a counter of another name, which
// the paired write cases are whenever a case without counters comes first
// (as random interleaving makes it). This one has fixed columns, a counter
// a case does not report left empty: what bench/run reads.
class FixedColumnsCsv : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override {
        std::printf("name,iterations,real_time,cpu_time,time_unit,floor_ms,paired_ratio\n");
        return true;
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            std::printf("\"%s\",%lld,%.6g,%.6g,%s", run.benchmark_name().c_str(), static_cast<long long>(run.iterations),
                        run.GetAdjustedRealTime(), run.GetAdjustedCPUTime(), benchmark::GetTimeUnitString(run.time_unit));
            for (const char* counter : {"floor_ms", "paired_ratio"}) {
                auto it = run.counters.find(counter);
                if (it == run.counters.end()) {
                    std::printf(",");
                } else {
                    std::printf(",%.6g", static_cast<double>(it->second));
                }
            }
            std::printf("\n");
        }
        std::fflush(stdout);
    }
};
}  // namespace

int main(int argc, char** argv) {
    // --fixed_csv (bench/run's): the table above instead of the console's.
    bool fixedCsv = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) != "--fixed_csv") continue;
        fixedCsv = true;
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        break;
    }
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
        if (fixedCsv) {
            FixedColumnsCsv csv;
            benchmark::RunSpecifiedBenchmarks(&csv);
        } else {
            benchmark::RunSpecifiedBenchmarks();
        }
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
