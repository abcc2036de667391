// The rewrite of the game text file, the server block append and the
// company list, with failures at every point of their file work.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "catalogue/Deletion.h"
#include "catalogue/GameText.h"
#include "catalogue/LastWrite.h"
#include "catalogue/ServerScreen.h"
#include "support/Screens.h"
#include "platform/Fatal.h"
#include "support/FaultyFiles.h"

namespace bw {
namespace {

using test::HeadlessWorld;
using test::FaultyFiles;

const char* kWorld =
    "\r\n"
    "  #010.016.000.5 first hub\r\n"
    "  ab12**** login\r\n"
    "\tTabbed line\r\n"
    "****END\r\n"
    "#CLOSE#\r\n";

// A change pass that adds a line after every close line, the way module
// insertion and saving use the frame.
void RewriteAddingAfterClose(Editor& ed, const std::string& extra) {
    PassedFile passed = ChangePass(ed, [&](const std::string& line, TextReader&, TextWriter& out) {
        out.WriteLine(line);
        if (line == "#CLOSE#") out.WriteLine(extra);
    });
    CopyBackGameText(ed, passed);
}

std::string FileMode(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "missing";
    return std::to_string(st.st_mode & 0777);
}

TEST(Rewrite, CopyBackTrimsUpperCasesAndKeepsTheScratchFile) {
    HeadlessWorld w(kWorld);
    w.world.Write("gamecode.dat", std::string(5000, 'x') + "\r\n");  // an older scratch file is emptied
    ::chmod("gametext.dat", 0640);
    RewriteAddingAfterClose(w.ed, "  new tail");
    const std::string expected =
        "\r\n#010.016.000.5 FIRST HUB\r\nAB12**** LOGIN\r\n\tTABBED LINE\r\n****END\r\n#CLOSE#\r\nNEW TAIL\r\n";
    EXPECT_EQ(w.GameText(), expected);
    // The scratch file keeps what the change pass wrote, trimmed but in its own case.
    EXPECT_EQ(
        w.world.Read("gamecode.dat"),
        "\r\n#010.016.000.5 first hub\r\nab12**** login\r\n\tTabbed line\r\n****END\r\n#CLOSE#\r\n  new tail\r\n");
    EXPECT_EQ(FileMode("gametext.dat"), std::to_string(0640));
    EXPECT_FALSE(w.world.Exists("gametext.dat.tmp"));
}

TEST(Rewrite, ChangePassMayReadOnAndSkipLines) {
    HeadlessWorld w(kWorld);
    ChangePass(w.ed, [](const std::string& line, TextReader& in, TextWriter& out) {
        out.WriteLine(line);
        if (line.rfind("ab12****", 0) == 0)
            while (!in.AtEnd() && in.ReadLine() != "****END") {
            }
    });
    CopyBackGameText(w.ed);
    EXPECT_EQ(w.GameText(), "\r\n#010.016.000.5 FIRST HUB\r\nAB12**** LOGIN\r\n#CLOSE#\r\n");
}

TEST(Rewrite, EmptyWorldStaysEmpty) {
    for (const char* empty : {"", "\x1a", "\x1a#010.016.000.5 HIDDEN\r\n"}) {
        HeadlessWorld w(empty);
        int calls = 0;
        ChangePass(w.ed, [&](const std::string&, TextReader&, TextWriter&) { ++calls; });
        CopyBackGameText(w.ed);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(w.GameText(), empty);
        EXPECT_TRUE(w.world.Exists("gamecode.dat"));
    }
}

// Behind the first byte 26 lie bytes no reader shows: every rewrite carries
// them over after the new lines, unchanged (not trimmed, not upper-cased,
// later byte 26s and all), and never turns them into lines.
TEST(Rewrite, CarriesWhatLiesBehindTheFirstByte26) {
    const std::string hidden = "  old server\r\n#020.016.000.9 kept\r\n\x1a\x1a more\nbytes\0\r";
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"after a line end", std::string(kWorld) + "\x1a" + hidden,
         "\r\n#010.016.000.5 FIRST HUB\r\nAB12**** LOGIN\r\n\tTABBED LINE\r\n****END\r\n#CLOSE#\r\nNEW TAIL\r\n"
         "\x1a" + hidden},
        // A mark inside a line ends that line; the line comes out with its CR LF.
        {"inside a line", "#CLOSE#\r\nhalf a li\x1ane\r\n",
         "#CLOSE#\r\nNEW TAIL\r\nHALF A LI\r\n\x1ane\r\n"},
    };
    for (const Case& c : cases) {
        HeadlessWorld w(c.before);
        RewriteAddingAfterClose(w.ed, "  new tail");
        EXPECT_EQ(w.GameText(), c.after) << c.what;
        // The scratch file holds only what the change saw.
        EXPECT_EQ(w.world.Read("gamecode.dat").find('\x1a'), std::string::npos) << c.what;
        RewriteAddingAfterClose(w.ed, "  second");
        const std::string again = w.GameText();
        EXPECT_EQ(again.substr(again.find('\x1a')), c.after.substr(c.after.find('\x1a'))) << c.what;
    }
}

