// The Windows services' own promises: names that are not ASCII, a file's
// identity, second names (hard links), a world file another program holds
// open, and the player started without looking in the world folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/DefaultWorld.h"
#include "editor/ModuleEditor.h"
#include "editor/SaveModule.h"
#include "platform/Fatal.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/ProcessRun.h"
#include "support/World.h"

namespace bw {
namespace {

namespace fs = std::filesystem;
using test::HeadlessWorld;
using test::TempWorld;

std::wstring Wide(const std::string& utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

DWORD LinkCount(const std::string& path) {
    HANDLE h = CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return info.nNumberOfLinks;
}

std::string ReadAll(FileServices& files, const std::string& path) {
    std::unique_ptr<RawFile> in = files.Open(path, OpenMode::Read);
    std::string bytes;
    uint8_t buffer[4096];
    while (size_t got = in->Read(buffer, sizeof buffer)) bytes.append(reinterpret_cast<char*>(buffer), got);
    in->Close();
    return bytes;
}

void WriteAll(FileServices& files, const std::string& path, const std::string& bytes) {
    std::unique_ptr<RawFile> out = files.Open(path, OpenMode::Write);
    out->Write(bytes);
    out->Sync();
    out->Close();
}

// "Wörld ñ 世界": two-byte and three-byte UTF-8 in one name.
const std::string kNonAscii = "W\xC3\xB6rld \xC3\xB1 \xE4\xB8\x96\xE7\x95\x8C";

TEST(WindowsFiles, AFolderWhoseNameIsNotAsciiOpensAndIsWrittenThrough) {
    TempWorld world(nullptr);
    const std::string folder = world.Folder() + "/" + kNonAscii;
    std::string error;
    ASSERT_TRUE(MakeFolders(folder + "/inner", error)) << error;
    FileServices& files = SystemFiles();
    WriteAll(files, folder + "/gametext.dat", "#CLOSE#\r\n");
    ASSERT_TRUE(EnterFolder(folder, error)) << error;
    EXPECT_NE(CurrentFolder().find(kNonAscii), std::string::npos) << CurrentFolder();
    EXPECT_EQ(ReadAll(files, "gametext.dat"), "#CLOSE#\r\n");
    EXPECT_TRUE(files.Exists("gametext.dat"));
    EXPECT_TRUE(FolderExists(folder + "/inner"));
    // The name reached Windows as the characters it spells, not as bytes
    // in some code page.
    EXPECT_TRUE(fs::exists(fs::path(Wide(folder)) / L"gametext.dat"));
    ASSERT_TRUE(EnterFolder(world.Folder(), error)) << error;
}

TEST(WindowsFiles, OpeningWhatIsNoFileFailsWithTheRuntimesText) {
    TempWorld world(nullptr);
    fs::create_directory("folder");
    struct Case {
        const char* path;
        const char* text;
    } cases[] = {
        {"missing.dat", kFileNotFound},
        {"folder", kFileNotFound},
        {"NUL", kNotRegularFile},  // a device name opens the device
    };
    for (const Case& c : cases) {
        try {
            SystemFiles().Open(c.path, OpenMode::Read);
            ADD_FAILURE() << c.path << " opened";
        } catch (const FatalError& e) {
            EXPECT_STREQ(e.what(), c.text) << c.path;
        }
    }
    EXPECT_FALSE(SystemFiles().Exists("folder"));
    EXPECT_FALSE(SystemFiles().Exists("missing.dat"));
    // Writing where a folder stands names the folder, as on POSIX.
    try {
        SystemFiles().Open("folder", OpenMode::Write);
        ADD_FAILURE() << "a folder was written over";
    } catch (const RefusedWrite& e) {
        EXPECT_STREQ(e.what(), "folder is a folder");
    }
}

TEST(WindowsFiles, AStampTellsFilesAndVersionsApart) {
    TempWorld world(nullptr);
    FileServices& files = SystemFiles();
    WriteAll(files, "a.dat", "first");
    const FileStamp a = files.Stamp("a.dat");
    ASSERT_TRUE(a.known);
    EXPECT_EQ(a.size, 5);
    EXPECT_EQ(files.Stamp("a.dat"), a) << "the same file, unchanged";
    // A second name is the same file; a file of the same bytes is not.
    ASSERT_TRUE(CreateHardLinkW(L"b.dat", L"a.dat", nullptr));
    const FileStamp b = files.Stamp("b.dat");
    EXPECT_EQ(b.device, a.device);
    EXPECT_EQ(b.inode, a.inode);
    WriteAll(files, "c.dat", "first");
    EXPECT_NE(files.Stamp("c.dat").inode, a.inode);
    // A replace puts another file under the name.
    files.Rename("c.dat", "a.dat");
    EXPECT_NE(files.Stamp("a.dat").inode, a.inode);
    EXPECT_EQ(ReadAll(files, "b.dat"), "first");
    EXPECT_FALSE(files.Stamp("missing.dat").known);
    EXPECT_FALSE(files.Stamp(".").known) << "a folder has no stamp";
    // The file clock is the clock the stamps are on.
    const int64_t now = files.FileClockNs();
    EXPECT_LE(a.modifiedNs, now + 2'000'000'000);
    EXPECT_GT(a.modifiedNs, now - 600'000'000'000);
}

TEST(WindowsFiles, TheBackupIsASecondNameAndAScratchFileNeverWritesThroughOne) {
    TempWorld world(nullptr);
    FileServices& files = SystemFiles();
    WriteAll(files, "gametext.dat", "old");
    WriteAll(files, "gametext.dat.bak", "older");
    files.KeepBackup("gametext.dat", "gametext.dat.bak");
    EXPECT_EQ(LinkCount("gametext.dat"), 2u) << "kept by a second name, not a copy";
    WriteAll(files, "gametext.dat.tmp", "new");
    files.Rename("gametext.dat.tmp", "gametext.dat");
    EXPECT_EQ(ReadAll(files, "gametext.dat"), "new");
    EXPECT_EQ(ReadAll(files, "gametext.dat.bak"), "old");
    EXPECT_FALSE(files.Exists("gametext.dat.tmp"));
    // A missing file leaves nothing to keep, and the old backup stands.
    files.KeepBackup("missing.dat", "gametext.dat.bak");
    EXPECT_EQ(ReadAll(files, "gametext.dat.bak"), "old");

    // The scratch file is reused only when it has no other name.
    WriteAll(files, "keep.dat", "author's");
    ASSERT_TRUE(CreateHardLinkW(L"gamecode.dat", L"keep.dat", nullptr));
    {
        std::unique_ptr<RawFile> scratch = files.Open("gamecode.dat", OpenMode::Reuse);
        scratch->Truncate(0);
        scratch->Write(std::string("scratch"));
        scratch->Close();
    }
    EXPECT_EQ(ReadAll(files, "keep.dat"), "author's");
    EXPECT_EQ(ReadAll(files, "gamecode.dat"), "scratch");
    // Reused as it is when it is its own.
    const FileStamp own = files.Stamp("gamecode.dat");
    files.Open("gamecode.dat", OpenMode::Reuse)->Close();
    EXPECT_EQ(files.Stamp("gamecode.dat").inode, own.inode);
}

// A world file another program holds open without sharing it (as a text
// editor or the game may): the replace is refused, the bar says so, the
// edit stays in memory, the file is untouched, and once the other program
// lets go the next SAVE writes it.
TEST(WindowsFiles, AWorldFileHeldOpenByAnotherProgramRefusesTheSaveAndKeepsTheEdit) {
    const std::string before =
        "\r\n#100.050.000.7 NORTH\r\nABCD**** LOGIN\r\nA\r\nB\r\nC\r\n****END\r\n#CLOSE#\r\n";
    const std::string after = "\r\n#100.050.000.7 NORTH\r\nABCD**** LOGIN\r\nA\r\n\r\nC\r\n****END\r\n#CLOSE#\r\n";
    struct Hold {
        const char* how;
        DWORD access, share;
    } holds[] = {
        {"read, sharing reading only", GENERIC_READ, FILE_SHARE_READ},
        {"read and write, sharing nothing", GENERIC_READ | GENERIC_WRITE, 0},
        {"read, sharing reading and writing but not deleting", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE},
    };
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.how);
        HeadlessWorld s(before);
        s.Start();
        s.ed.CurrentServer = "#100.050.000.7 NORTH";
        ShowModuleEditor(s.ed, "ABCD", 0);
        // The second line of the body erased: its row, then the erase tool.
        s.platform.QueueClick(100, 8 * 2 + 21);
        s.Run();
        s.platform.QueueClick(40, 193);
        s.Run();
        ASSERT_EQ(s.ed.ModuleLines.RowText(2), "");

        HANDLE other = CreateFileW(L"gametext.dat", hold.access, hold.share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        SaveModule(s.ed);
        EXPECT_EQ(s.ed.MessageText.rfind("Permission denied", 0), 0u) << s.ed.MessageText;
        EXPECT_LE(s.ed.MessageText.size(), 56u) << s.ed.MessageText;
        EXPECT_EQ(s.ed.EditorActive, 1);
        EXPECT_EQ(s.ed.ModuleLines.RowText(2), "") << "the edit stays in memory";
        EXPECT_EQ(s.ed.ModuleLines.RowText(3), "C");
        CloseHandle(other);
        EXPECT_EQ(s.GameText(), before) << "the held file is untouched";
        EXPECT_FALSE(s.world.Exists("gametext.dat.tmp")) << "nothing half-written is left";

        SaveModule(s.ed);
        EXPECT_EQ(s.ed.MessageText, "changes has been saved");
        EXPECT_EQ(s.GameText(), after);
    }
}

TEST(WindowsFiles, ThePlayerStartsFromThePathNeverFromTheWorldFolder) {
    TempWorld world(nullptr);
    world.Write("ironveil.exe", "MZ a DOS program");
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The world folder named on the search path, as "." and by its full name.
    _putenv_s("PATH", (".;" + world.Folder() + ";" + path).c_str());
    EXPECT_EQ(FindProgram("ironveil.exe"), "");
    pid_t pid = 0;
    EXPECT_EQ(StartPlayer("ironveil.exe", nullptr, pid), "found ./ironveil.exe: set BRASSWHIRL_PLAYER to run it");
    EXPECT_EQ(StartPlayer("nothing.exe", nullptr, pid), "nothing.exe not found (see BRASSWHIRL_PLAYER)");
    _putenv_s("BRASSWHIRL_PLAYER", "no-such-player.exe world");
    EXPECT_EQ(StartPlayer("ironveil.exe", std::getenv("BRASSWHIRL_PLAYER"), pid),
              "no-such-player.exe (BRASSWHIRL_PLAYER) not found");
    // A real program from the search path, with its words kept whole.
    _putenv_s("BRASSWHIRL_PLAYER", "cmd.exe /c \"exit 0\"");
    ASSERT_EQ(StartPlayer("ironveil.exe", std::getenv("BRASSWHIRL_PLAYER"), pid), "");
    bool ended = false;
    for (int i = 0; i < 3000 && !ended; ++i) {
        ended = ProgramFinished(pid);
        if (!ended) Sleep(10);
    }
    EXPECT_TRUE(ended);
    _putenv_s("BRASSWHIRL_PLAYER", "");
    _putenv_s("PATH", path.c_str());
}

TEST(WindowsFiles, TheDefaultWorldIsMadeUnderLocalAppDataFromTheDemo) {
    TempWorld world(nullptr);
    const std::string home = UserDataHome();
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home.find('\\'), std::string::npos) << home;
    // Made in a data folder whose name is not ASCII, seeded once.
    const std::string data = world.Folder() + "/" + kNonAscii;
    const std::string demo = std::string(BW_SOURCE_DIR) + "/assets/demo/gametext.dat";
    DefaultWorld made = PrepareDefaultWorld(data, demo, SystemFiles());
    ASSERT_TRUE(made.ready) << made.error;
    EXPECT_TRUE(made.seeded);
    EXPECT_EQ(ReadAll(SystemFiles(), made.folder + "/gametext.dat"), test::DemoBytes());
    WriteAll(SystemFiles(), made.folder + "/gametext.dat", "#CLOSE#\r\n");
    DefaultWorld again = PrepareDefaultWorld(data, demo, SystemFiles());
    EXPECT_FALSE(again.seeded);
    EXPECT_EQ(ReadAll(SystemFiles(), made.folder + "/gametext.dat"), "#CLOSE#\r\n") << "the author's world is kept";
}

}  // namespace
}  // namespace bw

namespace bw {
namespace {

// The graph without Graphviz's library: its source always; a picture
// through Graphviz's dot program when one is on the PATH, and when none is,
// the source in the picture's place, saying so and how to draw it.
TEST(WindowsGraph, TheSourceIsWrittenAndAPictureIsDrawnByDotOrSaysHowToGetOne) {
    test::TempWorld world(
        "#010.010.000.1 ALPHA\r\n"
        "AA01**** GATE \"IN\"\r\n"
        "(GO):AB02\r\n"
        "(GO):ZZ09\r\n"
        "****END\r\n"
        "AB02**** HALL\r\n"
        "(BACK)(B):AA01\r\n"
        "****END\r\n"
        "#CLOSE#\r\n");
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::ostringstream out, err;
    EXPECT_EQ(RunWorldGraph(".", "links.dot", out, err), 1) << err.str();
    EXPECT_EQ(out.str(), "links.dot: 2 modules, 3 links, 1 naming no module (drawn red)\n");
    const std::string dot = world.Read("links.dot");
    EXPECT_EQ(dot.rfind("digraph world {", 0), 0u) << dot;
    EXPECT_NE(dot.find("subgraph cluster1 {"), std::string::npos) << dot;
    EXPECT_NE(dot.find("\\\"IN\\\""), std::string::npos) << "quotes in a title are escaped:\n" << dot;
    EXPECT_NE(dot.find("color=red"), std::string::npos) << dot;
    EXPECT_NE(dot.find(" -> "), std::string::npos) << dot;

    // No dot anywhere: the source goes where the picture would have.
    _putenv_s("PATH", "");
    std::ostringstream out2, err2;
    EXPECT_EQ(RunWorldGraph(".", "pic.svg", out2, err2), 2);
    EXPECT_EQ(err2.str(),
              "brasswhirl: pic.svg not drawn (Graphviz's dot is not on the PATH): wrote pic.dot instead; "
              "Graphviz's dot -Tsvg pic.dot -o pic.svg draws it\n");
    EXPECT_EQ(out2.str(), "pic.dot: 2 modules, 3 links\n");
    EXPECT_EQ(world.Read("pic.dot"), dot);
    EXPECT_FALSE(world.Exists("pic.svg"));
    EXPECT_FALSE(world.Exists("pic.svg.tmp"));

    // A dot on the PATH draws it: the source goes in, the picture comes out.
    _putenv_s("PATH", (std::string(BW_FAKE_DOT_DIR) + ";" + path).c_str());
    std::ostringstream out3, err3;
    EXPECT_EQ(RunWorldGraph(".", "links.PNG", out3, err3), 1) << err3.str();
    EXPECT_EQ(err3.str(), "");
    EXPECT_EQ(world.Read("links.PNG"), "FAKE DOT -Tpng\n" + dot);
    _putenv_s("PATH", path.c_str());
}

}  // namespace
}  // namespace bw
