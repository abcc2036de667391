// What the catalogue keeps of the game text file between screens stands only
// for the file as it was read: a file changed behind the editor's back shows
// as it is now on the next screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>

#include "app/EventLoop.h"
#include "catalogue/GameTextIndex.h"
#include "catalogue/Labels.h"
#include "catalogue/LinkTargets.h"
#include "catalogue/ServerScreen.h"
#include "editor/ModuleEditor.h"
#include "platform/Keyboard.h"
#include "support/PassThroughFiles.h"
#include "support/World.h"

namespace bw {
namespace {

// Another program's save: its new file put over the old in one step
// (std::rename does not replace a file on Windows).
bool ReplaceAsAnotherProgramWould(const char* from, const char* to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return !error;
}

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
    ASSERT_TRUE(ReplaceAsAnotherProgramWould("gametext.new", "gametext.dat"));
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
class CoarseFiles : public test::PassThroughFiles {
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
    FileStamp Stamp(const std::string& path) override { return Coarse(real_.Stamp(path)); }
    int64_t FileClockNs() override { return clockNs; }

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
        ASSERT_TRUE(ReplaceAsAnotherProgramWould("gametext.new", "gametext.dat"));
    };
    ShowModuleEditor(c.w.ed, "CD34", kLoadLines);
    EXPECT_FALSE(c.files.afterOpen);
    EXPECT_EQ(c.w.ed.ModuleLines.RowText(1), "OLD TEXT");
}

// A world with more headers than the index's table holds: the label check
// still tells taken from free, the first header left out and the last one
// included, and the "check" box is drawn once, as in a smaller world.
TEST(GameTextIndex, PastTheLabelTableTheCheckAnswersAndDrawsOnce) {
    static const char places[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    auto label = [](size_t n) {
        return std::string{places[n / 46656 % 36], places[n / 1296 % 36], places[n / 36 % 36], places[n % 36]};
    };
    const size_t headers = GameTextIndex::kMaxLabels + 40;
    std::string world = "\r\n#010.016.000.5 FIRST HUB\r\n";
    for (size_t n = 0; n < headers; ++n) world += label(n) + "**** M\r\n****END\r\n";
    world += "#CLOSE#\r\n";
    test::HeadlessWorld w(world);
    ASSERT_NE(CurrentGameTextIndex(w.ed), nullptr);
    ASSERT_FALSE(CurrentGameTextIndex(w.ed)->labelsComplete);
    struct Case {
        std::string label;
        LabelVerdict verdict;
        int boxes;  // how often the "check" box is drawn
    };
    const Case cases[] = {
        {label(0), LabelVerdict::InUse, 0},  // the first header: none passed before it
        {label(1), LabelVerdict::InUse, 1},
        {label(GameTextIndex::kMaxLabels - 1), LabelVerdict::InUse, 1},
        {label(GameTextIndex::kMaxLabels), LabelVerdict::InUse, 1},  // the first one left out
        {label(headers - 1), LabelVerdict::InUse, 1},
        {"zzzz", LabelVerdict::Usable, 1},
        {"@FRE", LabelVerdict::Usable, 1},
    };
    for (const Case& c : cases) {
        int boxes = 0;
        EXPECT_EQ(JudgeLabel(w.ed, c.label, "", [&] { ++boxes; }), c.verdict) << c.label;
        EXPECT_EQ(boxes, c.boxes) << c.label;
    }
    // A link names a module past the table as surely as one within it.
    for (const Case& c : cases) EXPECT_EQ(WorldHasLabel(w.ed, c.label), c.verdict == LabelVerdict::InUse) << c.label;
    // Written in lower case by hand, a label past the table is still taken.
    Overwrite(label(headers - 2) + "****", "q0zz****");
    int boxes = 0;
    EXPECT_EQ(JudgeLabel(w.ed, "Q0ZZ", "", [&] { ++boxes; }), LabelVerdict::InUse);
    EXPECT_EQ(boxes, 1);
}

// The system's files, counting how often the game text file is opened for
// reading, with a file clock that can be set (0: the real one).
class CountingFiles : public test::PassThroughFiles {
public:
    int reads = 0;
    int64_t clockNs = 0;

    std::unique_ptr<RawFile> Open(const std::string& path, OpenMode mode) override {
        if (mode == OpenMode::Read && path == "gametext.dat") ++reads;
        return real_.Open(path, mode);
    }
    int64_t FileClockNs() override { return clockNs ? clockNs : real_.FileClockNs(); }
};

int64_t LastChangeNs() {
    FileStamp stamp = SystemFiles().Stamp("gametext.dat");
    return std::max(stamp.modifiedNs, stamp.changedNs);
}

// An index made close to the file's last change is made again while the
// file may still change within the same tick; once the file has been still
// long enough, the next look at an unchanged stamp keeps it from then on.
TEST(GameTextIndex, AnIndexMadeCloseToAChangeIsTrustedOnceTheFileHasBeenStill) {
    test::HeadlessWorld w(kWorld);
    CountingFiles files;
    w.platform.SetFiles(files);
    files.clockNs = LastChangeNs() + 10'000'000;
    ASSERT_NE(CurrentGameTextIndex(w.ed), nullptr);
    ASSERT_NE(CurrentGameTextIndex(w.ed), nullptr);
    EXPECT_EQ(files.reads, 2);
    files.clockNs = LastChangeNs() + GameTextIndex::kRacyNs + 10'000'000;
    for (int i = 0; i < 3; ++i) ASSERT_NE(CurrentGameTextIndex(w.ed), nullptr);
    EXPECT_EQ(files.reads, 2);
    // A change after that shows in the stamp, as ever.
    LetTheFileSettle();
    Overwrite("SECOND HUB", "SECOND HUT");
    files.clockNs = 0;
    ShowServerScreen(w.ed, kDirectoryScreen);
    EXPECT_EQ(w.ed.ServerEntries(2), "#020.016.000.6 SECOND HUT");
}

// After the editor's own write the index is the one that write made: the
// screens after it, and the label check of the next new module, read no
// file to find their lines, and show what the write put there.
TEST(GameTextIndex, TheEditorsOwnWriteLeavesTheIndexItImplies) {
    test::HeadlessWorld w(kWorld);
    CountingFiles files;
    w.platform.SetFiles(files);
    w.Start();
    w.ed.ActionText = w.ed.ServerEntries(2);
    ShowServerScreen(w.ed, kModuleListScreen);
    // Long after the world was made, as an author's clicks come.
    files.clockNs = LastChangeNs() + GameTextIndex::kRacyNs + 10'000'000;
    w.platform.QueueText("EF56\rNEW ONE\r");
    w.ed.ActionText = "ADD NEW SUB MODULE";
    const int before = files.reads;
    Dispatch(w.ed);
    // The label check and the change pass read the file; the module list
    // after the write reads only the server's block.
    EXPECT_EQ(files.reads, before + 2);
    EXPECT_EQ(w.ed.ModuleEntries(2), "EF56**** NEW ONE");
    const GameTextIndex* index = CurrentGameTextIndex(w.ed);
    ASSERT_NE(index, nullptr);
    EXPECT_TRUE(index->written);
    EXPECT_EQ(files.reads, before + 2);
    // Its label is taken at once for the next one, made as long after the
    // write as the next click comes (a write that soon after the last one
    // has the bytes compared before its rename, however fast the machine).
    files.clockNs = LastChangeNs() + GameTextIndex::kRacyNs + 10'000'000;
    w.platform.QueueText("EF56\rEF57\rNEXT\r");
    w.ed.ActionText = "ADD NEW SUB MODULE";
    Dispatch(w.ed);
    EXPECT_EQ(w.ed.ModuleEntries(3), "EF57**** NEXT");
    EXPECT_EQ(files.reads, before + 4);
}

// Where the file's clock ticks by whole seconds, what the editor wrote is
// no proof that nothing changed since: another program's save of the same
// size within that second shows on the next screen.
TEST(GameTextIndex, WholeSecondTimesReadTheFileAgainAfterTheEditorsOwnWrite) {
    CoarseWorld c;
    c.w.ed.ActionText = c.w.ed.ServerEntries(1);
    ShowServerScreen(c.w.ed, kModuleListScreen);
    c.w.platform.QueueText("EF56\rNEW ONE\r");
    c.w.ed.ActionText = "ADD NEW SUB MODULE";
    Dispatch(c.w.ed);
    std::string now = c.w.GameText();
    now.replace(now.find("SECOND HUB"), 10, "SECOND HUT");
    c.RewriteInPlace(now);
    ShowServerScreen(c.w.ed, kDirectoryScreen);
    EXPECT_EQ(c.w.ed.ServerEntries(2), "#020.016.000.6 SECOND HUT");
}

// The undo hands back the index of the version it put back, as the
// editor's own write does: it stands no longer than such a write's would.
void PressUndo(test::HeadlessWorld& w) {
    w.platform.QueueKey(CtrlKeyBytes('Z', false));
    w.Run();
    ASSERT_EQ(w.ed.MessageText, "undone: NEW MODULE");
}

// Where the file's clock ticks by whole seconds, another program's save of
// the same size within the second the undo ran in shows on the next
// screen.
TEST(GameTextIndex, WholeSecondTimesReadTheFileAgainAfterAnUndo) {
    CoarseWorld c;
    // The index before the write stands (made long after the world), so
    // the undo has one to hand back; the undo runs within the second the
    // file's times show.
    c.files.clockNs = CoarseFiles::kFileSecondNs + 10'000'000'000;
    ASSERT_NE(CurrentGameTextIndex(c.w.ed), nullptr);
    ASSERT_NE(CurrentGameTextIndex(c.w.ed), nullptr);
    c.w.platform.QueueText("EF56\rNEW ONE\r");
    c.w.ed.ActionText = "ADD NEW SUB MODULE";
    Dispatch(c.w.ed);
    c.files.clockNs = CoarseFiles::kFileSecondNs + 500'000'000;
    PressUndo(c.w);
    ASSERT_EQ(c.w.GameText(), kWorld);
    c.RewriteInPlace(std::string(kWorld).replace(std::string(kWorld).find("SECOND HUB"), 10, "SECOND HUT"));
    ShowServerScreen(c.w.ed, kDirectoryScreen);
    EXPECT_EQ(c.w.ed.ServerEntries(2), "#020.016.000.6 SECOND HUT");
}

// The system's files, with a clock that reads as an author's next click
// comes, and another program's save landing once right after a given
// rename.
class LandingFiles : public test::PassThroughFiles {
public:
    std::string after;  // the rename's new name
    std::function<void()> landing;
    void Rename(const std::string& from, const std::string& to) override {
        real_.Rename(from, to);
        if (to == after && landing) std::exchange(landing, nullptr)();
    }
    int64_t FileClockNs() override { return real_.FileClockNs() + GameTextIndex::kRacyNs + 10'000'000; }
};

// Another program's save landing as the undo's last rename is done (the
// version the undo put back replaced before its index is handed over), or
// right after the undo: the next screen shows that save, not the index of
// the version the undo put back.
TEST(GameTextIndex, AnotherProgramsSaveAsAnUndoEndsShowsOnTheNextScreen) {
    const char* kThird = "\r\n#030.016.000.7 THIRD HUB\r\nEF56**** DOOR\r\n****END\r\n#CLOSE#\r\n";
    for (const char* after : {"gametext.dat.bak", ""}) {
        SCOPED_TRACE(*after ? "during the undo" : "after it");
        test::HeadlessWorld w(kWorld);
        LandingFiles files;
        w.platform.SetFiles(files);
        w.Start();
        w.ed.ActionText = w.ed.ServerEntries(2);
        ShowServerScreen(w.ed, kModuleListScreen);
        w.platform.QueueText("EF57\rNEW ONE\r");
        w.ed.ActionText = "ADD NEW SUB MODULE";
        Dispatch(w.ed);
        auto land = [&] {
            w.world.Write("gametext.new", kThird);
            ASSERT_TRUE(ReplaceAsAnotherProgramWould("gametext.new", "gametext.dat"));
        };
        // From the directory: a module list would check its block's line
        // at the recorded offset and find the index out of date by itself.
        ShowServerScreen(w.ed, kDirectoryScreen);
        files.after = after;
        if (*after) files.landing = land;
        w.platform.QueueKey(CtrlKeyBytes('Z', false));
        w.Run();
        EXPECT_EQ(w.ed.MessageText, "undone: NEW MODULE");
        if (!*after) land();
        ASSERT_EQ(w.GameText(), kThird);
        ShowServerScreen(w.ed, kDirectoryScreen);
        EXPECT_EQ(w.ed.ServerEntries(1), "#030.016.000.7 THIRD HUB");
        w.ed.ActionText = w.ed.ServerEntries(1);
        ShowServerScreen(w.ed, kModuleListScreen);
        EXPECT_EQ(w.ed.ModuleEntries(1), "EF56**** DOOR");
    }
}

}  // namespace
}  // namespace bw
