// Writes while another program changes the world: a write never puts the
// author's version over a part of the file the editor has not seen as it
// is now. It refuses once, saying so, and writes over on the second try;
// a change to any other part never stops it and is always kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "catalogue/GameText.h"
#include "platform/Keyboard.h"
#include "support/PassThroughFiles.h"
#include "support/World.h"

namespace bw {
namespace {

using test::HeadlessWorld;

const std::string kFirst = "#010.016.000.5 FIRST HUB";
const std::string kWorld =
    "\r\n" + kFirst + "\r\nAB12**** LOGIN\r\n(GO):CD34\r\nLINE TWO\r\n****END\r\nCD34**** VAULT\r\nTEXT\r\n****END\r\n"
    "#CLOSE#\r\n\r\n#020.016.000.6 SECOND HUB\r\nEF56**** MENU\r\nMENU TEXT\r\n****END\r\n#CLOSE#\r\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// The system's files, with two things another program may bring about:
// times of whole seconds that stand still (a save in place then keeps the
// whole stamp), and a save landing while the editor writes, after its pass
// read the file and before its new version goes in place.
class WorldFiles : public test::PassThroughFiles {
public:
    bool wholeSeconds = false;
    // Runs once, when the new version is opened, or takes its name as a
    // second name of a version already on the disk (an undo's).
    std::function<void()> beforeReplace;
    std::function<void()> afterBackup;  // runs once, when the old version's backup is made

