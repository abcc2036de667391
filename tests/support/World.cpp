/*
 * Gives a test a private folder that becomes the process's current folder, and drives the real
 * editor in it with queued clicks and keys. HeadlessWorld writes the game text there and Start
 * brings up the first screen; QueueLabel then looks a label up on the screen now shown and queues
 * input, which Run feeds to the editor. The current folder is shared by the whole process, so
 * nested worlds must end in the reverse order of their making.
 */
#include "support/World.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "app/EventLoop.h"
#include "app/Program.h"
#include "catalogue/TextFile.h"
#include "platform/Fatal.h"

namespace bw::test {

namespace fs = std::filesystem;

std::string AssetFolder() { return BW_ASSET_DIR; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string DemoBytes() { return ReadFile(std::string(BW_SOURCE_DIR) + "/assets/demo/gametext.dat"); }

// Reads by a relative name, which works because the temporary world is the current folder; its end
// puts the caller's folder back, so this can be used inside another world.
std::vector<std::string> ReadLines(const std::string& bytes) {
    TempWorld world(nullptr);
    world.Write("in.txt", bytes);
    TextReader in(SystemFiles(), "in.txt");
    std::vector<std::string> lines;
    while (!in.AtEnd()) lines.push_back(in.ReadLine());
    in.Close();
    return lines;
}

TempWorld::TempWorld(const char* gametext) {
    previous_ = fs::current_path().string();
    // A new folder of its own (created, never one that was there), readable
    // by its owner only where the system has such modes.
    std::random_device seed;
    std::mt19937_64 pick(seed());
    for (int tries = 0; folder_.empty(); ++tries) {
        if (tries == 100) throw std::runtime_error("no temporary folder could be made");
        fs::path candidate = fs::temp_directory_path() / ("brasswhirl-test-" + std::to_string(pick() % 100000000000ull));
        std::error_code error;
        // False both for a name already taken and for an error, so either way another number is
        // tried.
        if (fs::create_directory(candidate, error)) {
            fs::permissions(candidate, fs::perms::owner_all, error);
            folder_ = candidate.string();
        }
    }
    fs::current_path(folder_);
    if (gametext) Write("gametext.dat", gametext);
}

TempWorld::~TempWorld() {
    std::error_code ignored;
    // Leaving first matters because some systems refuse to remove the current folder; the error
    // codes keep the destructor from throwing.
    fs::current_path(previous_, ignored);
    fs::remove_all(folder_, ignored);
}

std::string TempWorld::Read(const std::string& name) const { return ReadFile(folder_ + "/" + name); }

void TempWorld::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(folder_ + "/" + name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool TempWorld::Exists(const std::string& name) const { return fs::exists(folder_ + "/" + name); }

HeadlessWorld::HeadlessWorld(const std::string& gametext) : world(nullptr) {
    // Written from the string rather than passed to TempWorld as a C string, which would end at
    // the first zero byte.
    world.Write("gametext.dat", gametext);
    platform.SetArtFallback(AssetFolder());
    ed.GameTextFileName = "gametext.dat";
    ed.ScratchFileName = "gamecode.dat";
}

void HeadlessWorld::Start() {
    StartUp(ed);
    OuterLoopHead(ed);
}

int HeadlessWorld::Run() {
    try {
        // Only an exception ends this loop; one of another type passes on to the test.
        for (;;) {
            EventLoop(ed);  // returns after "preview": the outer loop head runs again
            OuterLoopHead(ed);
        }
    } catch (const ScriptExhausted&) {
        return -1;
    } catch (const ProgramExit& exit) {
        return exit.status;
    }
}

int HeadlessWorld::Find(const std::string& label) const {
    // Hotspots count from 1, which leaves 0 free for none; of two with the same label the first
    // wins.
    for (int i = 1; i <= ed.HotspotCount; ++i)
        if (ed.HotAction(i) == label) return i;
    return 0;
}

bool HeadlessWorld::QueueLabel(const std::string& label, const std::string& typed) {
    int i = Find(label);
    if (i == 0) {
        ADD_FAILURE() << '"' << label << "\" is not on the screen";
        return false;
    }
    ClickBox(ed.HotX(i), ed.HotY(i), ed.HotW(i), ed.HotH(i));
    platform.QueueText(typed);
    return true;
}

int HeadlessWorld::ClickLabel(const std::string& label, const std::string& typed) {
    return QueueLabel(label, typed) ? Run() : -2;
}

void HeadlessWorld::Snapshot(const std::string& name) const {
    platform.SavePng("/tmp/brasswhirl-" + name + ".png", 3);
}

}  // namespace bw::test
