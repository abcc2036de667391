/*
 * Checks the world check, the argument parser and the default world's set-up, comparing exit
 * codes, messages and file contents exactly. The world tests build their files in a temporary
 * folder that is also the current one, so "." and bare names such as "gametext.dat" reach the same
 * files as the folder's full path. Steps within those tests build on each other: each starts from
 * the files the one before it left, so their order matters. The parser and the data folder lookup
 * touch no files and run through tables, one row to a case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DefaultWorld.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "support/World.h"

namespace bw {
namespace {

// A server with one module, every line as the editor writes it.
const std::string kAlpha = "#010.010.000.1 ALPHA\r\nAA01**** GATE\r\nHELLO\r\n****END\r\n#CLOSE#\r\n";
// 54 bytes with its line ends (21 + 15 + 9 + 9). The "55 bytes" expected in a message below is
// this length plus the one byte put before it, so changing this text changes that number too.
const std::string kBeta = "#020.020.000.2 BETA\r\nBB01**** DOOR\r\n****END\r\n#CLOSE#\r\n";

// Drops CRs wherever they stand: "HELLO\r\n" becomes "HELLO\n". kAlpha comes out as five lines,
// each ending in LF only.
std::string LfOnly(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out.push_back(c);
    return out;
}

// The names in the current folder, one to a line. They are sorted because a directory iterator
// promises no order, and two listings could otherwise differ with nothing changed. Names alone are
// compared, so a test that needs the contents unchanged must read the files as well.
std::string Listing() {
    std::string out;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const auto& n : names) out += n + "\n";
    return out;
}

// The one thing a check changes: a swap of the last write's undo that a
// kill stopped is finished first, as a start would, so the check reads the
// world the editor will show.
TEST(WorldCheck, FinishesASwapAKillStopped) {
    test::TempWorld world;
    world.Write("gametext.dat", kBeta);
    // Killed between the two renames: the version coming back is in place,
    // the one going aside still under its second name.
    world.Write("gametext.dat.bak", kBeta);
    // The only copy of kAlpha at this point. Finding it under ".bak" afterwards shows that the
    // second rename was carried out, not that the leftover was merely deleted.
    world.Write("gametext.dat.bak.tmp", kAlpha);
    // The record that tells the check a swap was under way and on which file. Its REDO line is why
    // the report below speaks of an unfinished redo.
    world.Write("gametext.dat.undo",
                "brasswhirl: a swap of the last write is under way\r\nREDO\r\nSWAP gametext.dat\r\nEND\r\n");
    std::ostringstream out, err;
    // Finishing the swap is reported but is no finding, so the exit code is still 0.
    EXPECT_EQ(RunWorldCheck(".", out, err), 0);
    EXPECT_EQ(out.str(), "gametext.dat: an unfinished redo was finished\ngametext.dat: no findings\n");
    EXPECT_EQ(world.Read("gametext.dat"), kBeta);
    // The two versions have changed places: kBeta is current, and kAlpha is the one kept behind
    // it. The record and the second name must both be gone, or the swap would still look
    // unfinished.
    EXPECT_EQ(world.Read("gametext.dat.bak"), kAlpha);
    EXPECT_FALSE(world.Exists("gametext.dat.undo"));
    EXPECT_FALSE(world.Exists("gametext.dat.bak.tmp"));
}

// Exit codes are 0 for no findings, 1 for findings and 2 when the world can't be read. Findings go
// to the first stream and failures to the second, so the unused stream is expected to be empty.
TEST(WorldCheck, ReportsAndExitsAsCompilersDoAndChangesNothing) {
    const std::string trapped = LfOnly(kAlpha) + "\x1a" + kBeta;
    test::TempWorld world;
    world.Write("gametext.dat", trapped);
    world.Write("company.dat", "*created on: 01-02-2025 10:11:12: w/ brasswhirl v1\r\n");
    // Taken after both files are written, so that a backup, temporary or record file left by the
    // check would show as a difference.
    const std::string before = Listing();

    std::ostringstream out, err;
    EXPECT_EQ(RunWorldCheck(".", out, err), 1);
    EXPECT_EQ(out.str(),
              "gametext.dat:1: line ends in LF only; the editor reads it as a line end and the next rewrite writes CR "
              "LF (so do 4 more lines, the last at line 5)\n"
              "gametext.dat:6: byte 26 at column 1: the editor sees nothing after it; rewrites and new servers keep "
              "the 55 bytes from it on unchanged and unseen\n"
              "gametext.dat: 2 findings\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(world.Read("gametext.dat"), trapped);
    EXPECT_EQ(world.Read("company.dat"), "*created on: 01-02-2025 10:11:12: w/ brasswhirl v1\r\n");
    EXPECT_EQ(Listing(), before);

    // The same file with proper line ends has no findings. Given the full folder instead of ".",
    // the check puts that folder before the file's name.
    world.Write("gametext.dat", kAlpha);
    std::ostringstream cleanOut, cleanErr;
    EXPECT_EQ(RunWorldCheck(world.Folder(), cleanOut, cleanErr), 0);
    EXPECT_EQ(cleanOut.str(), world.Folder() + "/gametext.dat: no findings\n");

    // company.dat is still there; the missing gametext.dat alone makes the world unreadable.
    std::filesystem::remove("gametext.dat");
    std::ostringstream missingOut, missingErr;
    EXPECT_EQ(RunWorldCheck(".", missingOut, missingErr), 2);
    EXPECT_EQ(missingOut.str(), "");
    EXPECT_EQ(missingErr.str(), "brasswhirl: cannot read gametext.dat: File not found\n");

    std::ostringstream folderOut, folderErr;
    EXPECT_EQ(RunWorldCheck(world.Folder() + "/no-such-world", folderOut, folderErr), 2);
    EXPECT_EQ(folderErr.str(), "brasswhirl: world folder '" + world.Folder() +
                                   "/no-such-world': No such file or directory\n");

    // Checked from another folder, every line names the file by the path
    // the author gave, so "file:line" leads to it from there.
    std::filesystem::create_directory("my-world");
    // LF-only lines without byte 26, so there is one finding and the total must read "1 finding",
    // in the singular.
    world.Write("my-world/gametext.dat", LfOnly(kAlpha));
    // The second spelling guards the joining of the path: its slash must not be doubled into
    // "my-world//gametext.dat".
    for (const std::string given : {"my-world", "my-world/"}) {
        SCOPED_TRACE(given);
        // Both spellings are relative and lead to the world only from here. Setting the folder on
        // each turn keeps the second case independent of the first.
        std::filesystem::current_path(world.Folder());
        std::ostringstream givenOut, givenErr;
        EXPECT_EQ(RunWorldCheck(given, givenOut, givenErr), 1);
        EXPECT_EQ(givenOut.str(),
                  "my-world/gametext.dat:1: line ends in LF only; the editor reads it as a line end and the next "
                  "rewrite writes CR LF (so do 4 more lines, the last at line 5)\n"
                  "my-world/gametext.dat: 1 finding\n");
    }
}

TEST(CommandLineParse, OptionsAndTheWorldFolder) {
    using A = CommandLine::Action;
    // For a Wrong row the folder is just a filler; the loop compares only the action and the
    // error.
    struct Row {
        std::vector<std::string> args;
        A action;
        std::string folder;
        std::string error;
    };
    // Some rows fix precedence: help wins over --check, and "--" turns what follows into a folder
    // name. --graph takes the next argument whatever it looks like, so {"--graph", "--check"}
    // draws to a file named "--check" instead of failing as "not both", and in {"w", "--graph",
    // "w"} the first "w" is the folder and the second the picture.
    const Row rows[] = {
        {{}, A::Edit, ".", ""},
        {{"worlds/harbour"}, A::Edit, "worlds/harbour", ""},
        {{"--check"}, A::Check, ".", ""},
        {{"--check", "w"}, A::Check, "w", ""},
        {{"w", "--check"}, A::Check, "w", ""},
        {{"--help"}, A::Help, ".", ""},
        {{"-h", "w"}, A::Help, "w", ""},
        {{"--version"}, A::Version, ".", ""},
        {{"--check", "--help"}, A::Help, ".", ""},
        {{"--", "--check"}, A::Edit, "--check", ""},
        {{"-"}, A::Edit, "-", ""},
        {{"-x"}, A::Wrong, ".", "unknown option '-x'"},
        {{"w", "--verbose"}, A::Wrong, ".", "unknown option '--verbose'"},
        {{"a", "b"}, A::Wrong, ".", "one world folder only ('a', then 'b')"},
        {{"--default-world"}, A::Edit, ".", ""},
        {{"--default-world", "w"}, A::Edit, "w", ""},
        {{"--check", "--default-world"}, A::Check, ".", ""},
        {{"--", "--default-world"}, A::Edit, "--default-world", ""},
        {{"--default-world", "a", "b"}, A::Wrong, ".", "one world folder only ('a', then 'b')"},
        {{"--graph", "out.svg"}, A::Graph, ".", ""},
        {{"--graph", "out.svg", "w"}, A::Graph, "w", ""},
        {{"w", "--graph", "w"}, A::Graph, "w", ""},
        {{"--graph", "--check"}, A::Graph, ".", ""},
        {{"--graph"}, A::Wrong, ".", "--graph needs the picture's name (OUT.svg, OUT.png or OUT.dot)"},
        {{"--graph", "a.svg", "--graph", "b.svg"}, A::Wrong, ".", "--graph given twice"},
        {{"--check", "--graph", "a.svg"}, A::Wrong, ".", "--check or --graph, not both"},
    };
    for (const Row& row : rows) {
        std::string shown;
        for (const auto& a : row.args) shown += a + " ";
        SCOPED_TRACE(shown);
        CommandLine line = ParseCommandLine(row.args);
        EXPECT_EQ(line.action, row.action);
        if (row.action != A::Wrong) {
            // "." stands for no folder named, which holds as long as no row passes "." itself.
            EXPECT_EQ(line.folder, row.folder);
            // The launcher's default applies only where no folder was named.
            EXPECT_EQ(line.folderGiven, row.folder != ".");
            // After "--" the word is a folder, not the option, so {"--", "--default-world"}
            // expects false. For the row without arguments the search already fails, and args[0]
            // is not touched.
            EXPECT_EQ(line.defaultWorld,
                      std::find(row.args.begin(), row.args.end(), "--default-world") < row.args.end() &&
                          row.args[0] != "--");
        }
        // Compared for valid rows too, where the error must be empty.
        EXPECT_EQ(line.error, row.error);
    }
}

TEST(DefaultWorld, TheDataFolderAsDesktopsFindIt) {
    // Plain pointers, so that an unset variable (null) and one set to nothing ("") remain separate
    // cases.
    struct Row {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // A trailing slash on the home folder must not be doubled: "/home/a/" gives
    // "/home/a/.local/share" and "/" gives "/.local/share". With neither value absolute the result
    // is empty.
    const Row rows[] = {
        {"/x/data", "/home/a", "/x/data"},
        {nullptr, "/home/a", "/home/a/.local/share"},
        {"", "/home/a/", "/home/a/.local/share"},
        {"relative/data", "/home/a", "/home/a/.local/share"},  // a relative value is ignored
        {nullptr, "/", "/.local/share"},
        {nullptr, nullptr, ""},
        {"relative", "also-relative", ""},
    };
    for (const Row& row : rows) {
        // A std::string must not be built from a null pointer, so unset values are shown as
        // "(unset)".
        SCOPED_TRACE(std::string(row.xdg ? row.xdg : "(unset)") + " " + (row.home ? row.home : "(unset)"));
        EXPECT_EQ(UserDataHome(row.xdg, row.home), row.expected);
    }
}

TEST(DefaultWorld, MadeAndSeededOnceThenOpenedAsLeft) {
    test::TempWorld scratch(nullptr);
    // Neither "data" nor "deeper" exists yet, so the call has to make the whole chain of folders.
    const std::string data = scratch.Folder() + "/data/deeper";
    scratch.Write("demo.dat", kAlpha);
    const std::string demo = scratch.Folder() + "/demo.dat";

    DefaultWorld first = PrepareDefaultWorld(data, demo, SystemFiles());
    // Stops the test here on failure, since the steps below use first.folder.
    ASSERT_TRUE(first.ready) << first.error;
    EXPECT_TRUE(first.seeded);
    EXPECT_EQ(first.folder, data + "/brasswhirl/world");
    EXPECT_EQ(test::ReadFile(first.folder + "/gametext.dat"), kAlpha);
    EXPECT_FALSE(NameTaken(first.folder + "/gametext.dat.tmp"));
    // The folders it makes are the user's own.
    EXPECT_EQ(std::filesystem::status(data).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    // Later uses open the world as it was left, whatever it holds now.
    const std::string world = "data/deeper/brasswhirl/world/gametext.dat";
    scratch.Write(world, kBeta);
    DefaultWorld again = PrepareDefaultWorld(data, demo, SystemFiles());
    ASSERT_TRUE(again.ready);
    EXPECT_FALSE(again.seeded);
    EXPECT_EQ(test::ReadFile(again.folder + "/gametext.dat"), kBeta);

    // Anything under the name is the author's: an empty world, or a link
    // that leads nowhere, is never written over with the demo.
    scratch.Write(world, "");
    EXPECT_FALSE(PrepareDefaultWorld(data, demo, SystemFiles()).seeded);
    // A link to nothing counts as missing for a test that follows links. The name itself has to be
    // looked at, and the link must still be a link afterwards.
    std::filesystem::remove(first.folder + "/gametext.dat");
    std::filesystem::create_symlink("nowhere", first.folder + "/gametext.dat");
    EXPECT_FALSE(PrepareDefaultWorld(data, demo, SystemFiles()).seeded);
    EXPECT_TRUE(std::filesystem::is_symlink(first.folder + "/gametext.dat"));

    // Deleted by the author: the next use starts over from the demo.
    std::filesystem::remove(first.folder + "/gametext.dat");
    EXPECT_TRUE(PrepareDefaultWorld(data, demo, SystemFiles()).seeded);
    EXPECT_EQ(test::ReadFile(first.folder + "/gametext.dat"), kAlpha);
}

TEST(DefaultWorld, FailuresSayWhatAndLeaveNoHalfWorld) {
    test::TempWorld scratch(nullptr);
    scratch.Write("demo.dat", kAlpha);
    // An ordinary file standing where the data folder should be.
    scratch.Write("a-file", "x");

    // The empty string is what UserDataHome gives when neither variable is usable.
    DefaultWorld noHome = PrepareDefaultWorld("", scratch.Folder() + "/demo.dat", SystemFiles());
    EXPECT_FALSE(noHome.ready);
    EXPECT_EQ(noHome.error, kNoDataHome);

    DefaultWorld blocked = PrepareDefaultWorld(scratch.Folder() + "/a-file", scratch.Folder() + "/demo.dat", SystemFiles());
    EXPECT_FALSE(blocked.ready);
    EXPECT_EQ(blocked.error, "default world folder " + scratch.Folder() + "/a-file: not a folder");

    DefaultWorld noDemo = PrepareDefaultWorld(scratch.Folder() + "/data", scratch.Folder() + "/missing.dat", SystemFiles());
    EXPECT_FALSE(noDemo.ready);
    EXPECT_EQ(noDemo.error, "cannot copy the demo world " + scratch.Folder() + "/missing.dat into " + scratch.Folder() +
                                "/data/brasswhirl/world: File not found");
    // Nothing under the world's name, so the next try seeds it.
    EXPECT_FALSE(NameTaken(scratch.Folder() + "/data/brasswhirl/world/gametext.dat"));
    // The temporary name must be free too: a failed copy leaves no partial file behind.
    EXPECT_FALSE(NameTaken(scratch.Folder() + "/data/brasswhirl/world/gametext.dat.tmp"));
}

}  // namespace
}  // namespace bw