    std::unique_ptr<RawFile> Open(const std::string& path, OpenMode mode) override {
        if (path == "gametext.dat.tmp") Land();
        auto file = std::make_unique<File>(real_.Open(path, mode));
        file->owner = this;
        return file;
    }
    void KeepBackup(const std::string& path, const std::string& backup) override {
        if (backup == "gametext.dat.tmp") Land();
        real_.KeepBackup(path, backup);
        if (path.ends_with("gametext.dat") && afterBackup) {
            auto landing = std::move(afterBackup);
            afterBackup = nullptr;
            landing();
        }
    }
    FileStamp Stamp(const std::string& path) override { return Coarse(real_.Stamp(path)); }
    int64_t FileClockNs() override { return wholeSeconds ? kSecondNs + 500'000'000 : real_.FileClockNs(); }

private:
    void Land() {
        if (!beforeReplace) return;
        auto landing = std::move(beforeReplace);
        beforeReplace = nullptr;
        landing();
    }
    static constexpr int64_t kSecondNs = 1'000'000'000'000;
    FileStamp Coarse(FileStamp stamp) const {
        if (wholeSeconds && stamp.known) stamp.modifiedNs = stamp.changedNs = kSecondNs;
        return stamp;
    }
    struct File : RawFile {
        explicit File(std::unique_ptr<RawFile> file) : real(std::move(file)) {}
        size_t Read(uint8_t* buffer, size_t n) override { return real->Read(buffer, n); }
        void Write(const uint8_t* data, size_t n) override { real->Write(data, n); }
        void Flush() override { real->Flush(); }
        void Sync() override { real->Sync(); }
        void Close() override { real->Close(); }
        int64_t Size() override { return real->Size(); }
        void Seek(int64_t position) override { real->Seek(position); }
        void Truncate(int64_t size) override { real->Truncate(size); }
        void TakePermissionsOf(const std::string& from) override { real->TakePermissionsOf(from); }
        FileStamp Stamp() override { return owner->Coarse(real->Stamp()); }
        std::unique_ptr<RawFile> real;
        WorldFiles* owner = nullptr;
    };
};

// How the other program saves.
enum class Landing {
    InPlace,         // written over in place: same file, same size
    SameSecond,      // the same, on a file system whose times stand still
    ByRename,        // a new file renamed over the old one
    BeforeReplace,   // in place, between the editor's read and its rename
    SameSecondBeforeReplace,  // both: only the bytes can tell
    RenamedAfterBackup,  // by rename, once the editor's backup is made and just before its rename
};

struct Writing {
    explicit Writing(Landing how, const std::string& company = {}) : landing(how) {
        if (!company.empty()) w.world.Write("company.dat", company);
        w.platform.SetFiles(files);
        files.wholeSeconds = how == Landing::SameSecond || how == Landing::SameSecondBeforeReplace;
        w.Start();
        w.ClickLabel(w.ed.ServerEntries(1));
    }
    void Save(const std::string& bytes, const std::string& name = "gametext.dat") {
        if (landing == Landing::ByRename || landing == Landing::RenamedAfterBackup) {
            w.world.Write("other.new", bytes);
            // Over the old file in one step, as std::rename does not on Windows.
            std::filesystem::rename("other.new", name);
        } else {
            std::fstream file(name, std::ios::in | std::ios::out | std::ios::binary);
            file << bytes;
        }
    }
    // The other program's save, at once or while the next write runs.
    void OtherProgram(const std::string& bytes, const std::string& name = "gametext.dat") {
        if (landing == Landing::BeforeReplace || landing == Landing::SameSecondBeforeReplace) {
            files.beforeReplace = [this, bytes, name] { Save(bytes, name); };
        } else if (landing == Landing::RenamedAfterBackup) {
            files.afterBackup = [this, bytes, name] { Save(bytes, name); };
        } else {
            Save(bytes, name);
        }
    }
    void Open(const std::string& header) { w.ClickLabel(header); }
    HeadlessWorld w{kWorld};
    WorldFiles files;
    Landing landing;
};

// One kind of write: how the editor comes to it (up to the click that
// writes), that click, the whole write again from the screen it leaves,
// the bar when it is refused, and the file it leaves from a given one.
struct WriteKind {
    const char* name;
    std::function<void(Writing&)> prepare;
    std::function<void(Writing&)> write;
    std::function<void(Writing&)> again;
    std::string refused;
    std::function<std::string(const std::string&)> written;
    // Another program's change to the part the write replaces (the same
    // size), and one to a part it leaves alone.
    std::string ownFrom, ownTo;
    std::string elsewhereFrom, elsewhereTo;
};

const std::string kAuthorLine = "AUTHOR LINE";

// The file with module AB12 (header and body) given way to `module`.
std::string WithAb12(const std::string& file, const std::string& module) {
    const size_t at = file.find("AB12****");
    return file.substr(0, at) + module + file.substr(file.find("CD34****"));
}

void Click(Writing& s, const std::string& label, const std::string& typed = "") { s.w.ClickLabel(label, typed); }

const WriteKind kWrites[] = {
    {"Save",
     [](Writing& s) {
         s.Open("AB12**** LOGIN");
         s.w.ed.ModuleLines.SetLine(1, kAuthorLine);
     },
     [](Writing& s) { Click(s, "SAVE"); }, [](Writing& s) { Click(s, "SAVE"); },
     "AB12 changed on disk: SAVE again to write over it",
     [](const std::string& file) { return WithAb12(file, "AB12**** LOGIN\r\n" + kAuthorLine + "\r\nLINE TWO\r\n****END\r\n"); },
     "LINE TWO", "LINE 2WO", "MENU TEXT", "MENU TEXX"},
    {"Edit", [](Writing& s) { s.Open("AB12**** LOGIN"); }, [](Writing& s) { Click(s, "EDIT", "AB99\rNEW DESC\r"); },
     [](Writing& s) { Click(s, "EDIT", "AB99\rNEW DESC\r"); }, "AB12 changed on disk: EDIT again to write over it",
     [](const std::string& file) { return WithAb12(file, "AB99**** NEW DESC\r\n(GO):CD34\r\nLINE TWO\r\n****END\r\n"); },
     "LINE TWO", "LINE 2WO", "MENU TEXT", "MENU TEXX"},
    {"DeleteModule",
     [](Writing& s) {
         Click(s, "DEL");
         Click(s, "DEL:01");
     },
     [](Writing& s) { Click(s, "DEL"); },
     [](Writing& s) {
         Click(s, "DEL");
         Click(s, "DEL:01");
         Click(s, "DEL");
     },
     "AB12 changed on disk: DEL again to write over it", [](const std::string& file) { return WithAb12(file, ""); },
     "LINE TWO", "LINE 2WO", "MENU TEXT", "MENU TEXX"},
    {"DeleteServer",
     [](Writing& s) {
         Click(s, "DEL");
         Click(s, "DEL:SERVER");
     },
     [](Writing& s) { Click(s, "DEL"); },
     [](Writing& s) {
         Click(s, "DEL");
         Click(s, "DEL:SERVER");
         Click(s, "DEL");
     },
     "FIRST HUB changed on disk: DEL again to write over it",
     [](const std::string& file) { return file.substr(file.find("\r\n#020")); }, "TEXT\r\n", "TEXX\r\n",
     "MENU TEXT", "MENU TEXX"},
    // A new module goes among the headers the list showed: a header changed
    // stops it, a body line of the same block does not.
    {"NewModule", [](Writing&) {}, [](Writing& s) { Click(s, "ADD NEW SUB MODULE", "GH78\rNEW ONE\r"); },
     [](Writing& s) { Click(s, "ADD NEW SUB MODULE", "GH78\rNEW ONE\r"); },
     "FIRST HUB changed on disk: ADD again to write over it",
     [](const std::string& file) { return Replaced(file, "#CLOSE#", "GH78**** NEW ONE\r\n****END\r\n#CLOSE#"); },
     "CD34**** VAULT", "CD34**** VAULX", "LINE TWO", "LINE 2WO"},
};

const Landing kLandings[] = {Landing::InPlace,       Landing::SameSecond,
                             Landing::ByRename,      Landing::BeforeReplace,
                             Landing::SameSecondBeforeReplace, Landing::RenamedAfterBackup};

std::string LandingName(Landing how) {
    switch (how) {
        case Landing::InPlace: return "InPlace";
        case Landing::SameSecond: return "SameSecond";
        case Landing::ByRename: return "ByRename";
        case Landing::BeforeReplace: return "BeforeReplace";
        case Landing::SameSecondBeforeReplace: return "SameSecondBeforeReplace";
        case Landing::RenamedAfterBackup: return "RenamedAfterBackup";
    }
    return "";
}

class OutsideChange : public testing::TestWithParam<std::tuple<int, Landing>> {
protected:
    const WriteKind& Kind() const { return kWrites[std::get<0>(GetParam())]; }
    Landing How() const { return std::get<1>(GetParam()); }
};

TEST_P(OutsideChange, TheSamePartChangedIsRefusedOnceThenWrittenOver) {
    const WriteKind& kind = Kind();
    Writing s(How());
    kind.prepare(s);
    const std::string theirs = Replaced(kWorld, kind.ownFrom, kind.ownTo);
    s.OtherProgram(theirs);
    kind.write(s);
    EXPECT_EQ(s.w.ed.MessageText, kind.refused);
    EXPECT_LE(kind.refused.size(), 56u);
    EXPECT_EQ(s.w.GameText(), theirs) << "nothing is written over the other program's save";
    if (std::string(kind.name) == "Save") {
        EXPECT_EQ(s.w.ed.ModuleLines.Line(1), kAuthorLine) << "the edit stays";
    }

    // Told of it, the author writes over it.
    kind.again(s);
    EXPECT_EQ(s.w.GameText(), kind.written(theirs)) << s.w.ed.MessageText;
    EXPECT_NE(s.w.ed.MessageText, kind.refused);
}

TEST_P(OutsideChange, AnotherPartChangedIsWrittenAtOnceAndKept) {
    const WriteKind& kind = Kind();
    Writing s(How());
    kind.prepare(s);
    const std::string theirs = Replaced(kWorld, kind.elsewhereFrom, kind.elsewhereTo);
    s.OtherProgram(theirs);
    kind.write(s);
    EXPECT_EQ(s.w.GameText(), kind.written(theirs)) << s.w.ed.MessageText;
}

INSTANTIATE_TEST_SUITE_P(Writes, OutsideChange,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(kWrites))),
                                          testing::ValuesIn(kLandings)),
                         [](const testing::TestParamInfo<std::tuple<int, Landing>>& p) {
                             return std::string(kWrites[std::get<0>(p.param)].name) +
                                    LandingName(std::get<1>(p.param));
                         });

