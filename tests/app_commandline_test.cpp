#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "support/World.h"

namespace bw {
namespace {

// A server with one module, every line as the editor writes it.
const std::string kAlpha = "#010.010.000.1 ALPHA\r\nAA01**** GATE\r\nHELLO\r\n****END\r\n#CLOSE#\r\n";
const std::string kBeta = "#020.020.000.2 BETA\r\nBB01**** DOOR\r\n****END\r\n#CLOSE#\r\n";

std::string LfOnly(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out.push_back(c);
    return out;
}

std::string Listing() {
    std::string out;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const auto& n : names) out += n + "\n";
    return out;
}

TEST(WorldCheck, ReportsAndExitsAsCompilersDoAndChangesNothing) {
    const std::string trapped = LfOnly(kAlpha) + "\x1a" + kBeta;
    test::TempWorld world;
    world.Write("gametext.dat", trapped);
    world.Write("company.dat", "*created on: 01-02-2025 10:11:12: w/ brasswhirl v1\r\n");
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

    world.Write("gametext.dat", kAlpha);
    std::ostringstream cleanOut, cleanErr;
    EXPECT_EQ(RunWorldCheck(world.Folder(), cleanOut, cleanErr), 0);
    EXPECT_EQ(cleanOut.str(), "gametext.dat: no findings\n");

    std::filesystem::remove("gametext.dat");
    std::ostringstream missingOut, missingErr;
    EXPECT_EQ(RunWorldCheck(".", missingOut, missingErr), 2);
    EXPECT_EQ(missingOut.str(), "");
    EXPECT_EQ(missingErr.str(), "brasswhirl: cannot read gametext.dat: File not found\n");

    std::ostringstream folderOut, folderErr;
    EXPECT_EQ(RunWorldCheck(world.Folder() + "/no-such-world", folderOut, folderErr), 2);
    EXPECT_EQ(folderErr.str(), "brasswhirl: world folder '" + world.Folder() +
                                   "/no-such-world': No such file or directory\n");
}

TEST(CommandLineParse, OptionsAndTheWorldFolder) {
    using A = CommandLine::Action;
    struct Row {
        std::vector<std::string> args;
        A action;
        std::string folder;
        std::string error;
    };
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
            EXPECT_EQ(line.folder, row.folder);
        }
        EXPECT_EQ(line.error, row.error);
    }
}

}  // namespace
}  // namespace bw
