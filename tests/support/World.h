// Test support: a throwaway world folder and an editor started on it.
#pragma once
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/Editor.h"
#include "platform/Headless.h"

namespace bw::test {

// The whole file as bytes; "" when it cannot be read.
std::string ReadFile(const std::string& path);
// The demo world shipped with the editor, as stored.
std::string DemoBytes();
// The lines the editor's reader gives for these bytes, read from a file with
// the editor's rule: test for the end before the first read only to see an
// empty file, then read-then-test.
std::vector<std::string> ReadLines(const std::string& bytes);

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

using ScreenPixels = std::array<uint8_t, kScreenWidth * kScreenHeight>;

inline ScreenPixels CopyScreen(const Platform& p) {
    ScreenPixels pixels;
    std::copy(p.Screen(), p.Screen() + pixels.size(), pixels.begin());
    return pixels;
}

// A headless platform that keeps the screen as it was at each WaitSeconds:
// the message bar then shows the message the wait is for.
class RecordingPlatform : public HeadlessPlatform {
public:
    WaitEnd WaitSeconds(int seconds) override {
        waits.push_back({seconds, CopyScreen(*this)});
        return HeadlessPlatform::WaitSeconds(seconds);
    }
    struct Wait {
        int seconds;
        ScreenPixels screen;
    };
    std::vector<Wait> waits;
};

// The real editor on a headless platform in a throwaway world folder, with
// the build's art behind it and the file names the outer loop head sets.
struct HeadlessWorld {
    // gametext: the content of gametext.dat.
    explicit HeadlessWorld(const std::string& gametext = "");
    std::string GameText() const { return world.Read("gametext.dat"); }

    // StartUp and the outer loop head: the server directory is showing.
    void Start();
    // Runs the event loop (and the outer loop head after "preview") until
    // the script runs out: -1 then, with the editor still waiting; the exit
    // status when the program ended (QUIT).
    int Run();
    // A click in the middle of a box as registered.
    void ClickBox(int x, int y, int w, int h) { platform.QueueClick(x + w / 2, y + h / 2); }
    // The hotspot whose label is this on the screen now shown; 0 when none.
    int Find(const std::string& label) const;
    // Queues a click in the middle of the hotspot of this label and the keys
    // for the prompts it opens; false (and a test failure) when no hotspot
    // has that label.
    bool QueueLabel(const std::string& label, const std::string& typed = "");
    // QueueLabel, then Run() until the script is used up: what Run returns,
    // or -2 (and nothing run) when the label is not on the screen.
    int ClickLabel(const std::string& label, const std::string& typed = "");
    // Saves the screen as /tmp/brasswhirl-<name>.png at 3x, for looking at.
    void Snapshot(const std::string& name) const;

    TempWorld world;
    RecordingPlatform platform;
    Editor ed{platform};
};

}  // namespace bw::test
