// The rewrite of the game text file, the server block append and the
// company list, with failures at every point of their file work.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "catalogue/GameText.h"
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
    ChangePass(ed, [&](const std::string& line, TextReader&, TextWriter& out) {
        out.WriteLine(line);
        if (line == "#CLOSE#") out.WriteLine(extra);
    });
    CopyBackGameText(ed);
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
    for (const char* empty : {"", "\x1a"}) {
        HeadlessWorld w(empty);
        int calls = 0;
        ChangePass(w.ed, [&](const std::string&, TextReader&, TextWriter&) { ++calls; });
        CopyBackGameText(w.ed);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(w.GameText(), "");
        EXPECT_TRUE(w.world.Exists("gamecode.dat"));
    }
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
                    AppendCase{"Byte26Overwritten", "#CLOSE#\r\n\x1a", "#CLOSE#\r\n" + kBlock},
                    // Bytes after the 26 never come back as lines.
                    AppendCase{"AfterByte26Cut",
                               "#CLOSE#\r\n\x1aOLD LINE\r\nOLD LINE TWO, LONGER THAN THE BLOCK ITSELF\r\n",
                               "#CLOSE#\r\n" + kBlock},
                    // Only the last 128 bytes are searched.
                    AppendCase{"Byte26FarBack", "A\x1a" + kFar, "A\x1a" + kFar + kBlock}),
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
        WriteCompanyList(w.ed);
        CommitCompanyList(w.ed);
        EXPECT_EQ(w.world.Read("company.dat"), std::string("*created on: ") + c.stamp + ": w/ brasswhirl v1\r\n");
    }
}

TEST(CompanyList, ListsEntriesUntilTheFirstEmptyOneAndReplacesOnlyOnCommit) {
    HeadlessWorld w;
    w.world.Write("company.dat", "OLD LIST\r\n");
    w.platform.SetClock({2026, 6, 7, 8, 9, 10, 0});
    w.ed.ServerEntries(1) = "#010.016.000.5 first hub";
    w.ed.ServerEntries(2) = "#011.016.000.898 " + std::string(40, 'n');  // cut to 44 characters
    w.ed.ServerEntries(4) = "#012.016.000.1 after a gap";
    WriteCompanyList(w.ed);
    EXPECT_EQ(w.world.Read("company.dat"), "OLD LIST\r\n");
    CommitCompanyList(w.ed);
    EXPECT_EQ(w.world.Read("company.dat"),
              "*created on: 06-07-2026 08:09:10: w/ brasswhirl v1\r\n"
              "010.016.000.5 FIRST HUB\r\n"
              "011.016.000.898 " +
                  std::string(28, 'N') + "\r\n");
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
    for (const char* old : {"#CLOSE#\r\n", "#CLOSE#\r\n\x1aOLD BYTES\r\n", ""}) {
        SweepFailures(
            [&](HeadlessWorld& w) {
                w.world.Write("gametext.dat", old);
                w.world.Write("company.dat", "OLD LIST\r\n");
                w.ed.ServerEntries(1) = "#109.055.000.517 Northbank";
            },
            [](Editor& ed) { RecordServer(ed, "#109.055.000.517 Northbank"); }, {"gametext.dat", "company.dat"});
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
        w.ed.ServerEntries(1) = "#109.055.000.517 Northbank";
        int result = InChildWithSizeLimit(world.size() + 10, [&] { RecordServer(w.ed, "#109.055.000.517 Northbank"); });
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

}  // namespace
}  // namespace bw
