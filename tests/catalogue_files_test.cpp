// Files that are not what they seem, as a world folder unpacked from someone
// else's archive may hold them: a gametext.dat that is a link to the
// author's real file, links planted where the editor writes its scratch and
// temporary files, and FIFOs or devices where the editor reads.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "app/EventLoop.h"
#include "app/Program.h"
#include "catalogue/GameText.h"
#include "support/FaultyFiles.h"
#include "support/World.h"
#include "platform/Fatal.h"

namespace bw {
namespace {

namespace fs = std::filesystem;
using CatalogueWorld = test::HeadlessWorld;

// Puts links, second names, folders, FIFOs, sockets and devices where the editor keeps its files,
// then checks what was written, what was left alone and what was said. Most tests plant something
// in a world folder, write through Rewrite or RecordServer, and read back both that folder and an
// OwnFolder outside it. Cases that could block run in a forked child with a deadline. The world
// text is in lower case with an indented line, which a rewrite changes, so its exact bytes
// afterwards prove that no rewrite reached the file.
const char* kWorld =
    "\r\n"
    "#010.016.000.5 first hub\r\n"
    "ab12**** login\r\n"
    "    (GO):ab13\r\n"
    "****END\r\n"
    "#CLOSE#\r\n";

// Runs a whole write without an edit: the pass copies the lines unchanged, and the copy back then
// puts its result into gametext.dat. The pass has to come first, as the copy back has nothing new
// to store without it.
void Rewrite(Editor& ed) {
    ChangePass(ed, [&](const std::string& line, TextReader&, TextWriter& out) { out.WriteLine(line); });
    CopyBackGameText(ed);
}

void WritePath(const std::string& path, const std::string& bytes, mode_t mode) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before its mode is set. An existing file is emptied first.
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
}

// Follows links, so a link reports the mode of the file it leads to. A path that cannot be read
// gives 0, which matches none of the modes the tests expect.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool IsLink(const std::string& path) {
    struct stat st {};
    // lstat looks at the name itself, so a link that leads nowhere still counts as one, and a
    // missing name does not.
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The author's own folder, outside the world folder, removed at the end.
struct OwnFolder {
    OwnFolder() {
        std::string pattern = (fs::temp_directory_path() / "brasswhirl-own-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters, so it needs a buffer it may
        // change. When it fails, the constructor throws and the destructor does not run, leaving
        // nothing to remove.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~OwnFolder() {
        std::error_code ignored;
        // The error_code form reports a failure instead of throwing, which a destructor must not
        // do. Links inside the folder are removed as links; what they lead to stays.
        fs::remove_all(path, ignored);
    }
    std::string path;
};

// The link must survive the write, while the file at its end takes the new text and keeps its mode
// of 0640.
TEST(LinkedGameText, EveryWriteGoesToTheFileTheLinkLeadsTo) {
    OwnFolder own;
    fs::create_directory(own.path + "/sub");
    std::string real = own.path + "/sub/real.dat";
    // Climbs one level and comes down into the own folder, so it resolves only while the world
    // folder has the same parent, the system's temporary folder.
    std::string relative = "../" + fs::path(own.path).filename().string() + "/sub/real.dat";
    // Absolute, relative to the link's own folder (as an author makes one),
    // and a link to a link.
    for (const char* form : {"absolute", "relative", "chain"}) {
        SCOPED_TRACE(form);
        // Written afresh for each form, so each starts from the lower-case text and not from the
        // result of the form before.
        WritePath(real, kWorld, 0640);
        CatalogueWorld w;
        std::string link = w.world.Folder() + "/gametext.dat";
        fs::remove(link);
        if (std::string(form) == "absolute") fs::create_symlink(real, link);
        if (std::string(form) == "relative") fs::create_symlink(relative, link);
        if (std::string(form) == "chain") {
            // The hop's target is relative to the own folder. It is found only if each link is
            // resolved against the folder that link lies in, not against the world folder.
            fs::create_symlink("sub/real.dat", own.path + "/hop.dat");
            fs::create_symlink(own.path + "/hop.dat", link);
        }

        // The first screen says where the world's file is.
        w.Start();
        const std::string& said = w.ed.MessageText;
        EXPECT_EQ(said.rfind("gametext.dat leads to ", 0), 0u) << said;
        // "sub/real.dat" is 12 characters long. The size is tested first because a shorter message
        // would wrap the subtraction and make substr throw. Checking the end alone lets the front
        // of a long path be shortened to fit the bar.
        EXPECT_TRUE(said.size() >= 12 && said.substr(said.size() - 12) == "sub/real.dat") << said;
        EXPECT_LE(said.size(), 56u);

        RecordServer(w.ed, ReadDirectoryLines(w.ed), "#020.030.000.7 second hub");
        Rewrite(w.ed);

        EXPECT_TRUE(IsLink(link));
        // Each write leaves its own trace: the first block in upper case and without its indent
        // shows the rewrite, the second block the recorded server.
        std::string expected =
            "\r\n#010.016.000.5 FIRST HUB\r\nAB12**** LOGIN\r\n(GO):AB13\r\n****END\r\n#CLOSE#\r\n"
            "\r\n#020.030.000.7 SECOND HUB\r\n#CLOSE#\r\n";
        EXPECT_EQ(test::ReadFile(real), expected);
        EXPECT_EQ(ModeOf(real), 0640u);
        // The temporary file went beside the real file and is gone again.
        EXPECT_FALSE(fs::exists(w.world.Folder() + "/gametext.dat.tmp"));
        EXPECT_FALSE(fs::exists(real + ".tmp"));
        fs::remove(own.path + "/hop.dat");
    }
}

// Each name the editor writes on the side starts as a link to a file of the author's. The writes
// must put a file of their own under that name and leave the link's target with its bytes and its
// mode.
TEST(PlantedLinks, ScratchAndTemporaryFilesNeverWriteThroughALink) {
    OwnFolder own;
    const char* planted[] = {"gamecode.dat", "gametext.dat.tmp", "company.dat.tmp", "gametext.dat.bak", "company.dat.bak"};
    CatalogueWorld w(kWorld);
    w.world.Write("company.dat", "OLD LIST\r\n");
    ::chmod((w.world.Folder() + "/company.dat").c_str(), 0644);
    for (const char* name : planted) {
        std::string victim = own.path + "/" + name + ".mine";
        // Mode 0600 differs from the 0644 given to company.dat, so a permission change that went
        // through a link would show on the victim.
        WritePath(victim, "the author's own file\n", 0600);
        fs::create_symlink(victim, w.world.Folder() + "/" + name);
    }

    // Both calls are needed to reach all five names: the rewrite uses the scratch file and the
    // side files of gametext.dat, recording a server those of company.dat.
    Rewrite(w.ed);
    RecordServer(w.ed, ReadDirectoryLines(w.ed), "#020.030.000.7 second hub");

    for (const char* name : planted) {
        SCOPED_TRACE(name);
        std::string victim = own.path + "/" + name + ".mine";
        EXPECT_EQ(test::ReadFile(victim), "the author's own file\n");
        EXPECT_EQ(ModeOf(victim), 0600u);
        EXPECT_FALSE(IsLink(w.world.Folder() + "/" + name));
    }
    EXPECT_NE(w.GameText().find("SECOND HUB"), std::string::npos);
    EXPECT_NE(w.world.Read("company.dat").find("020.030.000.7 SECOND HUB"), std::string::npos);
    // The new list carries the mode of the list it replaced, not the 0600 of the file that the
    // planted temporary name led to.
    EXPECT_EQ(ModeOf(w.world.Folder() + "/company.dat"), 0644u);
}

// The scratch file is written over in place when it is the editor's own;
// a second name for another file (a hard link) makes it a new file instead.
TEST(PlantedLinks, AScratchFileWithAnotherNameIsNotWrittenOver) {
    OwnFolder own;
    CatalogueWorld w(kWorld);
    std::string victim = own.path + "/mine.dat";
    WritePath(victim, "the author's own file\n", 0600);
    std::error_code sameFileSystem;
    // A hard link cannot cross file systems. The error code then is set and the test is skipped,
    // since the case cannot be built.
    fs::create_hard_link(victim, w.world.Folder() + "/gamecode.dat", sameFileSystem);
    if (sameFileSystem) GTEST_SKIP() << "no hard link between the two folders here";
    Rewrite(w.ed);
    Rewrite(w.ed);  // the second rewrite reuses the scratch file the first made
    EXPECT_EQ(test::ReadFile(victim), "the author's own file\n");
    // The name now holds the rewritten world while the victim kept its text, so the two names no
    // longer share one file.
    EXPECT_NE(w.world.Read("gamecode.dat").find("FIRST HUB"), std::string::npos);
}


// Every file in the world folder, by name, with its bytes ("<folder>" for a
// folder, "-> target" for a link).
std::map<std::string, std::string> FolderBytes(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Links are sorted out first because is_directory follows them. Noting the target rather
        // than the bytes also reveals a link that was replaced by an equal copy.
        if (entry.is_symlink()) files[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory()) files[name] = "<folder>";
        else files[name] = test::ReadFile(entry.path().string());
    }
    return files;
}

// In each case a write to gametext.dat would land in a file the editor also uses for something
// else. The reason must appear on the first screen, in the exception from both writing calls and
// in the bar after a try through the screens, with both folders the same throughout.
TEST(WorldFileClash, AGameTextThatIsOrLeadsToAFileTheEditorWritesIsNeverWritten) {
    struct Case {
        const char* what;
        // Rearranges a fresh world folder into the clash; the second folder is used by the case
        // whose target lies outside the world.
        std::function<void(const std::string& folder, const std::string& own)> make;
        std::string reason;
    };
    const Case cases[] = {
        {"a link to the scratch file",
         [](const std::string& folder, const std::string&) {
             fs::rename(folder + "/gametext.dat", folder + "/gamecode.dat");
             fs::create_symlink("gamecode.dat", folder + "/gametext.dat");
         },
         "gametext.dat leads to gamecode.dat"},
        {"the scratch file under a second name",
         [](const std::string& folder, const std::string&) {
             // Two names for one file leave no link to follow, so the clash shows only in the
             // files' identity. That is why the reason says "is" and not "leads to".
             fs::create_hard_link(folder + "/gametext.dat", folder + "/gamecode.dat");
         },
         "gametext.dat is gamecode.dat"},
        {"a link to the company list",
         [](const std::string& folder, const std::string&) {
             fs::rename(folder + "/gametext.dat", folder + "/company.dat");
             fs::create_symlink("company.dat", folder + "/gametext.dat");
         },
         "gametext.dat leads to company.dat"},
        {"a link to a backup",
         [](const std::string& folder, const std::string&) {
             // For backups and temporary files the reason gives the ending, not the whole name.
             fs::rename(folder + "/gametext.dat", folder + "/gametext.dat.bak");
             fs::create_symlink("gametext.dat.bak", folder + "/gametext.dat");
         },
         "gametext.dat leads to a .bak file"},
        {"a link to a temporary file elsewhere, through another link",
         [](const std::string& folder, const std::string& own) {
             // The name at the end of the chain decides: hop.dat in the middle has a harmless
             // ending, and world.tmp is not a name the editor itself uses. The rename works only
             // if both folders are on one file system.
             fs::rename(folder + "/gametext.dat", own + "/world.tmp");
             fs::create_symlink(own + "/world.tmp", own + "/hop.dat");
             fs::create_symlink(own + "/hop.dat", folder + "/gametext.dat");
         },
         "gametext.dat leads to a .tmp file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnFolder own;
        CatalogueWorld w(std::string(kWorld) + std::string(300 * 1024, ' ') + "\r\n");
        c.make(w.world.Folder(), own.path);
        // Taken after the clash is built and before the editor starts, so starting up must not
        // write either.
        const auto before = FolderBytes(w.world.Folder());
        const auto ownBefore = FolderBytes(own.path);

        w.Start();
        EXPECT_EQ(w.ed.MessageText, c.reason + " - nothing written") << "said on the first screen";
        for (const std::function<void()>& write : std::vector<std::function<void()>>{
                 [&] { Rewrite(w.ed); },
                 [&] { RecordServer(w.ed, ReadDirectoryLines(w.ed), "#020.030.000.7 second hub"); }}) {
            // A write that goes through is a non-fatal failure, so the second call is still tried.
            // An exception of another type is not caught here and fails the test.
            try {
                write();
                ADD_FAILURE() << "written";
            } catch (const RefusedWrite& refused) {
                EXPECT_EQ(std::string(refused.what()), c.reason);
                EXPECT_LE(std::string(refused.what()).size() + std::string(" - nothing written").size(), 56u);
            }
        }
        // A new module through the screens: refused in the bar, nothing written.
        w.ed.MessageText.clear();
        // The answers are queued before the dispatch that asks for them: the label, then the name,
        // each ended by CR.
        w.platform.QueueText("NEW1\rA MODULE\r");
        w.ed.ActionText = "#010.016.000.5 first hub";
        // Opens the server's module list first, since the new module is added to the server whose
        // list is open.
        Dispatch(w.ed);
        w.ed.ActionText = "ADD NEW SUB MODULE";
        Dispatch(w.ed);
        // The first screen showed this same text. It proves a refusal of this attempt only because
        // the message was emptied before the two dispatches.
        EXPECT_EQ(w.ed.MessageText, c.reason + " - nothing written");
        EXPECT_EQ(FolderBytes(w.world.Folder()), before);
        EXPECT_EQ(FolderBytes(own.path), ownBefore);
    }
}

// Unlike gametext.dat, whose link is followed, a link at company.dat gives way to a plain file
// with the new list. Its target keeps its bytes and its mode.
TEST(PlantedLinks, ACompanyListLinkIsReplacedAndWhatItLedToKeptWhole) {
    OwnFolder own;
    CatalogueWorld w(kWorld);
    const std::string victim = own.path + "/.profile";
    WritePath(victim, "the author's own file\n", 0600);
    fs::create_symlink(victim, w.world.Folder() + "/company.dat");

    RecordServer(w.ed, ReadDirectoryLines(w.ed), "#020.030.000.7 second hub");

    EXPECT_EQ(test::ReadFile(victim), "the author's own file\n");
    EXPECT_EQ(ModeOf(victim), 0600u);
    EXPECT_FALSE(IsLink(w.world.Folder() + "/company.dat"));
    EXPECT_NE(w.world.Read("company.dat").find("020.030.000.7 SECOND HUB"), std::string::npos);
    EXPECT_FALSE(fs::exists(w.world.Folder() + "/company.dat.bak")) << "a link is no list to keep";
}

TEST(WaitingCompanyList, IsPutInPlaceOnlyWhenItIsTheListThisWorldImplies) {
    const std::string head = "*created on: 12-21-2026 07:30:05: w/ brasswhirl v1\r\n";
    const std::string line = "010.016.000.5 FIRST HUB\r\n";
    struct Case {
        const char* what;
        std::string waiting;
        bool settled;
    };
    const Case cases[] = {
        {"the list a server creation left", head + line, true},
        {"another time of writing", "*created on: 01-02-1999 23:59:59: w/ brasswhirl v1\r\n" + line, true},
        {"a head text of its own", "*created on: rm -rf ~: w/ brasswhirl v1\r\n" + line, false},
        {"bytes after a byte 26", head + line + "\x1a" + "ECHO HELLO\r\n", false},
        {"a server missing", head, false},
        {"a server more", head + line + line, false},
        {"LF line ends", "*created on: 12-21-2026 07:30:05: w/ brasswhirl v1\n010.016.000.5 FIRST HUB\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CatalogueWorld w(kWorld);
        w.world.Write("company.dat", "OLD LIST\r\n");
        w.world.Write("company.dat.tmp", c.waiting);
        SettleCompanyList(w.ed);
        // An accepted list arrives byte for byte, with its own time of writing; it is not made
        // anew.
        EXPECT_EQ(w.world.Read("company.dat"), c.settled ? c.waiting : "OLD LIST\r\n");
    }
    // A link under the waiting list's name is nothing the editor left.
    OwnFolder own;
    // The bytes behind the link are those of the first accepted case, so the link alone is what
    // rules them out. There is no company.dat at the start, so its absence afterwards shows that
    // nothing was put in place.
    CatalogueWorld w(kWorld);
    WritePath(own.path + "/list", head + line, 0644);
    fs::create_symlink(own.path + "/list", w.world.Folder() + "/company.dat.tmp");
    SettleCompanyList(w.ed);
    EXPECT_FALSE(fs::exists(w.world.Folder() + "/company.dat"));
    EXPECT_EQ(test::ReadFile(own.path + "/list"), head + line);
}

// A rewrite needs each of these three names. A folder under one of them must stop it with that
// name in the reason, before gametext.dat changes, and the folder must stay.
TEST(FilesInTheWay, AFolderWhereTheEditorsFileBelongsIsNamed) {
    for (const char* name : {"gamecode.dat", "gametext.dat.bak", "gametext.dat.tmp"}) {
        SCOPED_TRACE(name);
        CatalogueWorld w(kWorld);
        fs::create_directory(w.world.Folder() + "/" + name);
        try {
            Rewrite(w.ed);
            ADD_FAILURE() << "written";
        } catch (const RefusedWrite& refused) {
            EXPECT_EQ(std::string(refused.what()), std::string(name) + " is a folder");
        }
        EXPECT_EQ(w.GameText(), kWorld);
        EXPECT_TRUE(fs::is_directory(w.world.Folder() + "/" + name));
    }
}

TEST(FilesInTheWay, ARefusedPermissionChangeLeavesNoTemporaryFile) {
    CatalogueWorld w(kWorld);
    test::FaultyFiles files;
    // Makes the first permission change fail. The check of Failed() below shows that the write
    // really came that far, so the missing temporary file means it was cleaned up.
    files.FailAt(test::FaultyFiles::kChmod, 1);
    w.platform.SetFiles(files);
    EXPECT_THROW(Rewrite(w.ed), FatalError);
    EXPECT_TRUE(files.Failed());
    EXPECT_FALSE(fs::exists(w.world.Folder() + "/gametext.dat.tmp"));
    EXPECT_EQ(w.GameText(), kWorld);
}

// Runs `body` in a child process that must end within a few seconds; a
// blocked open shows as a failure, not as a test that never ends. The
// child's exit status: 0 when body returned true.
int InChildWithin(int seconds, const std::function<bool()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        // The child works on a copy of the parent's memory, so what body changes is lost and only
        // the exit status comes back. An exception counts as false. Leaving through _exit runs no
        // destructors, so the folders the parent still uses are not cleaned up by the child.
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
        }
        ::_exit(ok ? 0 : 1);
    }
    // The steady clock is not moved by changes to the system's time, so the limit holds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    // With WNOHANG the call returns 0 while the child still runs, which makes this a poll every 10
    // ms.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        // A child past the deadline is killed and then waited for, so it is neither left running
        // nor left as a zombie.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;  // still blocked or spinning
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child ended by a signal gives 100 plus its number, 109 for signal 9, which cannot be
    // mistaken for the 0 of a success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Each kind goes wrong in its own way when treated as a plain file: opening a FIFO to read waits
// for a writer, the device never reaches an end, a socket cannot be opened by its path, and a
// folder has no bytes to read.
enum class Special { Fifo, EndlessDevice, Socket, Folder };

// Puts a special file at `path`; false when this system cannot make one.
bool MakeSpecial(Special kind, const std::string& path) {
    switch (kind) {
        case Special::Fifo: return ::mkfifo(path.c_str(), 0644) == 0;
        // Making a device node needs special rights, a link does not; the editor reaches the
        // device by following it.
        case Special::EndlessDevice: return ::symlink("/dev/zero", path.c_str()) == 0;
        case Special::Socket: {
            int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            if (fd < 0 || path.size() >= sizeof addr.sun_path) return false;
            // The address starts as all zeros and the path is shorter than the array, so the copy
            // stays terminated.
            std::copy(path.begin(), path.end(), addr.sun_path);
            // bind creates the entry in the folder, and it remains after the descriptor is closed.
            bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            ::close(fd);
            return made;
        }
        case Special::Folder: return ::mkdir(path.c_str(), 0755) == 0;
    }
    return false;
}

struct SpecialCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    Special kind;
    const char* file;     // where in the world folder
    const char* message;  // what the editor stops with
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the
// struct's raw bytes.
void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }

class SpecialFiles : public testing::TestWithParam<SpecialCase> {};

// The editor starts on the world and stops at once with the message and the
// file's name, whatever kind of file sits where it reads.
TEST_P(SpecialFiles, StopTheEditorWithTheFileNamed) {
    const SpecialCase& c = GetParam();
    CatalogueWorld w(kWorld);
    // The name must be free first: making a FIFO, socket, link or folder fails where a file
    // already exists.
    fs::remove(w.world.Folder() + "/" + c.file);
    ASSERT_TRUE(MakeSpecial(c.kind, w.world.Folder() + "/" + c.file));
    int result = InChildWithin(10, [&] {
        try {
            w.Start();
        } catch (const FatalError& e) {
            return std::string(e.what()) == c.message && e.detail == c.file;
        }
        // Reached when the start returns normally, meaning the editor took the file; the child
        // then exits with 1.
        return false;
    });
    EXPECT_EQ(result, 0) << "-1: the editor was still blocked or spinning after 10 s";
}

// Fonts and pictures are covered as well as the world's text, since the start reads them all. A
// folder is reported as a file not found, the other kinds as not being regular files.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialFiles,
    testing::Values(SpecialCase{"FifoGameText", Special::Fifo, "gametext.dat", kNotRegularFile},
                    SpecialCase{"EndlessDeviceGameText", Special::EndlessDevice, "gametext.dat", kNotRegularFile},
                    SpecialCase{"SocketGameText", Special::Socket, "gametext.dat", kNotRegularFile},
                    SpecialCase{"FifoFont", Special::Fifo, "system1.fnt", kNotRegularFile},
                    SpecialCase{"FifoPicture", Special::Fifo, "EXIT.img", kNotRegularFile},
                    SpecialCase{"EndlessDevicePicture", Special::EndlessDevice, "window.img", kNotRegularFile},
                    SpecialCase{"FolderGameText", Special::Folder, "gametext.dat", kFileNotFound}),
    [](const testing::TestParamInfo<SpecialCase>& param) { return std::string(param.param.name); });

// The append of a server block opens the file for reading and writing: a
// FIFO there is refused as well, and nothing waits for a reader.
TEST(SpecialFiles, AppendToAFifoIsRefused) {
    CatalogueWorld w;
    fs::remove(w.world.Folder() + "/gametext.dat");
    ASSERT_TRUE(MakeSpecial(Special::Fifo, w.world.Folder() + "/gametext.dat"));
    // A blocking open to read would wait here for a writer that never comes, so the child's
    // deadline turns that into -1. Success needs both the message and the file's name to match.
    int result = InChildWithin(10, [&] {
        try {
            RecordServer(w.ed, ReadDirectoryLines(w.ed), "#020.030.000.7 second hub");
        } catch (const FatalError& e) {
            return std::string(e.what()) == kNotRegularFile && e.detail == "gametext.dat";
        }
        return false;
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace bw