// Undo and redo of each write on the list against another program's save.
// A change to a part the write left alone is kept, at once; one to the part
// the write replaced (or, for the redo, the part the undo brought back) is
// refused once, and the second key writes over it, the other program's
// version then being what the opposite key brings back.
const std::string kCompany =
    "*created on: 01-01-2026 00:00:00: w/ brasswhirl v1\r\n010.016.000.5 FIRST HUB\r\n020.016.000.6 SECOND HUB\r\n";

struct UndoRow {
    const char* name;
    // The write, from the first server's module list, ending on a list.
    std::function<void(Writing&)> write;
    // The file another program changes in the part the write replaced:
    // that change to the version the write left, and to the one before.
    const char* file;
    std::function<std::string(const std::string&)> overWrite, overUndo;
    // The part the bar names for each.
    std::string wroteName, undoneName;
};

std::function<std::string(const std::string&)> Changing(const std::string& from, const std::string& to) {
    return [from, to](const std::string& file) { return Replaced(file, from, to); };
}

const UndoRow kUndoRows[] = {
    {"Save",
     [](Writing& s) {
         s.Open("AB12**** LOGIN");
         s.w.ed.ModuleLines.SetLine(1, kAuthorLine);
         Click(s, "SAVE");
         Click(s, s.w.ed.CurrentServer);
     },
     "gametext.dat", Changing(kAuthorLine, "AUTHOR LINX"), Changing("LINE TWO", "LINE 2WO"), "AB12", "AB12"},
    // The label changes: the write replaced AB12 by AB99.
    {"Edit",
     [](Writing& s) {
         s.Open("AB12**** LOGIN");
         Click(s, "EDIT", "AB99\rNEW DESC\r");
     },
     "gametext.dat", Changing("NEW DESC", "NEW DESX"), Changing("LINE TWO", "LINE 2WO"), "AB99", "AB12"},
    // The module the write took away, put back by the other program.
    {"DeleteModule",
     [](Writing& s) {
         Click(s, "DEL");
         Click(s, "DEL:01");
         Click(s, "DEL");
     },
     "gametext.dat", Changing("CD34**** VAULT", "AB12**** THEIRS\r\n****END\r\nCD34**** VAULT"),
     Changing("LINE TWO", "LINE 2WO"), "AB12", "AB12"},
    {"DeleteServer",
     [](Writing& s) {
         Click(s, "DEL");
         Click(s, "DEL:SERVER");
         Click(s, "DEL");
     },
     "gametext.dat", [](const std::string& file) { return "\r\n" + kFirst + "\r\n#CLOSE#\r\n" + file; },
     Changing("TEXT\r\n", "TEXX\r\n"), "FIRST HUB", "CD34"},
    {"NewModule", [](Writing& s) { Click(s, "ADD NEW SUB MODULE", "GH78\rNEW ONE\r"); }, "gametext.dat",
     Changing("GH78**** NEW ONE", "GH78**** NEW ONX"),
     Changing("#CLOSE#", "GH78**** THEIRS\r\n****END\r\n#CLOSE#"), "GH78", "GH78"},
    // The company list is one part.
    {"NewServer",
     [](Writing& s) {
         Click(s, "BACK");
         Click(s, "ADD NEW SERVER");
         s.w.platform.QueueClick(120, 80);
         s.w.platform.QueueText("Northbank\r");
         s.w.Run();
     },
     "company.dat", Changing("FIRST HUB", "FIRST HUX"), Changing("FIRST HUB", "FIRST HUX"), "company.dat",
     "company.dat"},
};