// The change pass met no byte 26, but another program gave the file one
// (and bytes behind it) before the copy-back: the copy-back sees the file
// is no longer the one the pass read and carries them as ever.
// Another program's save that lands after the change pass read the file
// and before the copy-back's rename is never renamed over: the copy-back
// refuses, the file stays as that program left it, and the rewrite made
// again from it keeps what it added (here a mark and a tail behind it).
TEST(Rewrite, ASaveLandingAfterTheChangePassIsNeverRenamedOver) {
    HeadlessWorld w(kWorld);
    auto copy = [](const std::string& line, TextReader&, TextWriter& out) { out.WriteLine(line); };
    PassedFile passed = ChangePass(w.ed, copy);
    EXPECT_FALSE(passed.markSeen);
    EXPECT_TRUE(passed.stamp.known);
    const std::string theirs = std::string(kWorld) + "\x1a  hidden tail\r\n";
    w.world.Write("gametext.dat", theirs);
    EXPECT_THROW(CopyBackGameText(w.ed, passed), WorldMoved);
    EXPECT_EQ(w.GameText(), theirs);
    EXPECT_FALSE(w.world.Exists("gametext.dat.tmp"));
    RewriteAgainIfMoved([&] { CopyBackGameText(w.ed, ChangePass(w.ed, copy)); });
    const std::string text = w.GameText();
    EXPECT_EQ(text.substr(text.find('\x1a')), "\x1a  hidden tail\r\n");
}

TEST(Rewrite, WriteProtectedGameTextIsRefused) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes through file permissions";
    HeadlessWorld w(kWorld);
    ::chmod("gametext.dat", 0444);
    EXPECT_THROW(RewriteAddingAfterClose(w.ed, "X"), FatalError);
    EXPECT_EQ(w.GameText(), kWorld);
}

struct AppendCase {
    const char* name;
    std::string before;
    std::string after;
};

class AppendServerBlockCases : public testing::TestWithParam<AppendCase> {};

TEST_P(AppendServerBlockCases, AppendsAtTheEndOfTheData) {
    HeadlessWorld w(GetParam().before);
    AppendServerBlock(w.ed, "#109.055.000.517 Northbank");
    EXPECT_EQ(w.GameText(), GetParam().after);
}

const std::string kBlock = "\r\n#109.055.000.517 NORTHBANK\r\n#CLOSE#\r\n";
const std::string kFar(200, 'B');

INSTANTIATE_TEST_SUITE_P(
    GameText, AppendServerBlockCases,
    testing::Values(AppendCase{"EmptyFile", "", kBlock},
                    AppendCase{"EndsInCrLf", "#CLOSE#\r\n", "#CLOSE#\r\n" + kBlock},
                    // The empty line ends a last line written without CR LF.
                    AppendCase{"LastLineUnterminated", "#CLOSE#", "#CLOSE#" + kBlock},
                    // The block's CR LF ends a last line that ends in a lone CR
                    // or a bare LF no differently: the block's lines stand alone.
                    AppendCase{"LastLineEndsInLoneCr", "#CLOSE#\r", "#CLOSE#\r" + kBlock},
                    AppendCase{"LastLineEndsInBareLf", "#CLOSE#\n", "#CLOSE#\n" + kBlock},
                    // The block goes in front of the first byte 26; the mark and
                    // everything behind it stay behind the block, unchanged.
                    AppendCase{"Byte26AtTheEnd", "#CLOSE#\r\n\x1a", "#CLOSE#\r\n" + kBlock + "\x1a"},
                    AppendCase{"BytesBehindByte26Kept",
                               "#CLOSE#\r\n\x1aOLD LINE\r\nOLD LINE TWO, LONGER THAN THE BLOCK ITSELF\r\n",
                               "#CLOSE#\r\n" + kBlock + "\x1aOLD LINE\r\nOLD LINE TWO, LONGER THAN THE BLOCK ITSELF\r\n"},
                    AppendCase{"Byte26FarBack", "A\x1a" + kFar, "A" + kBlock + "\x1a" + kFar},
                    AppendCase{"Byte26InsideALine", "#CLOSE#\r\nHALF\x1aREST\x1a\r\n",
                               "#CLOSE#\r\nHALF" + kBlock + "\x1aREST\x1a\r\n"},
                    AppendCase{"OnlyByte26", "\x1a#OLD", kBlock + "\x1a#OLD"}),
    [](const testing::TestParamInfo<AppendCase>& c) { return std::string(c.param.name); });

