// The rewrite of a large game text file (a change pass that copies every
// line, then the crash-safe copy-back, as one save performs them) and the
// plain line read that every return to the server list repeats.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/GameText.h"
#include "catalogue/TextFile.h"
#include "core/Text.h"
#include "platform/Headless.h"

namespace {

// A world of `servers` blocks, each with modules of 18 lines.
std::string LargeWorld(int servers) {
    std::string text;
    for (int s = 0; s < servers; ++s) {
        // The modulo keeps the first address group at three digits, 100 to 187, however many
        // servers are asked for.
        text += "\r\n  #" + std::to_string(100 + s % 88) + ".050.000." + std::to_string(s) + " server " +
                std::to_string(s) + "\r\n";
        for (int m = 0; m < 8; ++m) {
            // Adding 1000 and dropping the leading 1 pads the number to three digits, so server 2,
            // module 3 gives 1019 and the label "m019".
            text += "m" + std::to_string(1000 + s * 8 + m).substr(1) + "**** module\r\n";
            for (int l = 0; l < 18; ++l) text += "(SEL)(L):(LINK):GOTO:a button text of some length\r\n";
            text += "****END\r\n";
        }
        text += "#CLOSE#\r\n";
    }
    return text;
}

struct Folder {
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brasswhirl-bench-XXXXXX").string();
        // mkdtemp fills in the X's in place, so it needs the string's own writable buffer.
        folder = mkdtemp(pattern.data());
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    ~Folder() {
        // Leaving the folder comes before removing it, so the process never stands in a deleted
        // directory and the next benchmark can read its current path.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder, previous;
};

// The temporary stream closes at the end of the statement, so the whole file is written before a
// benchmark opens it; binary mode keeps the "\r\n" endings as built.
void WriteWorld(int servers) { std::ofstream("gametext.dat", std::ios::binary) << LargeWorld(servers); }

void BM_Rewrite(benchmark::State& state) {
    // Declared first and so destroyed last: the relative file names below resolve inside it for
    // the whole run.
    Folder folder;
    WriteWorld(static_cast<int>(state.range(0)));
    bw::HeadlessPlatform platform;
    bw::Editor ed(platform);
    ed.GameTextFileName = "gametext.dat";
    ed.ScratchFileName = "gamecode.dat";
    for (auto _ : state) {
        bw::ChangePass(ed, [&](const std::string& line, bw::TextReader&, bw::TextWriter& out) { out.WriteLine(line); });
        bw::CopyBackGameText(ed);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size("gametext.dat")));
}
// A server makes 163 lines (an empty one, its directory line, 8 modules of 20 and the close line),
// so the two sizes are 1,630 and 16,300 lines.
BENCHMARK(BM_Rewrite)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ReadAllLines(benchmark::State& state) {
    Folder folder;
    WriteWorld(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Opened anew in each iteration, so the timing includes opening the file.
        bw::TextReader in(bw::SystemFiles(), "gametext.dat");
        size_t count = 0;
        while (!in.AtEnd()) count += bw::TrimLeft(in.ReadLine()).size();
        // Keeps the compiler from dropping the reads because their sum is otherwise unused.
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size("gametext.dat")));
}
BENCHMARK(BM_ReadAllLines)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
