// The last write's undo and redo: Ctrl+Z and Ctrl+Y on the directory and
// the module list, for every kind of write, through the real event loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "catalogue/Deletion.h"
#include "catalogue/GameTextIndex.h"
#include "catalogue/Replace.h"
#include "platform/Fatal.h"
#include "platform/Keyboard.h"
#include "support/PassThroughFiles.h"
#include "support/World.h"

namespace bw {
namespace {

using test::HeadlessWorld;

const char* kWorld =
    "\r\n"
    "#010.016.000.5 FIRST HUB\r\n"
    "AB12**** LOGIN\r\n"
    "(GO):AB13\r\n"
    "****END\r\n"
    "#CLOSE#\r\n"
    "\r\n"
    "#100.050.000.7 OTHER HUB\r\n"
    "XY01**** ELSEWHERE\r\n"
    "****END\r\n"
    "#CLOSE#\r\n";
const char* kCompany = "*created on: 01-01-2026 00:00:00: w/ brasswhirl v1\r\nOLD LIST\r\n";

const std::string kUndo = CtrlKeyBytes('Z', false);
const std::string kRedo = CtrlKeyBytes('Y', false);
const std::string kRedoShifted = CtrlKeyBytes('Z', true);

void Press(HeadlessWorld& w, const std::string& key) {
    w.platform.QueueKey(key);
    w.Run();
}

void OpenFirstModule(HeadlessWorld& w) {
    w.ClickLabel(w.ed.ServerEntries(1));
    w.ClickLabel(w.ed.ModuleEntries(1));
}

struct Write {
    const char* name;     // as the message bar names it
    const char* screen;   // a label of the screen the write ends on
    std::function<void(HeadlessWorld&)> run;
};

const Write kWrites[] = {
    {"NEW SERVER", "ADD NEW SERVER",
     [](HeadlessWorld& w) {
         w.ClickLabel("ADD NEW SERVER");
         w.platform.QueueClick(120, 80);
         w.platform.QueueText("Northbank\r");
         w.Run();
     }},
    {"NEW MODULE", "ADD NEW SUB MODULE",
     [](HeadlessWorld& w) {
         w.ClickLabel(w.ed.ServerEntries(1));
         w.ClickLabel("ADD NEW SUB MODULE", "NEW1\rA NEW MODULE\r");
     }},
    {"EDIT", "ADD NEW SUB MODULE",
     [](HeadlessWorld& w) {
         OpenFirstModule(w);
         w.ClickLabel("EDIT", "QR77\rNEW NAME\r");
     }},
    {"SAVE", "ADD NEW SUB MODULE",
     [](HeadlessWorld& w) {
         OpenFirstModule(w);
         w.ed.ModuleLines.SetLine(1, "A CHANGED LINE");
         w.ClickLabel("SAVE");
         w.ClickLabel(w.ed.CurrentServer);  // the server bar: back to the module list
     }},
    // Deletions as an action would run them, on the screen they start from.
    {"DEL", "ADD NEW SUB MODULE",
     [](HeadlessWorld& w) {
         w.ClickLabel(w.ed.ServerEntries(1));
         ++w.ed.ClickNumber;
         w.ed.ActionText = "DEL";
         ASSERT_TRUE(DeleteModule(w.ed, w.ed.CurrentServer, 1, "AB12**** LOGIN"));
     }},
    {"DEL", "ADD NEW SERVER",
     [](HeadlessWorld& w) {
         ++w.ed.ClickNumber;
         w.ed.ActionText = "DEL";
         ASSERT_TRUE(DeleteServer(w.ed, w.ed.ServerEntries(1)));
     }},
};

class LastWriteUndo : public testing::TestWithParam<Write> {};

TEST_P(LastWriteUndo, TakesTheWriteBackAndDoesItAgain) {
    const Write& write = GetParam();
    HeadlessWorld w(kWorld);
    w.world.Write("company.dat", kCompany);
    w.Start();
    write.run(w);
    const std::string after = w.GameText(), afterCompany = w.world.Read("company.dat");
    ASSERT_NE(after, kWorld);
    ASSERT_NE(w.Find(write.screen), 0);

    Press(w, kUndo);
    EXPECT_EQ(w.GameText(), kWorld);
    EXPECT_EQ(w.world.Read("company.dat"), kCompany);
    EXPECT_EQ(w.ed.MessageText, std::string("undone: ") + write.name);
    // The backup holds the version undone: one step back either way.
    EXPECT_EQ(w.world.Read("gametext.dat.bak"), after);
    Press(w, kUndo);
    EXPECT_EQ(w.ed.MessageText, "nothing to undo");

    for (const std::string& redo : {kRedo, kRedoShifted}) {
        Press(w, redo);
        EXPECT_EQ(w.GameText(), after);
        EXPECT_EQ(w.world.Read("company.dat"), afterCompany);
        EXPECT_EQ(w.ed.MessageText, std::string("redone: ") + write.name);
        Press(w, redo);
        EXPECT_EQ(w.ed.MessageText, "nothing to redo");
        Press(w, kUndo);
        EXPECT_EQ(w.GameText(), kWorld);
    }
}

// The backup holds the only copy of what the write replaced: changed by
// another program, or the file taken away, nothing can be taken back.
// (A change to the file itself is the table of
// editor_outside_change_test.cpp: kept, or refused once.)
TEST_P(LastWriteUndo, RefusedWhenAnotherProgramChangedTheBackupOrTookTheFile) {
    const Write& write = GetParam();
    for (const char* file : {"gametext.dat.bak", "gametext.dat"}) {
        SCOPED_TRACE(file);
        HeadlessWorld w(kWorld);
        w.world.Write("company.dat", kCompany);
        w.Start();
        write.run(w);
        const std::string after = w.GameText();
        const bool backup = std::string(file) == "gametext.dat.bak";
        if (backup) w.world.Write(file, "SOMETHING ELSE\r\n");
        else std::filesystem::remove(w.world.Folder() + "/" + file);
        Press(w, kUndo);
        EXPECT_EQ(w.ed.MessageText, std::string(file) + " changed since: nothing undone");
        if (backup) {
            EXPECT_EQ(w.world.Read(file), "SOMETHING ELSE\r\n");
            EXPECT_EQ(w.GameText(), after);
        } else {
            EXPECT_FALSE(w.world.Exists(file));
        }
    }
}

// The system's files, counting how often the game text file is opened for
// reading, with a clock that reads as an author's next click comes: long
// enough after the last change for an index made of it to stand.
class CountingFiles : public test::PassThroughFiles {
public:
    int reads = 0;
    std::unique_ptr<RawFile> Open(const std::string& path, OpenMode mode) override {
        if (mode == OpenMode::Read && path == "gametext.dat") ++reads;
        return real_.Open(path, mode);
    }
    int64_t FileClockNs() override { return real_.FileClockNs() + GameTextIndex::kRacyNs + 10'000'000; }
};

void ExpectSameIndex(const GameTextIndex& got, const GameTextIndex& want) {
    ASSERT_EQ(got.directory.size(), want.directory.size());
    for (size_t i = 0; i < want.directory.size(); ++i) {
        EXPECT_EQ(got.directory[i].first50, want.directory[i].first50);
        EXPECT_EQ(got.directory[i].start, want.directory[i].start);
        EXPECT_EQ(got.directory[i].next, want.directory[i].next);
    }
    EXPECT_EQ(got.directoryLines, want.directoryLines);
    EXPECT_EQ(got.upperLabels, want.upperLabels);
    EXPECT_EQ(got.labelsComplete, want.labelsComplete);
    EXPECT_EQ(got.unlistedFrom, want.unlistedFrom);
    EXPECT_EQ(got.firstUpperLabel, want.firstUpperLabel);
    EXPECT_EQ(got.stamp, want.stamp);
}

// A swap leaves the index of the version it put back, as a write leaves
// the index of what it wrote: the screen it draws and the next one read no
// index from the file, and the index is the one a reading of the file now
// gives (not the version sent aside, not offsets of another version).
TEST_P(LastWriteUndo, TheScreensAfterASwapReadNoIndexAndShowWhatItPutBack) {
    const Write& write = GetParam();
    HeadlessWorld w(kWorld);
    w.world.Write("company.dat", kCompany);
    CountingFiles files;
    w.platform.SetFiles(files);
    w.Start();
    write.run(w);
    // The screen after the write, as the author sees it.
    ASSERT_NE(CurrentGameTextIndex(w.ed), nullptr);
    for (const std::string& key : {kUndo, kRedo, kUndo, kRedo}) {
        SCOPED_TRACE(key == kUndo ? "undo" : "redo");
        const int before = files.reads;
        Press(w, key);
        ASSERT_EQ(w.ed.MessageText.rfind(key == kUndo ? "undone" : "redone", 0), 0u) << w.ed.MessageText;
        const std::shared_ptr<GameTextIndex> handed = w.ed.GameTextLayout;
        ASSERT_NE(handed, nullptr);
        EXPECT_TRUE(handed->written);
        EXPECT_EQ(CurrentGameTextIndex(w.ed), handed.get());
        // The swap reads the file once, for its checksum; the module list
        // it draws reads the server's block; no whole-file walk.
        EXPECT_LE(files.reads, before + 2);
        w.ed.GameTextLayout.reset();
        const GameTextIndex* fresh = CurrentGameTextIndex(w.ed);
        ASSERT_NE(fresh, nullptr);
        ExpectSameIndex(*handed, *fresh);
    }
}

// The system's files, where putting the swap's journal in place fails once
// when armed.
class JournalFailsOnce : public test::PassThroughFiles {
public:
    bool armed = false, failed = false;
    void Rename(const std::string& from, const std::string& to) override {
        if (armed && to == "gametext.dat.undo") {
            armed = false;
            failed = true;
            throw FatalError(kBadFileMode, to);
        }
        real_.Rename(from, to);
    }
};

// A swap that fails before any file moves gave each version a second name
// and took it away again: the files' stamps moved on, their bytes did not,
// and the same key then takes the write back (or does it again).
TEST_P(LastWriteUndo, AFailedSwapLeavesTheWriteStillToTakeBack) {
    const Write& write = GetParam();
    for (bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        HeadlessWorld w(kWorld);
        w.world.Write("company.dat", kCompany);
        JournalFailsOnce files;
        w.platform.SetFiles(files);
        w.Start();
        write.run(w);
        const std::string after = w.GameText();
        if (redo) Press(w, kUndo);
        files.armed = true;
        Press(w, redo ? kRedo : kUndo);
        EXPECT_TRUE(files.failed);
        EXPECT_NE(w.ed.MessageText.find("nothing " + std::string(redo ? "redone" : "undone")), std::string::npos)
            << w.ed.MessageText;
        EXPECT_EQ(w.GameText(), redo ? std::string(kWorld) : after);
        Press(w, redo ? kRedo : kUndo);
        EXPECT_EQ(w.ed.MessageText, std::string(redo ? "redone: " : "undone: ") + write.name);
        EXPECT_EQ(w.GameText(), redo ? after : std::string(kWorld));
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, LastWriteUndo, testing::ValuesIn(kWrites),
                         [](const testing::TestParamInfo<Write>& param) {
                             std::string name;
                             for (const char* c = param.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name + std::to_string(param.index);
                         });

// A line another program added after the last server, once the new
// module was undone: the redo keeps it, and so does the undo after it.
TEST(LastWriteUndo, RedoKeepsWhatAnotherProgramAddedElsewhereAfterTheUndo) {
    HeadlessWorld w(kWorld);
    w.Start();
    kWrites[1].run(w);
    const std::string after = w.GameText();
    Press(w, kUndo);
    w.world.Write("gametext.dat", kWorld + std::string("EXTRA\r\n"));
    Press(w, kRedo);
    EXPECT_EQ(w.ed.MessageText, "redone: NEW MODULE");
    EXPECT_EQ(w.GameText(), after + "EXTRA\r\n");
    Press(w, kUndo);
    EXPECT_EQ(w.GameText(), kWorld + std::string("EXTRA\r\n"));
}

// A world too large for a write to keep its bytes has no parts to tell
// apart: any change of another program's counts as one to the part the
// write replaced, refused once and then written over, and the opposite key
// brings their version back.
TEST(LastWriteUndo, OnAWorldTooLargeToKeepAnyChangeIsRefusedOnce) {
    std::string world = kWorld + std::string("\r\n#200.050.000.9 FILLER\r\nFI01**** FILL\r\n");
    while (world.size() <= kKeptWriteBytes) world += "A FILLER LINE OF THE LARGE WORLD\r\n";
    world += "****END\r\n#CLOSE#\r\n";
    HeadlessWorld w(world);
    w.Start();
    kWrites[3].run(w);
    std::string theirs = w.GameText();
    theirs.replace(theirs.find("ELSEWHERE"), 9, "ELSEWHERX");
    w.world.Write("gametext.dat", theirs);
    Press(w, kUndo);
    EXPECT_EQ(w.ed.MessageText, "gametext.dat changed: Ctrl+Z again to write over it");
    EXPECT_EQ(w.GameText(), theirs);
    Press(w, kUndo);
    EXPECT_EQ(w.GameText(), world) << w.ed.MessageText;
    Press(w, kRedo);
    EXPECT_EQ(w.GameText(), theirs) << w.ed.MessageText;
}

TEST(LastWriteUndo, NothingToUndoBeforeAnyWrite) {
    HeadlessWorld w(kWorld);
    w.Start();
    Press(w, kUndo);
    EXPECT_EQ(w.ed.MessageText, "nothing to undo");
    Press(w, kRedo);
    EXPECT_EQ(w.ed.MessageText, "nothing to redo");
    EXPECT_EQ(w.GameText(), kWorld);
}

// Files the write made (no company list before the first server, no game
// text file at all) go aside whole and come back whole; the taken-back
// server leaves the directory's rows.
TEST(LastWriteUndo, AFileTheWriteMadeGoesAsideAndComesBack) {
    for (bool emptyWorld : {false, true}) {
        SCOPED_TRACE(emptyWorld ? "no game text file" : "no company list");
        HeadlessWorld w(kWorld);
        if (emptyWorld) w.world.Write("gametext.dat", "");
        w.Start();
        kWrites[0].run(w);
        const std::string after = w.GameText(), company = w.world.Read("company.dat");
        ASSERT_TRUE(w.world.Exists("company.dat"));
        int servers = emptyWorld ? 0 : 2;
        EXPECT_FALSE(w.ed.ServerEntries(servers + 1).empty());

        Press(w, kUndo);
        EXPECT_FALSE(w.world.Exists("company.dat"));
        EXPECT_EQ(w.GameText(), emptyWorld ? "" : kWorld);
        EXPECT_TRUE(w.ed.ServerEntries(servers + 1).empty());
        for (int i = 1; i <= w.ed.HotspotCount; ++i)
            EXPECT_EQ(w.ed.HotAction(i).find("NORTHBANK"), std::string::npos);

        Press(w, kRedo);
        EXPECT_EQ(w.world.Read("company.dat"), company);
        EXPECT_EQ(w.GameText(), after);
    }
}

// A company list backup older than the write (company.dat itself gone):
// the list the creation made goes aside over it, and comes back.
TEST(LastWriteUndo, AnOlderCompanyBackupDoesNotStandInTheWay) {
    HeadlessWorld w(kWorld);
    w.world.Write("company.dat.bak", "STALE LIST\r\n");
    w.Start();
    kWrites[0].run(w);
    const std::string company = w.world.Read("company.dat");
    Press(w, kUndo);
    EXPECT_EQ(w.ed.MessageText, "undone: NEW SERVER");
    EXPECT_EQ(w.GameText(), kWorld);
    EXPECT_FALSE(w.world.Exists("company.dat"));
    EXPECT_EQ(w.world.Read("company.dat.bak"), company);
    Press(w, kRedo);
    EXPECT_EQ(w.ed.MessageText, "redone: NEW SERVER");
    EXPECT_EQ(w.world.Read("company.dat"), company);
}

// Undoing a server creation from the new server's own module list: the
// list has no server left to show, so the directory comes instead.
TEST(LastWriteUndo, TheModuleListOfAServerTakenBackGivesWayToTheDirectory) {
    HeadlessWorld w(kWorld);
    w.Start();
    kWrites[0].run(w);
    w.ClickLabel(w.ed.ServerEntries(3));
    ASSERT_NE(w.Find("ADD NEW SUB MODULE"), 0);
    Press(w, kUndo);
    EXPECT_EQ(w.GameText(), kWorld);
    EXPECT_NE(w.Find("ADD NEW SERVER"), 0);
}

// The keys mean nothing on the new-server screen, and a text field types
// none of them into what it reads.
TEST(LastWriteUndo, KeysElsewhereChangeNothing) {
    HeadlessWorld w(kWorld);
    w.Start();
    kWrites[1].run(w);
    const std::string after = w.GameText();
    w.ClickLabel("BACK");
    w.ClickLabel("ADD NEW SERVER");
    Press(w, kUndo);
    EXPECT_EQ(w.GameText(), after);
    EXPECT_NE(w.Find("MAP"), 0);
    w.ClickLabel("CANCLE");
    w.ClickLabel(w.ed.ServerEntries(2));
    w.QueueLabel("ADD NEW SUB MODULE", "NEW2");
    for (const std::string& key : {kUndo, std::string("\rDESC"), kRedo, CtrlKeyBytes('F', false), std::string("\r")})
        key[0] == '\0' ? w.platform.QueueKey(key) : w.platform.QueueText(key);
    w.Run();
    EXPECT_NE(w.GameText().find("NEW2**** DESC\r\n"), std::string::npos);
}

// A start after a kill in the middle of a swap: the journal names the swap,
// and every file of it is taken on to its end before anything is read, the
// bar saying so. A journal that names any file but the world's own, or is
// not whole, moves nothing.
TEST(LastWriteUndo, AStartFinishesASwapAKillStopped) {
    const std::string head = "brasswhirl: a swap of the last write is under way\r\n";
    const std::string before = kWorld, undone = kWorld + std::string("UNDONE\r\n");
    const std::string newList = "NEW LIST\r\n";
    struct Case {
        const char* name;
        std::string journal;
        bool finished;
    } cases[] = {
        {"killed before the first rename", head + "UNDO\r\nASIDE company.dat\r\nSWAP gametext.dat\r\nEND\r\n", true},
        {"naming a file of the author's", head + "UNDO\r\nSWAP profile\r\nEND\r\n", false},
        {"cut short", head + "UNDO\r\nASIDE company.dat\r\nSWAP gametext.dat\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessWorld w(before);
        w.world.Write("gametext.dat.bak", undone);
        w.world.Write("gametext.dat.tmp", undone);
        w.world.Write("gametext.dat.bak.tmp", before);
        w.world.Write("company.dat", newList);
        w.world.Write("company.dat.bak.tmp", newList);
        w.world.Write("profile", "MINE\r\n");
        w.world.Write("profile.tmp", "PLANTED\r\n");
        w.world.Write("profile.bak.tmp", "PLANTED\r\n");
        w.world.Write("gametext.dat.undo", c.journal);
        w.Start();
        EXPECT_EQ(w.world.Read("profile"), "MINE\r\n");
        if (c.finished) {
            EXPECT_EQ(w.ed.MessageText, "an unfinished undo was finished");
            EXPECT_EQ(w.GameText(), undone);
            EXPECT_EQ(w.world.Read("gametext.dat.bak"), before);
            EXPECT_FALSE(w.world.Exists("company.dat"));
            EXPECT_EQ(w.world.Read("company.dat.bak"), newList);
            for (const char* gone : {"gametext.dat.undo", "gametext.dat.tmp", "gametext.dat.bak.tmp", "company.dat.bak.tmp"})
                EXPECT_FALSE(w.world.Exists(gone)) << gone;
        } else {
            EXPECT_EQ(w.ed.MessageText, "gametext.dat.undo not understood: left alone");
            EXPECT_EQ(w.GameText(), before);
            EXPECT_EQ(w.world.Read("company.dat"), newList);
            EXPECT_TRUE(w.world.Exists("gametext.dat.undo"));
        }
    }
}

TEST(ContentHash, DoesNotDependOnHowTheBytesArePassed) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7 + i / 13);
    ContentHash whole;
    whole.Add(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    for (size_t piece : {1u, 5u, 31u, 32u, 33u, 100u}) {
        ContentHash parts;
        for (size_t at = 0; at < bytes.size(); at += piece)
            parts.Add(reinterpret_cast<const uint8_t*>(bytes.data()) + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(parts.Value(), whole.Value()) << piece;
    }
    // One byte changed, one byte more, the same bytes moved: another sum.
    for (std::string other : {bytes.substr(0, 999) + "x", bytes + std::string(1, '\0'), bytes.substr(1) + bytes[0]}) {
        ContentHash h;
        h.Add(reinterpret_cast<const uint8_t*>(other.data()), other.size());
        EXPECT_NE(h.Value(), whole.Value());
    }
}

}  // namespace
}  // namespace bw