const Landing kUndoLandings[] = {Landing::InPlace, Landing::SameSecond, Landing::ByRename, Landing::BeforeReplace};

// Both files as they stand.
struct Both {
    std::string gameText, company;
    bool operator==(const Both&) const = default;
    friend void PrintTo(const Both& b, std::ostream* os) {
        *os << testing::PrintToString(b.gameText) << " with company.dat " << testing::PrintToString(b.company);
    }
};

class UndoBesideAnotherProgram : public testing::TestWithParam<std::tuple<int, Landing>> {
protected:
    const UndoRow& Row() const { return kUndoRows[std::get<0>(GetParam())]; }
    Both Now() const { return {s.w.GameText(), s.w.world.Read("company.dat")}; }
    void Press(bool redo) {
        s.w.platform.QueueKey(CtrlKeyBytes(redo ? 'Y' : 'Z', false));
        s.w.Run();
    }
    // Another program's save of `change` over the file it changes.
    Both Theirs(const std::function<std::string(const std::string&)>& change, const char* file) {
        Both theirs = Now();
        std::string& bytes = std::string(file) == "company.dat" ? theirs.company : theirs.gameText;
        bytes = change(bytes);
        s.OtherProgram(bytes, file);
        return theirs;
    }
    // "AB12 changed on disk: Ctrl+Z again to write over it"; a longer name
    // goes without "on disk".
    static std::string Refused(const std::string& name, bool redo) {
        return name + (name.size() > 9 ? " changed:" : " changed on disk:") + (redo ? " Ctrl+Y" : " Ctrl+Z") +
               " again to write over it";
    }
    Writing s{std::get<1>(GetParam()), kCompany};
};

