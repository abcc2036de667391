// The monkey on every hand-edited world: random clicks (mostly on what the
// screen offers), the right button, drags and keys, with the file checked
// after every change. A fixed seed and a few thousand events here; the long
// run is scripts/monkey-long.sh. On a failure the seed and the whole event
// log are printed: BW_MONKEY_REPLAY=<log file> replays it exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/Monkey.h"
#include "support/World.h"

namespace bw {
namespace {

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atol(text) : fallback;
}

TEST(Monkey, HandEditedWorldsLoseNothing) {
    test::MonkeyRun run;
    run.seed = static_cast<uint64_t>(EnvNumber("BW_MONKEY_SEED", 20261221));
    run.events = EnvNumber("BW_MONKEY_EVENTS", 600);
    if (const char* replay = std::getenv("BW_MONKEY_REPLAY")) run.replay = test::ReadFile(replay);
    const char* only = std::getenv("BW_MONKEY_WORLD");
    long events = 0, changes = 0, swaps = 0, swapsOverChange = 0, deletions = 0;
    for (const test::MonkeyWorld& world : test::MonkeyWorlds()) {
        if (only && *only && world.name != only) continue;
        SCOPED_TRACE(world.name);
        test::MonkeyReport report = test::RunMonkey(world, run);
        events += report.events;
        changes += report.fileChanges;
        deletions += report.deletions;
        swaps += report.swaps;
        swapsOverChange += report.swapsOverChange;
        if (!report.problems.empty()) {
            ADD_FAILURE() << "world " << world.name << ", seed " << run.seed << ": " << report.problems.front()
                          << "\nreplay with BW_MONKEY_WORLD=" << world.name
                          << " BW_MONKEY_REPLAY=<this log>:\n"
                          << report.log;
        }
    }
    RecordProperty("events", std::to_string(events));
    std::printf(
        "monkey: seed %llu, %ld events, %ld file changes (%ld by undo or redo, %ld of them over another "
        "program's save), %ld deletions\n",
        static_cast<unsigned long long>(run.seed), events, changes, swaps, swapsOverChange, deletions);
}

}  // namespace
}  // namespace bw
