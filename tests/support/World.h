// Test support: a throwaway world folder and an editor started on it.
#pragma once
#include <memory>
#include <string>

#include "core/Editor.h"
#include "platform/Headless.h"

namespace bw::test {

// A fresh temporary folder made the current folder for the test's life.
// Art files come from the build's asset folder through the art fallback.
class TempWorld {
public:
    // gametext: the content of gametext.dat; nullptr leaves it out.
    explicit TempWorld(const char* gametext = "");
    ~TempWorld();
    TempWorld(const TempWorld&) = delete;
    TempWorld& operator=(const TempWorld&) = delete;

    const std::string& Folder() const { return folder_; }
    std::string Read(const std::string& name) const;   // "" when missing
    void Write(const std::string& name, const std::string& bytes) const;
    bool Exists(const std::string& name) const;

private:
    std::string folder_;
    std::string previous_;
};

// The build's generated art set.
std::string AssetFolder();

// A headless platform and an editor on it, in a TempWorld.
struct Session {
    explicit Session(const char* gametext = "");
    TempWorld world;
    HeadlessPlatform platform;
    std::unique_ptr<Editor> ed;

    // StartUp and the outer loop head: the server directory is showing.
    void Start();
    // Runs the event loop until the script runs out. Returns normally then;
    // returns the exit status when the program ended (QUIT).
    // -1 means the script ran out with the editor still waiting.
    int RunScript();
    // Saves the screen as /tmp/brasswhirl-<name>.png at 3x, for looking at.
    void Snapshot(const std::string& name) const;
};

}  // namespace bw::test