TEST_P(UndoBesideAnotherProgram, AChangeToAnotherPartIsKeptAtOnce) {
    const auto elsewhere = Changing("MENU TEXT", "MENU TEXX");
    const Both before = Now();
    Row().write(s);
    const Both wrote = Now();
    ASSERT_NE(wrote, before);

    // Undo over it: the write goes, their line stays; redo: the write
    // again, their line still there.
    const Both theirs = Theirs(elsewhere, "gametext.dat");
    Press(false);
    EXPECT_EQ(Now(), (Both{elsewhere(before.gameText), before.company})) << s.w.ed.MessageText;
    EXPECT_EQ(s.w.ed.MessageText.rfind("undone: ", 0), 0u) << "[" << s.w.ed.MessageText << "]";
    Press(true);
    EXPECT_EQ(Now(), theirs) << s.w.ed.MessageText;

    // Redo over a change made once the write was undone.
    Press(false);
    const Both undone = Theirs(Changing("MENU TEXX", "MENU TEXY"), "gametext.dat");
    Press(true);
    EXPECT_EQ(Now(), (Both{Replaced(theirs.gameText, "MENU TEXX", "MENU TEXY"), wrote.company}))
        << s.w.ed.MessageText;
    Press(false);
    EXPECT_EQ(Now(), undone) << s.w.ed.MessageText;
}

TEST_P(UndoBesideAnotherProgram, AChangeToThePartReplacedIsRefusedOnceThenWrittenOver) {
    const UndoRow& row = Row();
    const Both before = Now();
    row.write(s);
    const Both wrote = Now();

    const Both theirs = Theirs(row.overWrite, row.file);
    Press(false);
    EXPECT_EQ(s.w.ed.MessageText, Refused(row.wroteName, false));
    EXPECT_LE(s.w.ed.MessageText.size(), 56u);
    EXPECT_EQ(Now(), theirs) << "nothing is written over the other program's save";
    Press(false);
    EXPECT_EQ(Now(), before) << s.w.ed.MessageText;
    // The version written over comes back with the opposite key.
    Press(true);
    EXPECT_EQ(Now(), theirs) << s.w.ed.MessageText;
    EXPECT_NE(wrote, theirs);
}