TEST(AppendServerBlock, CreatesAMissingGameTextFile) {
    HeadlessWorld w;
    ::unlink("gametext.dat");
    AppendServerBlock(w.ed, "#1");
    EXPECT_EQ(w.GameText(), "\r\n#1\r\n#CLOSE#\r\n");
}

struct StampCase {
    ClockReading clock;
    const char* stamp;
};

TEST(CompanyList, StampRoundsSecondsWithoutDayRollover) {
    const StampCase cases[] = {
        {{2026, 12, 20, 13, 5, 9, 49}, "12-20-2026 13:05:09"}, {{2026, 12, 20, 13, 5, 9, 50}, "12-20-2026 13:05:10"},
        {{2026, 1, 2, 9, 59, 59, 99}, "01-02-2026 10:00:00"},  {{1999, 3, 4, 23, 59, 59, 49}, "03-04-1999 23:59:59"},
        {{1999, 3, 4, 23, 59, 59, 50}, "03-04-1999 23:59:59"}, {{1999, 3, 4, 0, 0, 0, 0}, "03-04-1999 00:00:00"},
    };
    for (const StampCase& c : cases) {
        HeadlessWorld w;
        w.platform.SetClock(c.clock);
        WriteCompanyList(w.ed, {});
        CommitCompanyList(w.ed);
        EXPECT_EQ(w.world.Read("company.dat"), std::string("*created on: ") + c.stamp + ": w/ brasswhirl v1\r\n");
    }
}

TEST(CompanyList, ListsEveryDirectoryLineOfTheFileAndReplacesOnlyOnCommit) {
    std::string world = "\r\n  #010.016.000.5 first hub\r\nAB12**** #NOT.A SERVER\r\n#CLOSE#\r\n"
                        "#011.016.000.898 " + std::string(40, 'n') + "\r\n#CLOSE#\r\n";
    std::string expected = "*created on: 06-07-2026 08:09:10: w/ brasswhirl v1\r\n010.016.000.5 FIRST HUB\r\n"
                           "011.016.000.898 " + std::string(28, 'N') + "\r\n";  // cut to 44 characters
    // Past the directory's 100 rows too.
    for (int i = 0; i < 120; ++i) {
        std::string line = "#" + std::to_string(100 + i) + ".016.000.1 S" + std::to_string(i);
        world += line + "\r\n#CLOSE#\r\n";
        expected += line.substr(1) + "\r\n";
    }
    HeadlessWorld w(world);
    w.world.Write("company.dat", "OLD LIST\r\n");
    w.platform.SetClock({2026, 6, 7, 8, 9, 10, 0});
    std::vector<std::string> servers = ReadDirectoryLines(w.ed);
    ASSERT_EQ(servers.size(), 122u);
    EXPECT_EQ(servers[0], "#010.016.000.5 first hub");
    WriteCompanyList(w.ed, servers);
    EXPECT_EQ(w.world.Read("company.dat"), "OLD LIST\r\n");
    CommitCompanyList(w.ed);
    EXPECT_EQ(w.world.Read("company.dat"), expected);
    EXPECT_FALSE(w.world.Exists("company.dat.tmp"));
}

// Runs `change` once cleanly to count the file operations it makes, then once
// for every one of them with that operation failing: each run must stop with
// "Disk full" and leave every file in `kept` exactly as it was.
template <typename Setup, typename Change>
void SweepFailures(Setup setup, Change change, const std::vector<std::string>& kept) {
    FaultyFiles counting;
    {
        HeadlessWorld w;
        setup(w);
        w.platform.SetFiles(counting);
        change(w.ed);
    }
    for (int op = 0; op < FaultyFiles::kOpCount; ++op) {
        for (int n = 1; n <= counting.Count(FaultyFiles::Op(op)); ++n) {
            SCOPED_TRACE(std::string(test::OpName(FaultyFiles::Op(op))) + " #" + std::to_string(n));
            HeadlessWorld w;
            setup(w);
            std::vector<std::string> before;
            for (const std::string& name : kept) before.push_back(w.world.Read(name));
            FaultyFiles faulty;
            faulty.FailAt(FaultyFiles::Op(op), n);
            w.platform.SetFiles(faulty);
            try {
                change(w.ed);
                ADD_FAILURE() << "no failure reported";
            } catch (const FatalError& e) {
                EXPECT_STREQ(e.what(), kDiskFull);
            }
            EXPECT_TRUE(faulty.Failed());
            for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(w.world.Read(kept[i]), before[i]) << kept[i];
        }
    }
}

TEST(RewriteFailures, GameTextNeverLeftIncomplete) {
    std::string big;
    for (int i = 0; i < 60; ++i) big += "  line " + std::to_string(i) + " of a longer world file\r\n";
    SweepFailures([&](HeadlessWorld& w) { w.world.Write("gametext.dat", kWorld + big); },
                  [](Editor& ed) { RewriteAddingAfterClose(ed, "ADDED"); }, {"gametext.dat"});
}

