// Test support: the monkey. Random input on the headless editor (clicks,
// most of them on what the screen offers, the right button, drags, keys,
// the page keys and wheel notches, most of those over the body rows),
// seeded, so that a seed replays the same run; every event is logged, and
// a log replays the run exactly. After every change to the game text file
// it checks that no server block, close line or module was lost and that
// no module but the one being edited changed its body. A second program
// saves the world between events now and then (a line of its own in one
// module): none of its lines in another module may go, and one in the
// module being written only after the author was told.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bw::test {

struct MonkeyWorld {
    std::string name;
    std::string gametext;
};

struct MonkeyRun {
    uint64_t seed = 1;
    long events = 1000;           // per world
    std::string replay;           // a log to replay instead of random events
};

struct MonkeyReport {
    long events = 0;
    long fileChanges = 0;
    long deletions = 0;    // confirmed with "DEL" and checked
    long swaps = 0;        // of those, by undo or redo of the last write
    long swapsOverChange = 0;  // of those, over another program's save since
    long restarts = 0;     // QUIT or a fatal stop, and the editor started again
    std::vector<std::string> problems;
    std::string log;       // every event, one to a line: the input of a replay
};

// The hand-edited worlds of tests/worlds/ and the demo world.
std::vector<MonkeyWorld> MonkeyWorlds();

MonkeyReport RunMonkey(const MonkeyWorld& world, const MonkeyRun& run);

}  // namespace bw::test