TEST_P(UndoBesideAnotherProgram, AChangeToThePartTheUndoBroughtBackRefusesTheRedoOnce) {
    const UndoRow& row = Row();
    row.write(s);
    const Both wrote = Now();
    Press(false);
    const Both theirs = Theirs(row.overUndo, row.file);
    Press(true);
    EXPECT_EQ(s.w.ed.MessageText, Refused(row.undoneName, true));
    EXPECT_EQ(Now(), theirs);
    Press(true);
    EXPECT_EQ(Now(), wrote) << s.w.ed.MessageText;
    Press(false);
    EXPECT_EQ(Now(), theirs) << s.w.ed.MessageText;
}

INSTANTIATE_TEST_SUITE_P(Writes, UndoBesideAnotherProgram,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(kUndoRows))),
                                          testing::ValuesIn(kUndoLandings)),
                         [](const testing::TestParamInfo<std::tuple<int, Landing>>& p) {
                             return std::string(kUndoRows[std::get<0>(p.param)].name) +
                                    LandingName(std::get<1>(p.param));
                         });

// The version a second SAVE wrote over is the one Ctrl+Z on the list brings
// back: the other program's save is never lost for good.
// So too when their save came by rename just after the editor's backup:
// the refused write left the backup, and the second SAVE made it anew.
TEST(OutsideChange, UndoOnTheListBringsBackTheVersionWrittenOver) {
    for (const Landing how : {Landing::InPlace, Landing::RenamedAfterBackup}) {
        SCOPED_TRACE(LandingName(how));
        Writing s(how);
        s.Open("AB12**** LOGIN");
        s.w.ed.ModuleLines.SetLine(1, kAuthorLine);
        const std::string theirs = Replaced(kWorld, "LINE TWO", "LINE 2WO");
        s.OtherProgram(theirs);
        s.w.ClickLabel("SAVE");
        EXPECT_EQ(s.w.GameText(), theirs);
        s.w.ClickLabel("SAVE");
        EXPECT_EQ(s.w.ed.MessageText, "changes has been saved");
        EXPECT_EQ(s.w.world.Read("gametext.dat.bak"), theirs);
        s.w.ClickLabel(s.w.ed.CurrentServer);
        s.w.platform.QueueKey(CtrlKeyBytes('Z', false));
        s.w.Run();
        EXPECT_EQ(s.w.GameText(), theirs);
    }
}

// A new server's block goes after the file as it is when it is put in
// place: a save that lands while the block is appended is kept.
TEST(OutsideChange, ANewServerKeepsASaveLandingWhileItIsAppended) {
    Writing s(Landing::SameSecondBeforeReplace);
    const std::string theirs = Replaced(kWorld, "MENU TEXT", "MENU TEXX");
    s.OtherProgram(theirs);
    AppendServerBlock(s.w.ed, "#030.016.000.7 THIRD HUB");
    EXPECT_EQ(s.w.GameText(), theirs + "\r\n#030.016.000.7 THIRD HUB\r\n#CLOSE#\r\n");
}

// A second program that keeps saving while the editor writes: after a few
// tries the write gives up, with the file as that program left it.
TEST(OutsideChange, AFileThatKeepsChangingIsRefused) {
    Writing s(Landing::InPlace);
    s.Open("AB12**** LOGIN");
    s.w.ed.ModuleLines.SetLine(1, kAuthorLine);
    int saves = 0;
    std::function<void()> keepSaving = [&] {
        ++saves;
        s.Save(Replaced(kWorld, "MENU TEXT", saves % 2 ? "MENU TEXX" : "MENU TEXY"));
        s.files.beforeReplace = keepSaving;
    };
    s.files.beforeReplace = keepSaving;
    s.w.ClickLabel("SAVE");
    s.files.beforeReplace = nullptr;
    EXPECT_EQ(s.w.ed.MessageText, "gametext.dat keeps changing: nothing written");
    EXPECT_EQ(s.w.GameText(), Replaced(kWorld, "MENU TEXT", saves % 2 ? "MENU TEXX" : "MENU TEXY"));
    EXPECT_EQ(s.w.ed.ModuleLines.Line(1), kAuthorLine);
}

}  // namespace
}  // namespace bw