TEST(RewriteFailures, ServerCreationChangesBothFilesOrNeither) {
    for (const char* old : {"#CLOSE#\r\n", "#CLOSE#\r\n\x1aOLD BYTES\r\n", "", "A\x1a" "B\x1a"}) {
        SweepFailures(
            [&](HeadlessWorld& w) {
                w.world.Write("gametext.dat", old);
                w.world.Write("company.dat", "OLD LIST\r\n");
            },
            [](Editor& ed) { RecordServer(ed, ReadDirectoryLines(ed), "#109.055.000.517 Northbank"); },
            {"gametext.dat", "company.dat"});
    }
}

TEST(RewriteFailures, RewriteOverByte26ChangesAllOrNothing) {
    SweepFailures([&](HeadlessWorld& w) { w.world.Write("gametext.dat", std::string(kWorld) + "\x1aOLD\r\n"); },
                  [](Editor& ed) { RewriteAddingAfterClose(ed, "ADDED"); }, {"gametext.dat"});
}

// Runs `change` once to count its file operations, then, in a child process
// for each one of them, again on a fresh world made by `setup`, the child
// dying at that operation as a kill -9 ends it (nothing flushed, no clean-up
// run); `check` then looks at what the dead child left. Returns the kills.
template <typename Setup, typename Change, typename Check>
int KillAtEveryStep(Setup setup, Change change, Check check) {
    FaultyFiles counting;
    {
        HeadlessWorld w;
        setup(w);
        w.platform.SetFiles(counting);
        change(w.ed);
    }
    int kills = 0;
    for (int op = 0; op < FaultyFiles::kOpCount; ++op) {
        for (int n = 1; n <= counting.Count(FaultyFiles::Op(op)); ++n) {
            SCOPED_TRACE(std::string(test::OpName(FaultyFiles::Op(op))) + " #" + std::to_string(n));
            HeadlessWorld w;
            setup(w);
            pid_t pid = ::fork();
            if (pid == 0) {
                FaultyFiles faulty;
                faulty.KillAt(FaultyFiles::Op(op), n);
                w.platform.SetFiles(faulty);
                try {
                    change(w.ed);
                } catch (...) {
                }
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), FaultyFiles::kKilledStatus);
            ++kills;
            check(w);
        }
    }
    return kills;
}

// A kill -9 at every file operation of a server creation, over a file with
// old server-like lines behind a byte 26: gametext.dat is the old file or
// the old file with the new block in front of the mark, never one in which
// old bytes have become lines. Once the editor starts again, company.dat
// lists the servers the file holds: the list the creation wrote aside takes
// its place when the block got in; the old list stays when it did not.
TEST(RewriteFailures, KilledServerCreationLeavesFilesThatAgree) {
    const std::string head = "\r\n#010.016.000.5 FIRST\r\n#CLOSE#\r\n";
    const std::string hidden = "\x1a#020.016.000.6 OLD BYTES\r\n#CLOSE#\r\n";
    const std::string old = head + hidden;
    const std::string added = head + kBlock + hidden;
    int kills = KillAtEveryStep(
        [&](HeadlessWorld& w) {
            w.world.Write("gametext.dat", old);
            w.world.Write("company.dat", "OLD LIST\r\n");
        },
        [](Editor& ed) { RecordServer(ed, ReadDirectoryLines(ed), "#109.055.000.517 Northbank"); },
        [&](HeadlessWorld& w) {
            const std::string text = w.GameText();
            EXPECT_TRUE(text == old || text == added) << text;
            SettleCompanyList(w.ed);
            if (text == added)
                EXPECT_EQ(w.world.Read("company.dat").substr(50),
                          "\r\n010.016.000.5 FIRST\r\n109.055.000.517 NORTHBANK\r\n");
            else
                EXPECT_EQ(w.world.Read("company.dat"), "OLD LIST\r\n");
        });
    EXPECT_GT(kills, 8);
}

