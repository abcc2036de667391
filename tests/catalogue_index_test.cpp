// What the catalogue keeps of the game text file between screens stands only
// for the file as it was read: a file changed behind the editor's back shows
// as it is now on the next screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include "app/EventLoop.h"
#include "catalogue/GameTextIndex.h"
#include "catalogue/ServerScreen.h"
#include "editor/ModuleEditor.h"
#include "support/World.h"

namespace bw {
namespace {

const char* kWorld =
    "\r\n#010.016.000.5 FIRST HUB\r\nAB12**** LOGIN\r\n(GO):AB13\r\n****END\r\n#CLOSE#\r\n"
    "\r\n#020.016.000.6 SECOND HUB\r\nCD34**** VAULT\r\nOLD TEXT\r\n****END\r\n#CLOSE#\r\n";

// Overwrites bytes in place: the same file, the same size.
void Overwrite(const std::string& from, const std::string& to) {
    ASSERT_EQ(from.size(), to.size());
    std::fstream file("gametext.dat", std::ios::in | std::ios::out | std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), {});
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    file.seekp(static_cast<std::streamoff>(at));
    file << to;
}

// Long enough that the index made afterwards trusts the file's stamp.
void LetTheFileSettle() {
    std::this_thread::sleep_for(std::chrono::nanoseconds(GameTextIndex::kRacyNs) + std::chrono::milliseconds(50));
}

TEST(GameTextIndex, KeptWhileTheFileStaysAsItWas) {
    test::HeadlessWorld w(kWorld);
    LetTheFileSettle();
    w.Start();
    const GameTextIndex* first = CurrentGameTextIndex(w.ed);
    ASSERT_NE(first, nullptr);
    ShowServerScreen(w.ed, kDirectoryScreen);
    EXPECT_EQ(CurrentGameTextIndex(w.ed), first);
    EXPECT_EQ(w.ed.ServerEntries(2), "#020.016.000.6 SECOND HUB");
}

TEST(GameTextIndex, AChangeBehindTheEditorsBackShowsOnTheNextScreen) {
    test::HeadlessWorld w(kWorld);
    LetTheFileSettle();
    w.Start();
    w.ed.ActionText = w.ed.ServerEntries(2);
    ShowServerScreen(w.ed, kModuleListScreen);
    ASSERT_EQ(w.ed.ModuleEntries(1), "CD34**** VAULT");

    // Another program saves the file in place, keeping its size.
    Overwrite("SECOND HUB", "SECOND HUT");
    Overwrite("CD34**** VAULT", "CD34**** VAULU");
    Overwrite("OLD TEXT", "NEW TEXT");
    ShowServerScreen(w.ed, kDirectoryScreen);
    EXPECT_EQ(w.ed.ServerEntries(2), "#020.016.000.6 SECOND HUT");
    w.ed.ActionText = w.ed.ServerEntries(2);
    ShowServerScreen(w.ed, kModuleListScreen);
    EXPECT_EQ(w.ed.ModuleEntries(1), "CD34**** VAULU");
    ShowModuleEditor(w.ed, "CD34", kLoadLines);
    EXPECT_EQ(w.ed.ModuleLines.RowText(1), "NEW TEXT");

    // Another program replaces it with a new file of its own.
    LetTheFileSettle();
    ShowServerScreen(w.ed, kDirectoryScreen);
    w.world.Write("gametext.new", "\r\n#030.016.000.7 THIRD HUB\r\nEF56**** DOOR\r\n****END\r\n#CLOSE#\r\n");
    ASSERT_EQ(std::rename("gametext.new", "gametext.dat"), 0);
    ShowServerScreen(w.ed, kDirectoryScreen);
    EXPECT_EQ(w.ed.ServerEntries(1), "#030.016.000.7 THIRD HUB");
    // Entries after the last line found keep what they held, as always.
    EXPECT_EQ(w.ed.ServerEntries(2), "#020.016.000.6 SECOND HUT");
    w.ed.ActionText = w.ed.ServerEntries(1);
    ShowServerScreen(w.ed, kModuleListScreen);
    EXPECT_EQ(w.ed.ModuleEntries(1), "EF56**** DOOR");
    EXPECT_EQ(w.ed.ModuleEntries(2), "");
}

TEST(GameTextIndex, TheLabelCheckSeesALabelAddedMeanwhile) {
    test::HeadlessWorld w(kWorld);
    LetTheFileSettle();
    w.Start();
    w.ed.ActionText = w.ed.ServerEntries(1);
    ShowServerScreen(w.ed, kModuleListScreen);
    // Another program renames module CD34 to ZZ99; the new label is then taken.
    Overwrite("CD34****", "zz99****");
    w.platform.QueueText("ZZ99\rCD34\rDESC\r");
    w.ed.ActionText = "ADD NEW SUB MODULE";
    Dispatch(w.ed);
    EXPECT_NE(w.GameText().find("CD34**** DESC"), std::string::npos);
    EXPECT_EQ(w.GameText().find("ZZ99**** DESC"), std::string::npos);
}

// The system's files as a file system with whole-second times shows them,
// with a clock that can be set: every file's times read as one fixed
// second, so another program's save that keeps the inode and the size
// keeps the whole stamp. `afterOpen` runs once, right after the game text
// file is next opened for reading: another program's save landing there.
class CoarseFiles : public FileServices {
public:
    static constexpr int64_t kFileSecondNs = 1'000'000'000'000;
    int64_t clockNs = kFileSecondNs + 500'000'000;  // within that second
    std::function<void()> afterOpen;

