#include "support/World.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/EventLoop.h"
#include "app/Program.h"
#include "platform/Fatal.h"

namespace bw::test {

namespace fs = std::filesystem;

std::string AssetFolder() { return BW_ASSET_DIR; }

TempWorld::TempWorld(const char* gametext) {
    previous_ = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "brasswhirl-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    fs::current_path(folder_);
    if (gametext) Write("gametext.dat", gametext);
}

TempWorld::~TempWorld() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(folder_, ignored);
}

std::string TempWorld::Read(const std::string& name) const {
    std::ifstream in(folder_ + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void TempWorld::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(folder_ + "/" + name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool TempWorld::Exists(const std::string& name) const { return fs::exists(folder_ + "/" + name); }

HeadlessWorld::HeadlessWorld(const std::string& gametext) : world(nullptr) {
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

void HeadlessWorld::Snapshot(const std::string& name) const {
    platform.SavePng("/tmp/brasswhirl-" + name + ".png", 3);
}

}  // namespace bw::test