// The names a world folder holds.
std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// A kill -9 at every file operation of a rewrite whose world already has a
// backup of its own (an earlier version): there is always a game text file,
// old or new, and always a backup, the earlier version or the old one; the
// old backup's removal leaves no name of its own behind, and no file but
// the rewrite's own is ever there.
TEST(RewriteFailures, KilledRewriteLeavesTheFileABackupAndNoStrayName) {
    const std::string earlier = std::string(kWorld) + "EARLIER\r\n";
    std::string old = kWorld;
    for (int i = 0; i < 400; ++i) old += "LINE " + std::to_string(i) + " OF A WORLD LARGER THAN ONE WRITE\r\n";
    std::string fresh;
    {
        HeadlessWorld w(old);
        RewriteAddingAfterClose(w.ed, "ADDED");
        fresh = w.GameText();
    }
    std::set<std::string> before;
    int kills = KillAtEveryStep(
        [&](HeadlessWorld& w) {
            w.world.Write("gametext.dat", old);
            w.world.Write("gametext.dat.bak", earlier);
            before = NamesIn(w.world.Folder());
        },
        [](Editor& ed) { RewriteAddingAfterClose(ed, "ADDED"); },
        [&](HeadlessWorld& w) {
            const std::string text = w.GameText();
            EXPECT_TRUE(text == old || text == fresh) << text;
            ASSERT_TRUE(w.world.Exists("gametext.dat.bak"));
            const std::string backup = w.world.Read("gametext.dat.bak");
            EXPECT_TRUE(backup == earlier || backup == old) << backup;
            if (text == fresh) {
                EXPECT_EQ(backup, old);
            }
            std::set<std::string> allowed = before;
            allowed.insert({"gamecode.dat", "gametext.dat.tmp"});
            for (const std::string& name : NamesIn(w.world.Folder())) EXPECT_TRUE(allowed.count(name)) << name;
        });
    EXPECT_GT(kills, 8);
}

// Only a list that matches the file takes company.dat's place; a list cut
// short, or one for a file that never got its block, leaves it alone.
TEST(CompanyList, SettlesOnlyOnAListForTheFileAsItIs) {
    const std::string world = "\r\n#010.016.000.5 first\r\n#CLOSE#\r\n";
    const std::string stamp = "*created on: 06-07-2026 08:09:10: w/ brasswhirl v1\r\n";
    struct Case {
        const char* what;
        std::string waiting;  // company.dat.tmp; "" for none
        bool taken;
    };
    const Case cases[] = {
        {"none waiting", "", false},
        {"the list for the file", stamp + "010.016.000.5 FIRST\r\n", true},
        {"a list with one server more", stamp + "010.016.000.5 FIRST\r\n109.055.000.517 NORTHBANK\r\n", false},
        {"a head line cut short", "*created on: 06-07-20", false},
        {"a server line cut short", stamp + "010.016.000.5 FI", false},
    };
    for (const Case& c : cases) {
        HeadlessWorld w(world);
        w.world.Write("company.dat", "HAND-WRITTEN LIST\r\n");
        if (!c.waiting.empty()) w.world.Write("company.dat.tmp", c.waiting);
        SettleCompanyList(w.ed);
        EXPECT_EQ(w.world.Read("company.dat"), c.taken ? c.waiting : "HAND-WRITTEN LIST\r\n") << c.what;
    }
}

// A real limit on file size: writes beyond it fail with EFBIG (SIGXFSZ is
// ignored), part-way through the data. Run in a child so the limit stays there.
template <typename Change>
int InChildWithSizeLimit(rlim_t limit, Change change) {
    pid_t pid = ::fork();
    if (pid == 0) {
        SystemFiles();  // ignores SIGXFSZ
        rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
        int status = 3;
        try {
            change();
            status = 1;
        } catch (const FatalError& e) {
            status = std::string(e.what()) == kDiskFull ? 0 : 2;
        } catch (...) {
        }
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(RewriteFailures, FileSizeLimitLosesNothing) {
    std::string world = kWorld;
    for (int i = 0; i < 300; ++i) world += "SCRIPT LINE " + std::to_string(i) + "\r\n";
    {
        HeadlessWorld w(world);
        int result =
            InChildWithSizeLimit(world.size() + 3, [&] { RewriteAddingAfterClose(w.ed, std::string(100, 'x')); });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(w.GameText(), world);
    }
    {
        HeadlessWorld w(world + "\x1aOLD");
        w.world.Write("company.dat", "OLD LIST\r\n");
        int result = InChildWithSizeLimit(world.size() + 10,
                                          [&] { RecordServer(w.ed, {}, "#109.055.000.517 Northbank"); });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(w.GameText(), world + "\x1aOLD");
        EXPECT_EQ(w.world.Read("company.dat"), "OLD LIST\r\n");
    }
}

}  // namespace
}  // namespace bw