    std::unique_ptr<RawFile> Open(const std::string& path, OpenMode mode) override {
        auto file = std::make_unique<CoarseFile>(real_.Open(path, mode));
        if (mode == OpenMode::Read && path == "gametext.dat" && afterOpen) {
            auto landing = std::move(afterOpen);
            afterOpen = nullptr;
            landing();
        }
        return file;
    }
    bool Exists(const std::string& path) override { return real_.Exists(path); }
    void Rename(const std::string& from, const std::string& to) override { real_.Rename(from, to); }
    void Remove(const std::string& path) override { real_.Remove(path); }
    void SyncFolderOf(const std::string& path) override { real_.SyncFolderOf(path); }
    std::string ReplaceTarget(const std::string& path) override { return real_.ReplaceTarget(path); }
    FileStamp Stamp(const std::string& path) override { return Coarse(real_.Stamp(path)); }
    int64_t FileClockNs() override { return clockNs; }
    void KeepBackup(const std::string& path, const std::string& backup) override {
        real_.KeepBackup(path, backup);
    }

private:
    static FileStamp Coarse(FileStamp stamp) {
        if (stamp.known) stamp.modifiedNs = stamp.changedNs = kFileSecondNs;
        return stamp;
    }
    struct CoarseFile : RawFile {
        explicit CoarseFile(std::unique_ptr<RawFile> file) : real(std::move(file)) {}
        size_t Read(uint8_t* buffer, size_t n) override { return real->Read(buffer, n); }
        void Write(const uint8_t* data, size_t n) override { real->Write(data, n); }
        void Flush() override { real->Flush(); }
        void Sync() override { real->Sync(); }
        void Close() override { real->Close(); }
        int64_t Size() override { return real->Size(); }
        void Seek(int64_t position) override { real->Seek(position); }
        void Truncate(int64_t size) override { real->Truncate(size); }
        void TakePermissionsOf(const std::string& from) override { real->TakePermissionsOf(from); }
        FileStamp Stamp() override { return Coarse(real->Stamp()); }
        std::unique_ptr<RawFile> real;
    };
    FileServices& real_ = SystemFiles();
};

// The same world with one byte moved from the first block to the second:
// the same size, and the second server's line one byte earlier.
const char* kWorldShifted =
    "\r\n#010.016.000.5 FIRST HUB\r\nAB12**** LOGIN\r\n(GO):AB1\r\n****END\r\n#CLOSE#\r\n"
    "\r\n#020.016.000.6 SECOND HUB\r\nCD34**** VAULT\r\nNEW TEXTS\r\n****END\r\n#CLOSE#\r\n";

struct CoarseWorld {
    CoarseWorld() {
        w.platform.SetFiles(files);
        w.Start();
        w.ed.ActionText = w.ed.ServerEntries(2);
        ShowServerScreen(w.ed, kModuleListScreen);
    }
    // Rewrites the file in place: the same inode and size, so on this file
    // system the same stamp.
    void RewriteInPlace(const std::string& bytes) {
        std::fstream file("gametext.dat", std::ios::in | std::ios::out | std::ios::binary);
        file << bytes;
    }
    test::HeadlessWorld w{kWorld};
    CoarseFiles files;
};

TEST(GameTextIndex, WholeSecondTimesKeepTheIndexOnlyOnceTheFileIsStill) {
    // Another program saves within the second the index was made in.
    CoarseWorld c;
    c.RewriteInPlace(std::string(kWorld).replace(std::string(kWorld).find("SECOND HUB"), 10, "SECOND HUT"));
    ShowServerScreen(c.w.ed, kDirectoryScreen);
    EXPECT_EQ(c.w.ed.ServerEntries(2), "#020.016.000.6 SECOND HUT");

    // Seconds later, the stamp unchanged: the index is kept.
    c.files.clockNs = CoarseFiles::kFileSecondNs + 10'000'000'000;
    const GameTextIndex* kept = CurrentGameTextIndex(c.w.ed);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(CurrentGameTextIndex(c.w.ed), kept);
}

TEST(GameTextIndex, AnOffsetIsUsedOnlyWhereTheRecordedLineStands) {
    // The stamp says nothing changed; the bytes moved all the same.
    CoarseWorld c;
    c.files.clockNs = CoarseFiles::kFileSecondNs + 10'000'000'000;
    ASSERT_NE(CurrentGameTextIndex(c.w.ed), nullptr);
    c.RewriteInPlace(kWorldShifted);
    ShowServerScreen(c.w.ed, kModuleListScreen);
    EXPECT_EQ(c.w.ed.ModuleEntries(1), "CD34**** VAULT");
    ShowModuleEditor(c.w.ed, "CD34", kLoadLines);
    EXPECT_EQ(c.w.ed.ModuleLines.RowText(1), "NEW TEXTS");
    // Saved, the module keeps the lines it showed.
    c.w.ed.ActionText = "SAVE";
    Dispatch(c.w.ed);
    EXPECT_NE(c.w.GameText().find("CD34**** VAULT\r\nNEW TEXTS\r\n****END"), std::string::npos);
}

TEST(GameTextIndex, ASaveLandingAsTheModuleIsOpenedIsNotReadWithItsOffsets) {
    // Another program replaces the file just after the editor opened it to
    // read: what is read is the file opened, with that file's offsets.
    CoarseWorld c;
    c.files.clockNs = CoarseFiles::kFileSecondNs + 10'000'000'000;
    ASSERT_NE(CurrentGameTextIndex(c.w.ed), nullptr);
    c.files.afterOpen = [&] {
        c.w.world.Write("gametext.new", std::string("\r\n#000.001.000.1 A NEW HUB AHEAD OF THE REST\r\n#CLOSE#\r\n") +
                                            kWorld);
        ASSERT_EQ(std::rename("gametext.new", "gametext.dat"), 0);
    };
    ShowModuleEditor(c.w.ed, "CD34", kLoadLines);
    EXPECT_FALSE(c.files.afterOpen);
    EXPECT_EQ(c.w.ed.ModuleLines.RowText(1), "OLD TEXT");
}

}  // namespace
}  // namespace bw
