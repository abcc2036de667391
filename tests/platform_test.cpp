#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/Fatal.h"
#include "platform/Keyboard.h"
#include "platform/Platform.h"
#include "platform/Presentation.h"
#include "platform/ProcessRun.h"
#include "platform/SquareWave.h"
#include "support/World.h"

namespace bw {
namespace {

TEST(VgaPalette, MatchesTheDefaultTable) {
    struct Case {
        int index;
        uint8_t r, g, b;
    };
    const Case cases[] = {
        {0, 0, 0, 0},         {1, 0, 0, 170},       {2, 0, 170, 0},       {6, 170, 85, 0},
        {7, 170, 170, 170},   {8, 85, 85, 85},      {10, 85, 255, 85},    {14, 255, 255, 85},
        {15, 255, 255, 255},  {32, 0, 0, 255},      {36, 255, 0, 255},    {40, 255, 0, 0},
        {43, 255, 190, 0},    {44, 255, 255, 0},    {48, 0, 255, 0},      {52, 0, 255, 255},
        {55, 0, 65, 255},     {56, 125, 125, 255},  {57, 158, 125, 255},  {80, 182, 182, 255},
        {81, 199, 182, 255},  {104, 0, 0, 113},     {120, 0, 113, 0},     {128, 56, 56, 113},
        {152, 81, 81, 113},   {176, 0, 0, 65},      {200, 32, 32, 65},    {224, 44, 44, 65},
        {247, 44, 48, 65},
    };
    const auto& p = VgaPalette();
    for (const Case& c : cases) {
        const auto& e = p[static_cast<size_t>(c.index)];
        EXPECT_EQ(e[0], c.r) << "colour " << c.index;
        EXPECT_EQ(e[1], c.g) << "colour " << c.index;
        EXPECT_EQ(e[2], c.b) << "colour " << c.index;
    }
    const int greys[16] = {0, 20, 32, 44, 56, 69, 81, 97, 113, 130, 146, 162, 182, 203, 227, 255};
    for (int i = 0; i < 16; ++i) {
        const auto& e = p[static_cast<size_t>(16 + i)];
        EXPECT_TRUE(e[0] == greys[i] && e[1] == greys[i] && e[2] == greys[i]) << "grey " << 16 + i;
    }
    for (int i = 248; i < 256; ++i) EXPECT_EQ(p[static_cast<size_t>(i)], (std::array<uint8_t, 3>{0, 0, 0})) << i;
}

TEST(CodePage437, ConvertsUtf8AndDropsWhatItLacks) {
    const std::pair<const char*, const char*> cases[] = {
        {"Hello, (GO):1", "Hello, (GO):1"},
        {"\xC3\xA9", "\x82"},                  // e acute
        {"\xC3\xBC", "\x81"},                  // u umlaut
        {"\xC2\xA3", "\x9C"},                  // pound
        {"\xC3\x9F\xCE\xB2", "\xE1\xE1"},      // sharp s, and beta on the same byte
        {"\xC2\xA0", "\xFF"},                  // no-break space
        {"\xE2\x96\x91", "\xB0"},              // light shade
        {"\xE2\x95\x94", "\xC9"},              // double box corner
        {"\xE2\x86\x92\xE2\x86\x90", "\x1A\x1B"},  // arrows live on control bytes
        {"\xE2\x8C\x82", "\x7F"},              // house
        {"a\xE2\x82\xAC" "b", "ab"},           // euro sign: not in the page
        {"\xF0\x9F\x99\x82!", "!"},            // four-byte character: not in the page
        {"\xC3", ""},                          // cut short
        {"\xC3(", "("},                        // bad continuation
        {"\xC0\xAF", ""},                      // overlong slash
        {"\xED\xA0\x80x", "x"},                // surrogate
        {"\xFF\xFEz", "z"},                    // bytes that never start a character
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Utf8ToCp437(in), out) << in;
}

TEST(CodePage437, TypedTextNeverActsAsAnEditingKey) {
    // A note sign is byte 13 (Enter), the left arrow 27 (Escape), the inverse
    // circle 10 (line feed): typed, they must not end a field or a line.
    std::vector<std::string> keys = TypedKeys("a\xE2\x99\xAA\xE2\x86\x90\xE2\x97\x99\xE2\x97\x98\xE2\x97\x8B" "b");
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
    // Pictures on harmless control bytes stay, as a PC keyboard typed them.
    EXPECT_EQ(TypedKeys("\xC2\xA7\xE2\x98\xBA\xC3\xA9"), (std::vector<std::string>{"\x15", "\x01", "\x82"}));
}

TEST(Presentation, WindowAndPictureGeometry) {
    struct Fit {
        int availW, availH, w, h, scale;
    };
    for (const Fit& f : std::initializer_list<Fit>{{1280, 1024, 320, 240, 4},
                                                   {1920, 1050, 320, 240, 4},
                                                   {1366, 738, 320, 240, 3},
                                                   {2560, 1410, 320, 200, 7},
                                                   {300, 200, 320, 240, 1}})
        EXPECT_EQ(FitScale(f.availW, f.availH, f.w, f.h), f.scale) << f.availW << "x" << f.availH;

    struct Place {
        int outW, outH, aspectH;
        PictureRect r;
    };
    for (const Place& c : std::initializer_list<Place>{
             {1280, 960, 240, {0, 0, 1280, 960}},     // the start window: no bars
             {1920, 1080, 240, {240, 0, 1440, 1080}},  // wide: bars left and right
             {1000, 1000, 240, {0, 125, 1000, 750}},   // tall: bars above and below
             {641, 480, 240, {0, 0, 640, 480}},
             {1280, 960, 200, {0, 80, 1280, 800}}}) {  // square pixels
        PictureRect r = FitPicture(c.outW, c.outH, 320, c.aspectH);
        EXPECT_TRUE(r.x == c.r.x && r.y == c.r.y && r.w == c.r.w && r.h == c.r.h)
            << c.outW << "x" << c.outH << " gave " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }

    struct Point {
        int px, py, rawX, rawY;
    };
    const PictureRect wide{240, 0, 1440, 1080};
    for (const Point& p : std::initializer_list<Point>{{240, 0, 0, 0},
                                                       {244, 5, 0, 0},
                                                       {248, 6, 2, 1},     // 4.5 output pixels per column
                                                       {249, 6, 4, 1},
                                                       {960, 540, 320, 100},
                                                       {1679, 1079, 638, 199},
                                                       {100, -20, 0, 0},   // on the bars: clamped
                                                       {1900, 5000, 638, 199}}) {
        int rawX = -1, rawY = -1;
        PointerToRaw(wide, p.px, p.py, rawX, rawY);
        EXPECT_EQ(rawX, p.rawX) << p.px << "," << p.py;
        EXPECT_EQ(rawY, p.rawY) << p.px << "," << p.py;
    }

    // The sharp step reaches the output size; the smooth one only shrinks.
    EXPECT_EQ(UpscaleFactor(1280, 320, 12), 4);
    EXPECT_EQ(UpscaleFactor(960, 200, 20), 5);
    EXPECT_EQ(UpscaleFactor(240, 200, 20), 2);
    EXPECT_EQ(UpscaleFactor(200, 200, 20), 1);
    EXPECT_EQ(UpscaleFactor(10000, 320, 12), 12);
}

TEST(Presentation, DisplayOptionsFromTheEnvironment) {
    EXPECT_EQ(ParseDisplayOptions("3", nullptr, nullptr, nullptr).scale, 3);
    for (const char* bad : {"0", "33", "-2", "2x", "abc", ""})
        EXPECT_EQ(ParseDisplayOptions(bad, nullptr, nullptr, nullptr).scale, 0) << bad;
    DisplayOptions on = ParseDisplayOptions(nullptr, "1", "yes", "1");
    EXPECT_TRUE(on.nearest && on.squarePixels && on.fullscreen);
    DisplayOptions off = ParseDisplayOptions(nullptr, "0", "", nullptr);
    EXPECT_FALSE(off.nearest || off.squarePixels || off.fullscreen);
}

TEST(Presentation, FramePacingKeepsTheRhythmAndResyncsWhenFarBehind) {
    using std::chrono::milliseconds;
    const FrameClock::time_point t0{};
    const FrameClock::duration frame = milliseconds(14);
    EXPECT_EQ(NextFrameDeadline(t0, t0 + milliseconds(1), frame), t0 + frame);
    // Late by less than a frame: the next deadline is already due, rhythm kept.
    EXPECT_EQ(NextFrameDeadline(t0, t0 + frame + milliseconds(5), frame), t0 + frame);
    // Far behind (a long action): start afresh instead of racing to catch up.
    EXPECT_EQ(NextFrameDeadline(t0, t0 + 10 * frame, frame), t0 + 10 * frame);
}

TEST(SquareWave, LastsItsTicksAtItsFrequency) {
    SquareWave wave(44100);
    wave.Start(441, 1);  // one tick: 44100 / 18.2 = 2423 samples, half period 50
    std::vector<int16_t> out(3000, 123);
    wave.Fill(out.data(), out.size());
    size_t sounding = 0, flips = 0;
    while (sounding < out.size() && out[sounding] != 0) ++sounding;
    for (size_t i = 1; i < sounding; ++i) flips += (out[i] > 0) != (out[i - 1] > 0);
    EXPECT_EQ(sounding, 2423u);
    EXPECT_EQ(flips, 2423u / 50);
    EXPECT_GT(out[0], 0);
    EXPECT_EQ(out[50], -out[0]);
    for (size_t i = sounding; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
    EXPECT_FALSE(wave.Sounding());

    // Below the speaker's range, or for no time: silence, also cutting off a tone.
    for (auto [frequency, ticks] : {std::pair{36, 5}, {440, 0}}) {
        wave.Start(440, 5);
        wave.Start(frequency, ticks);
        EXPECT_FALSE(wave.Sounding()) << frequency << " Hz, " << ticks << " ticks";
    }
    // Far above half the sample rate it still fills without running away.
    wave.Start(32767, 1);
    wave.Fill(out.data(), out.size());
    EXPECT_FALSE(wave.Sounding());
}

// A folder with executable scripts standing in for the game player.
class PlayerLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        if (path) savedPath_ = path;
    }
    void TearDown() override {
        if (savedPath_) setenv("PATH", savedPath_->c_str(), 1);
        else unsetenv("PATH");
    }
    void Script(const std::string& path, const std::string& body, mode_t mode = 0755) {
        world_.Write(path, "#!/bin/sh\n" + body + "\n");
        chmod((world_.Folder() + "/" + path).c_str(), mode);
    }
    static bool WaitForEnd(pid_t pid) {
        for (int i = 0; i < 500; ++i) {
            if (ProgramFinished(pid)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    bool RunToEnd(const std::string& path, const std::string& name) {
        pid_t pid = -1;
        return StartProgram({name}, path, pid) == 0 && WaitForEnd(pid);
    }
    test::TempWorld world_{nullptr};
    std::optional<std::string> savedPath_;
};

TEST_F(PlayerLaunch, FoundOnThePathOutsideTheWorldFolderOnly) {
    std::filesystem::create_directory(world_.Folder() + "/bin");
    Script("bin/ironveil.exe", "echo path > ran.txt");
    // The world folder, by every name the search path may give it, is passed over.
    Script("ironveil.exe", "echo world > ran.txt");
    setenv("PATH", ("/nonexistent::.:" + world_.Folder() + ":" + world_.Folder() + "/bin").c_str(), 1);
    EXPECT_EQ(FindProgram("ironveil.exe"), world_.Folder() + "/bin/ironveil.exe");

    // No arguments, and none of the editor's open files.
    int open = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(open, 3);
    Script("bin/ironveil.exe", "echo \"here $#\" > ran.txt; [ -e /proc/$$/fd/" + std::to_string(open) +
                                   " ] && echo inherited >> ran.txt; exit 0");
    pid_t pid = -1;
    bool ended = StartPlayer("ironveil.exe", nullptr, pid) == "" && WaitForEnd(pid);
    ::close(open);
    ASSERT_TRUE(ended);
    EXPECT_EQ(world_.Read("ran.txt"), "here 0\n");
}

TEST_F(PlayerLaunch, OnlyARunnableFileCounts) {
    std::filesystem::create_directory(world_.Folder() + "/bin");
    setenv("PATH", (world_.Folder() + "/bin").c_str(), 1);
    EXPECT_EQ(FindProgram("ironveil.exe"), "");                 // missing
    Script("bin/ironveil.exe", "touch ran.txt", 0644);
    EXPECT_EQ(FindProgram("ironveil.exe"), "");                 // not executable
    std::filesystem::create_directory(world_.Folder() + "/bin/game");
    EXPECT_EQ(FindProgram("game"), "");                         // a folder
    // The name is never handed to a shell.
    EXPECT_EQ(FindProgram("ironveil.exe; touch hacked.txt"), "");
    EXPECT_FALSE(world_.Exists("hacked.txt"));
}

TEST_F(PlayerLaunch, AProgramThatCannotStartIsSaidSoAndNothingRuns) {
    setenv("PATH", "/nonexistent", 1);
    pid_t pid = -1;
    // Nothing there: the name looked for.
    EXPECT_EQ(StartPlayer("ironveil.exe", nullptr, pid), "ironveil.exe not found (see BRASSWHIRL_PLAYER)");
    // A DOS program: no shell is tried on it.
    world_.Write("ironveil.exe", std::string("MZ\x90\0\x03\0\0\0", 8));
    chmod((world_.Folder() + "/ironveil.exe").c_str(), 0755);
    EXPECT_EQ(StartProgram({"ironveil.exe"}, "./ironveil.exe", pid), ENOEXEC);
    EXPECT_EQ(StartPlayer("ironveil.exe", "  ", pid), "found ./ironveil.exe: set BRASSWHIRL_PLAYER to run it")
        << "a blank BRASSWHIRL_PLAYER counts as none";
    // A player command line whose program is missing.
    EXPECT_EQ(StartPlayer("ironveil.exe", "no-such-emulator ironveil.exe", pid),
              "no-such-emulator (BRASSWHIRL_PLAYER) not found");
}

TEST_F(PlayerLaunch, AProgramShippedInTheWorldFolderNeverRuns) {
    // A world archive's script under the player's name, the search path
    // naming the world folder every way it can.
    Script("ironveil.exe", "echo ran > ran.txt");
    setenv("PATH", (":.:" + world_.Folder()).c_str(), 1);
    pid_t pid = -1;
    const std::string said = StartPlayer("ironveil.exe", nullptr, pid);
    EXPECT_EQ(said, "found ./ironveil.exe: set BRASSWHIRL_PLAYER to run it");
    EXPECT_LE(said.size(), 56u);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(world_.Exists("ran.txt"));
    // The author's own choice still runs it, as before.
    ASSERT_EQ(StartPlayer("ironveil.exe", "./ironveil.exe", pid), "");
    ASSERT_TRUE(WaitForEnd(pid));
    EXPECT_TRUE(world_.Exists("ran.txt"));
}

TEST_F(PlayerLaunch, ThePlayerCommandLineRunsWordForWordWithoutAShell) {
    Script("emu", "for a in \"$@\"; do echo \"[$a]\"; done > ran.txt");
    setenv("PATH", world_.Folder().c_str(), 1);
    pid_t pid = -1;
    ASSERT_EQ(StartPlayer("ironveil.exe", "emu  ironveil.exe\t-exit '$HOME x' \"a'b\" ;touch hacked", pid), "");
    ASSERT_TRUE(WaitForEnd(pid));
    EXPECT_EQ(world_.Read("ran.txt"), "[ironveil.exe]\n[-exit]\n[$HOME x]\n[a'b]\n[;touch]\n[hacked]\n");
    EXPECT_FALSE(world_.Exists("hacked"));
}

TEST(CommandWords, SplitAsAShellSplitsPlainWords) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", {}},
        {" \t\n", {}},
        {"dosbox ironveil.exe -exit", {"dosbox", "ironveil.exe", "-exit"}},
        {"  a   b  ", {"a", "b"}},
        {"'two words' x", {"two words", "x"}},
        {"pre'quoted part'post", {"prequoted partpost"}},
        {"\"\" x", {"", "x"}},
        {"'open to the end", {"open to the end"}},
        {"$PATH *.exe \\n", {"$PATH", "*.exe", "\\n"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCommandWords(c.line), c.words) << c.line;
}

TEST_F(PlayerLaunch, NoRoomForAnotherProcessIsSaidSo) {
    Script("ironveil.exe", "exit 0");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NPROC, &saved), 0);
    rlimit none = saved;
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_NPROC, &none), 0);
    pid_t pid = -1;
    int error = StartProgram({"ironveil.exe"}, "./ironveil.exe", pid);
    setrlimit(RLIMIT_NPROC, &saved);
    if (error == 0) {
        WaitForEnd(pid);
        GTEST_SKIP() << "the process limit does not bind this user";
    }
    EXPECT_EQ(error, EAGAIN);
}

}  // namespace
}  // namespace bw