namespace bw {
namespace {

// A world saved by a Unix text editor: every line ends in a bare LF.
const char* kUnixWorld =
    "\n"
    "#010.016.000.5 first hub\n"
    "ab12**** login\n"
    "(GO):ab13\n"
    "****END\n"
    "#CLOSE#\n";

TEST(UnixLineEnds, ReadLineByLineAppendedServersShowAndRewritesDoNotGrow) {
    HeadlessWorld w(kUnixWorld);
    w.Start();
    EXPECT_EQ(w.ed.ServerEntries(1), "#010.016.000.5 first hub");
    w.ed.ActionText = w.ed.ServerEntries(1);
    ShowServerScreen(w.ed, kModuleListScreen);
    EXPECT_EQ(w.ed.ModuleEntries(1), "ab12**** login");

    // The block appended after a last line that ends in a bare LF is a
    // server of its own, listed on the next directory.
    AppendServerBlock(w.ed, "#109.055.000.517 Northbank");
    ShowServerScreen(w.ed, kDirectoryScreen);
    EXPECT_EQ(w.ed.ServerEntries(2), "#109.055.000.517 NORTHBANK");

    // The rewrite writes CR LF; a second one changes nothing.
    RewriteAddingAfterClose(w.ed, "");
    const std::string once = w.GameText();
    EXPECT_EQ(once,
              "\r\n#010.016.000.5 FIRST HUB\r\nAB12**** LOGIN\r\n(GO):AB13\r\n****END\r\n#CLOSE#\r\n\r\n\r\n"
              "#109.055.000.517 NORTHBANK\r\n#CLOSE#\r\n\r\n");
    ChangePass(w.ed, [](const std::string& line, TextReader&, TextWriter& out) { out.WriteLine(line); });
    CopyBackGameText(w.ed);
    EXPECT_EQ(w.GameText(), once);
}

// A world with three servers, the first with three modules, in the form a
// rewrite leaves, so that everything a deletion does not take out must come
// back byte for byte.
const std::string kFirstServer = "\r\n#010.016.000.5 FIRST HUB\r\n";
const std::string kModule1 = "AA01**** ONE\r\nL1\r\n****END\r\n";
const std::string kModule2 = "AA02**** TWO\r\nL2\r\n(GO):AA01\r\n****END\r\n";
const std::string kModule3 = "AA03**** THREE\r\n****END\r\n";
const std::string kSecondServer = "\r\n#100.050.000.7 OTHER HUB\r\nXY01**** ELSEWHERE\r\n****END\r\n#CLOSE#\r\n";
const std::string kThirdServer = "\r\n#150.060.000.9 LAST HUB\r\n#CLOSE#\r\n";
const std::string kDeletionWorld =
    kFirstServer + kModule1 + kModule2 + kModule3 + "#CLOSE#\r\n" + kSecondServer + kThirdServer + "\x1a#OLD\r\n";

std::string Without(const std::string& text, const std::string& part) {
    size_t at = text.find(part);
    EXPECT_NE(at, std::string::npos) << part;
    return at == std::string::npos ? text : text.substr(0, at) + text.substr(at + part.size());
}

struct ModuleDeletionCase {
    const char* server;
    int ordinal;
    const char* header;
    const std::string* gone;  // nullptr: not there, nothing written
};

TEST(Deletion, ModuleLeavesWithItsBodyAndNothingElseChanges) {
    const ModuleDeletionCase cases[] = {
        {"#010.016.000.5 FIRST HUB", 1, "AA01**** ONE", &kModule1},
        {"#010.016.000.5 FIRST HUB", 2, "AA02**** TWO", &kModule2},
        {"#010.016.000.5 FIRST HUB", 3, "AA03**** THREE", &kModule3},
        {"#100.050.000.7 OTHER HUB", 1, "XY01**** ELSEWHERE", nullptr},  // gone: set below
        // The file changed since the list was drawn: another header stands
        // in that place, or none.
        {"#010.016.000.5 FIRST HUB", 2, "AA03**** THREE", nullptr},
        {"#010.016.000.5 FIRST HUB", 4, "AA03**** THREE", nullptr},
        {"#010.016.000.5 FIRST HUB", 0, "AA01**** ONE", nullptr},
        {"#999.016.000.5 NOWHERE", 1, "AA01**** ONE", nullptr},
    };
    const std::string elsewhere = "XY01**** ELSEWHERE\r\n****END\r\n";
    for (const ModuleDeletionCase& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " #" + std::to_string(c.ordinal) + " in " + c.server);
        HeadlessWorld w(kDeletionWorld);
        const std::string* gone = c.gone;
        if (c.ordinal == 1 && std::string(c.server).find("OTHER") != std::string::npos) gone = &elsewhere;
        EXPECT_EQ(DeleteModule(w.ed, c.server, c.ordinal, c.header), gone != nullptr);
        if (gone) {
            EXPECT_EQ(w.GameText(), Without(kDeletionWorld, *gone));
            EXPECT_EQ(w.world.Read("gametext.dat.bak"), kDeletionWorld);
        } else {
            EXPECT_EQ(w.GameText(), kDeletionWorld);
            EXPECT_FALSE(w.world.Exists("gametext.dat.bak"));
        }
    }
}

TEST(Deletion, ModuleOfAHandEditedFile) {
    // A body cut short by the next header loses only itself; a header cut
    // to 50 characters on the list still finds its module.
    const std::string longHeader = "AA02**** " + std::string(60, 'D');
    const std::string world = kFirstServer + "AA01**** ONE\r\nL1\r\n" + longHeader + "\r\n****END\r\n#CLOSE#\r\n";
    HeadlessWorld w(world);
    EXPECT_TRUE(DeleteModule(w.ed, "#010.016.000.5 FIRST HUB", 1, "AA01**** ONE"));
    EXPECT_EQ(w.GameText(), kFirstServer + longHeader + "\r\n****END\r\n#CLOSE#\r\n");
    EXPECT_TRUE(DeleteModule(w.ed, "#010.016.000.5 FIRST HUB", 1, longHeader.substr(0, 50)));
    EXPECT_EQ(w.GameText(), kFirstServer + "#CLOSE#\r\n");
}

struct ServerDeletionCase {
    const char* server;
    const std::string* block;  // what leaves gametext.dat
    int modules;
    const char* listed;  // company.dat's server lines after it
};

TEST(Deletion, ServerLeavesWithItsBlockAndTheCompanyListFollows) {
    const std::string firstBlock = kFirstServer + kModule1 + kModule2 + kModule3 + "#CLOSE#\r\n";
    const ServerDeletionCase cases[] = {
        {"#010.016.000.5 FIRST HUB", &firstBlock, 3, "100.050.000.7 OTHER HUB\r\n150.060.000.9 LAST HUB\r\n"},
        {"#100.050.000.7 OTHER HUB", &kSecondServer, 1, "010.016.000.5 FIRST HUB\r\n150.060.000.9 LAST HUB\r\n"},
        {"#150.060.000.9 LAST HUB", &kThirdServer, 0, "010.016.000.5 FIRST HUB\r\n100.050.000.7 OTHER HUB\r\n"},
    };
    for (const ServerDeletionCase& c : cases) {
        SCOPED_TRACE(c.server);
        HeadlessWorld w(kDeletionWorld);
        w.world.Write("company.dat", "OLD LIST\r\n");
        w.platform.SetClock({2026, 6, 7, 8, 9, 10, 0});
        EXPECT_EQ(ModulesOfServer(w.ed, c.server), c.modules);
        EXPECT_TRUE(DeleteServer(w.ed, c.server));
        EXPECT_EQ(w.GameText(), Without(kDeletionWorld, *c.block));
        EXPECT_EQ(w.world.Read("company.dat"),
                  std::string("*created on: 06-07-2026 08:09:10: w/ brasswhirl v1\r\n") + c.listed);
        EXPECT_EQ(w.world.Read("company.dat.bak"), "OLD LIST\r\n");
    }
    // A server the file does not hold: nothing written, company.dat as it was.
    HeadlessWorld w(kDeletionWorld);
    w.world.Write("company.dat", "OLD LIST\r\n");
    EXPECT_EQ(ModulesOfServer(w.ed, "#999.016.000.5 NOWHERE"), -1);
    EXPECT_FALSE(DeleteServer(w.ed, "#999.016.000.5 NOWHERE"));
    EXPECT_EQ(w.GameText(), kDeletionWorld);
    EXPECT_EQ(w.world.Read("company.dat"), "OLD LIST\r\n");
}

TEST(Deletion, CreatingAndDeletingAServerGivesTheFileBack) {
    HeadlessWorld w(kDeletionWorld);
    RecordServer(w.ed, ReadDirectoryLines(w.ed), "#109.055.000.517 Northbank");
    EXPECT_NE(w.GameText(), kDeletionWorld);
    EXPECT_TRUE(DeleteServer(w.ed, "#109.055.000.517 NORTHBANK"));
    EXPECT_EQ(w.GameText(), kDeletionWorld);
}

// A block without its close line ends before the next server's line; the
// empty line server creation put before that line stays with it.
TEST(Deletion, AServerBlockWithoutCloseLineEndsBeforeTheNextServer) {
    const std::string b = "#020.016.000.5 B\r\nBB01**** TWO\r\n****END\r\n#CLOSE#\r\n";
    const struct {
        std::string world, left;
    } cases[] = {
        {"#010.016.000.5 A\r\nAA01**** ONE\r\n****END\r\n" + b, b},
        {"\r\n#010.016.000.5 A\r\nAA01**** ONE\r\n****END\r\n\r\n" + b, "\r\n" + b},
        {"\r\n#010.016.000.5 A\r\nAA01**** ONE\r\n****END\r\n\r\nLOOSE\r\n\r\n\r\n" + b, "\r\n" + b},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.world);
        HeadlessWorld w(c.world);
        EXPECT_EQ(ModulesOfServer(w.ed, "#010.016.000.5 A"), 1);
        EXPECT_TRUE(DeleteServer(w.ed, "#010.016.000.5 A"));
        EXPECT_EQ(w.GameText(), c.left);
    }
}

// A kill -9 at every file operation of the undo of a write that changed
// both files (a server's creation, a server's deletion): whatever the kill
// left, both versions of the world file are whole under some name, and once
// the next start has finished what it finds, the four files are all as
// before the undo or all as after it: gametext.dat and company.dat never
// tell of two worlds.
TEST(RewriteFailures, KilledUndoLeavesBothVersionsAndOneWorld) {
    // Another program's save elsewhere, after the write: the undo keeps it.
    const std::string theirs = "XY01**** ELSEWHERX";
    const struct {
        const char* what;
        std::function<void(Editor&)> write;
        bool otherProgram = false;
    } writes[] = {
        {"server creation",
         [](Editor& ed) { RecordServer(ed, ReadDirectoryLines(ed), "#109.055.000.517 Northbank"); }},
        {"server deletion", [](Editor& ed) { DeleteServer(ed, "#010.016.000.5 FIRST HUB"); }},
        {"server deletion, then another program's save",
         [](Editor& ed) { DeleteServer(ed, "#010.016.000.5 FIRST HUB"); }, true},
    };
    const char* names[] = {"gametext.dat", "gametext.dat.bak", "company.dat", "company.dat.bak"};
    const char* staged[] = {"gametext.dat.tmp", "gametext.dat.bak.tmp"};
    auto files = [&](HeadlessWorld& w) {
        std::map<std::string, std::string> held;
        for (const char* name : names) held[name] = w.world.Exists(name) ? w.world.Read(name) : "<missing>";
        return held;
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write.what);
        auto setup = [&](HeadlessWorld& w) {
            w.world.Write("gametext.dat", kDeletionWorld);
            w.world.Write("company.dat", "OLD LIST\r\n");
            ++w.ed.ClickNumber;
            write.write(w.ed);
            if (write.otherProgram) {
                std::string text = w.GameText();
                text.replace(text.find("XY01**** ELSEWHERE"), theirs.size(), theirs);
                w.world.Write("gametext.dat", text);
            }
        };
        auto undo = [](Editor& ed) {
            ++ed.ClickNumber;
            SwapLastWrite(ed, false);
        };
        std::map<std::string, std::string> before, after;
        {
            HeadlessWorld w;
            setup(w);
            before = files(w);
            undo(w.ed);
            after = files(w);
            ASSERT_NE(before["gametext.dat"], after["gametext.dat"]);
            ASSERT_EQ(after["gametext.dat"],
                      write.otherProgram ? Without(kDeletionWorld, "ELSEWHERE\r\n").insert(kDeletionWorld.find("ELSEWHERE"), "ELSEWHERX\r\n")
                                         : kDeletionWorld);
        }
        int kills = KillAtEveryStep(setup, undo, [&](HeadlessWorld& w) {
            // Over another program's save the version coming in is made by
            // the undo: until it is whole, nothing may have moved.
            const bool untouched = files(w) == before;
            for (const std::string& version : {before["gametext.dat"], after["gametext.dat"]}) {
                bool whole = write.otherProgram && version == after["gametext.dat"] && untouched;
                for (const char* name : names) whole = whole || (w.world.Exists(name) && w.world.Read(name) == version);
                for (const char* name : staged) whole = whole || (w.world.Exists(name) && w.world.Read(name) == version);
                EXPECT_TRUE(whole) << "a version of gametext.dat is lost";
            }
            FinishUnfinishedSwap(SystemFiles(), "gametext.dat");
            SettleCompanyList(w.ed);
            const std::map<std::string, std::string> now = files(w);
            EXPECT_TRUE(now == before || now == after) << now.at("gametext.dat") << "\n" << now.at("company.dat");
        });
        EXPECT_GT(kills, 8);
    }
}

// Both files, at every failure point of a server deletion: each as it was.
TEST(RewriteFailures, ServerDeletionChangesBothFilesOrNeither) {
    for (const char* server : {"#010.016.000.5 FIRST HUB", "#150.060.000.9 LAST HUB"}) {
        SweepFailures(
            [&](HeadlessWorld& w) {
                w.world.Write("gametext.dat", kDeletionWorld);
                w.world.Write("company.dat", "OLD LIST\r\n");
            },
            [&](Editor& ed) { DeleteServer(ed, server); }, {"gametext.dat", "company.dat"});
    }
}

TEST(RewriteFailures, ModuleDeletionChangesAllOrNothing) {
    SweepFailures([&](HeadlessWorld& w) { w.world.Write("gametext.dat", kDeletionWorld); },
                  [](Editor& ed) { DeleteModule(ed, "#010.016.000.5 FIRST HUB", 2, "AA02**** TWO"); },
                  {"gametext.dat"});
}

}  // namespace
}  // namespace bw
