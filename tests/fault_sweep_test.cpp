// The fault sweep: SAVE, EDIT, module creation, server creation and the
// deletion of a module (first, middle, last) and of a server, each
// run once cleanly to count its file operations, then once for every
// operation (open, write, flush, sync, close, truncate, chmod, rename,
// remove) with that operation failing, and once more with the process dying
// just before it. Whatever the editor does about the failure (stop, or say
// so and go on), each file must afterwards hold either its old content or
// the complete new content, never anything in between; and once the next
// start has mended what a kill left, gametext.dat and company.dat tell of
// one world, the old one or the new one. An undo or redo swaps versions
// that both exist before it: after every fault both are still there whole,
// and the next start finds the four files all as before or all swapped.
// Over another program's change, the version coming in is made from the
// file as found: that one and the version in place stay whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "editor/ModuleBody.h"
#include "app/EventLoop.h"
#include "catalogue/Deletion.h"
#include "catalogue/GameText.h"
#include "catalogue/LastWrite.h"
#include "editor/LinkModule.h"
#include "platform/Fatal.h"
#include "support/FaultyFiles.h"
#include "support/World.h"

namespace bw {
namespace {

using test::FaultyFiles;
using test::HeadlessWorld;

const char* kWorld =
    "\r\n"
    "#010.016.000.5 FIRST HUB\r\n"
    "AB12**** LOGIN\r\n"
    "(GO):AB13\r\n"
    "PLAIN LINE\r\n"
    "****END\r\n"
    "AB13**** SECOND\r\n"
    "BODY\r\n"
    "****END\r\n"
    "AB14**** THIRD\r\n"
    "****END\r\n"
    "#CLOSE#\r\n"
    "\r\n"
    "#100.050.000.7 OTHER HUB\r\n"
    "XY01**** ELSEWHERE\r\n"
    "(BACK)(B):AB13\r\n"
    "****END\r\n"
    "#CLOSE#\r\n";

// Each click counts, as the event loop counts it: the last write's undo
// knows one action's writes by it.
void Click(Editor& ed, const std::string& label) {
    ++ed.ClickNumber;
    ed.ActionText = label;
    Dispatch(ed);
}

// Brings the editor to where the action starts, then runs it. `prepare`,
// when set, runs first on the real files: what it writes is the old content.
struct Scenario {
    const char* name;
    std::function<void(HeadlessWorld&)> run;
    std::function<void(HeadlessWorld&)> prepare = nullptr;
    bool swap = false;  // an undo or redo: the versions it swaps both exist before it
    // What another program saved elsewhere in the file while the editor
    // ran, which the new content must still hold.
    const char* kept = nullptr;
    // An undo or redo over another program's change to the game text file:
    // the version coming in is made from the file as found, and the
    // backup's version may go only once that one is whole.
    bool overChange = false;
};

// Another program saves the world in place (through a link where there is
// one) after the editor read it: a change to a part the write leaves alone.
void OtherProgramSaves(HeadlessWorld& w, const std::string& from, const std::string& to) {
    std::string text = w.GameText();
    text.replace(text.find(from), from.size(), to);
    std::ofstream(w.world.Folder() + "/gametext.dat", std::ios::binary) << text;
}

void OpenFirstModule(HeadlessWorld& w);

void SaveFirstModule(HeadlessWorld& w) {
    OpenFirstModule(w);
    PutRowLine(w.ed, 2, "A CHANGED LINE");
    Click(w.ed, "SAVE");
    Click(w.ed, w.ed.CurrentServer);
}

void CreateServer(HeadlessWorld& w) {
    w.Start();
    Click(w.ed, "ADD NEW SERVER");
    w.ed.MouseX = 91;
    w.ed.MouseY = 85;
    w.platform.QueueText("THIRD HUB\r");
    Click(w.ed, "MAP");
}

void OpenFirstModule(HeadlessWorld& w) {
    w.Start();
    Click(w.ed, w.ed.ServerEntries(1));
    Click(w.ed, w.ed.ModuleEntries(1));
}

// "DEL" on the first server's module list, the answer, "DEL" again.
void DeleteThrough(HeadlessWorld& w, const std::string& answer) {
    w.Start();
    Click(w.ed, w.ed.ServerEntries(1));
    Click(w.ed, "DEL");
    Click(w.ed, answer);
    Click(w.ed, "DEL");
}

void CreateModule(HeadlessWorld& w) {
    w.Start();
    Click(w.ed, w.ed.ServerEntries(2));
    w.platform.QueueText("NEW1\rA NEW MODULE\r");
    Click(w.ed, "ADD NEW SUB MODULE");
}

void DeleteFirstServer(HeadlessWorld& w) {
    w.Start();
    ++w.ed.ClickNumber;
    DeleteServer(w.ed, "#010.016.000.5 FIRST HUB");
}

const Scenario kScenarios[] = {
    {"SAVE",
     [](HeadlessWorld& w) {
         OpenFirstModule(w);
         PutRowLine(w.ed, 2, "A CHANGED LINE");
         Click(w.ed, "SAVE");
     }},
    {"EDIT",
     [](HeadlessWorld& w) {
         OpenFirstModule(w);
         PutRowLine(w.ed, 1, "(GO):XY01");
         w.platform.QueueText("QR77\rNEW NAME\r");
         Click(w.ed, "EDIT");
     }},
    // The header and the links to the old label (in both servers), in one
    // rewrite: never half the links changed.
    {"EDIT pointing the links along",
     [](HeadlessWorld& w) {
         w.Start();
         Click(w.ed, w.ed.ServerEntries(1));
         Click(w.ed, w.ed.ModuleEntries(2));
         w.platform.QueueText("QR77\rNEW NAME\r");
         Click(w.ed, "EDIT");
         Click(w.ed, "EDIT");
     }},
    {"module creation", CreateModule},
    {"server creation", CreateServer},
    // A link naming no module becomes one: the same write as a module's
    // creation, started from the editor with the line's unsaved text kept.
    {"a link made a module (F9)",
     [](HeadlessWorld& w) {
         OpenFirstModule(w);
         PutRowLine(w.ed, 2, "(GO):NEW9");
         Click(w.ed, "ID: 2");
         Click(w.ed, kMakeLinkedModuleKey);
     }},
    // EDIT on the module list, the module picked by a click, then its header.
    {"EDIT picked from the module list",
     [](HeadlessWorld& w) {
         w.Start();
         Click(w.ed, w.ed.ServerEntries(1));
         Click(w.ed, "EDIT2");
         w.platform.QueueText("QR77\rNEW NAME\r");
         Click(w.ed, w.ed.ModuleEntries(3));
     }},
    // The last write's undo and redo swap both files back (the company
    // list goes aside whole where the creation made it).
    {"undo of server creation", [](HeadlessWorld& w) { Click(w.ed, kUndoKey); }, CreateServer, true},
    {"redo of server creation",
     [](HeadlessWorld& w) { Click(w.ed, kRedoKey); },
     [](HeadlessWorld& w) {
         CreateServer(w);
         Click(w.ed, kUndoKey);
     },
     true},
    {"undo of module creation", [](HeadlessWorld& w) { Click(w.ed, kUndoKey); }, CreateModule, true},
    {"redo of module creation",
     [](HeadlessWorld& w) { Click(w.ed, kRedoKey); },
     [](HeadlessWorld& w) {
         CreateModule(w);
         Click(w.ed, kUndoKey);
     },
     true},
    {"undo of SAVE", [](HeadlessWorld& w) { Click(w.ed, kUndoKey); }, SaveFirstModule, true},
    {"undo of EDIT pointing the links along",
     [](HeadlessWorld& w) { Click(w.ed, kUndoKey); },
     [](HeadlessWorld& w) {
         w.Start();
         Click(w.ed, w.ed.ServerEntries(1));
         Click(w.ed, w.ed.ModuleEntries(2));
         w.platform.QueueText("QR77\rNEW NAME\r");
         Click(w.ed, "EDIT");
         Click(w.ed, "EDIT");
         Click(w.ed, w.ed.CurrentServer);
     },
     true},
    {"undo of module deletion",
     [](HeadlessWorld& w) { Click(w.ed, kUndoKey); },
     [](HeadlessWorld& w) { DeleteThrough(w, "DEL:02"); },
     true},
    {"first module deletion", [](HeadlessWorld& w) { DeleteThrough(w, "DEL:01"); }},
    {"middle module deletion", [](HeadlessWorld& w) { DeleteThrough(w, "DEL:02"); }},
    {"last module deletion", [](HeadlessWorld& w) { DeleteThrough(w, "DEL:03"); }},
    {"server deletion", [](HeadlessWorld& w) { DeleteThrough(w, "DEL:SERVER"); }},
    // A second program's save elsewhere in the file lands after the editor
    // read it: the write carries it over, and fails as cleanly.
    {"SAVE after another program's save",
     [](HeadlessWorld& w) { Click(w.ed, "SAVE"); },
     [](HeadlessWorld& w) {
         OpenFirstModule(w);
         PutRowLine(w.ed, 2, "A CHANGED LINE");
         OtherProgramSaves(w, "BODY", "THEIR BODY");
     },
     false,
     "THEIR BODY"},
    {"EDIT after another program's save",
     [](HeadlessWorld& w) {
         w.platform.QueueText("QR77\rNEW NAME\r");
         Click(w.ed, "EDIT");
     },
     [](HeadlessWorld& w) {
         OpenFirstModule(w);
         OtherProgramSaves(w, "(BACK)(B):AB13", "THEIR LINE");
     },
     false,
     "THEIR LINE"},
    {"module deletion after another program's save",
     [](HeadlessWorld& w) { Click(w.ed, "DEL"); },
     [](HeadlessWorld& w) {
         w.Start();
         Click(w.ed, w.ed.ServerEntries(1));
         Click(w.ed, "DEL");
         Click(w.ed, "DEL:01");
         OtherProgramSaves(w, "BODY", "THEIR BODY");
     },
     false,
     "THEIR BODY"},
    {"server deletion after another program's save",
     [](HeadlessWorld& w) { Click(w.ed, "DEL"); },
     [](HeadlessWorld& w) {
         w.Start();
         Click(w.ed, w.ed.ServerEntries(1));
         Click(w.ed, "DEL");
         Click(w.ed, "DEL:SERVER");
         OtherProgramSaves(w, "(BACK)(B):AB13", "THEIR LINE");
     },
     false,
     "THEIR LINE"},
    {"module creation after another program's save",
     [](HeadlessWorld& w) {
         w.platform.QueueText("NEW1\rA NEW MODULE\r");
         Click(w.ed, "ADD NEW SUB MODULE");
     },
     [](HeadlessWorld& w) {
         w.Start();
         Click(w.ed, w.ed.ServerEntries(2));
         OtherProgramSaves(w, "PLAIN LINE", "THEIR LINE");
     },
     false,
     "THEIR LINE"},
    // Undo and redo over another program's save: elsewhere it is kept; over
    // the part the write replaced, the second key writes over it.
    {"undo of SAVE over another program's save",
     [](HeadlessWorld& w) { Click(w.ed, kUndoKey); },
     [](HeadlessWorld& w) {
         SaveFirstModule(w);
         OtherProgramSaves(w, "BODY", "THEIR BODY");
     },
     true, "THEIR BODY", true},
    {"undo of server creation over another program's save",
     [](HeadlessWorld& w) { Click(w.ed, kUndoKey); },
     [](HeadlessWorld& w) {
         CreateServer(w);
         OtherProgramSaves(w, "(BACK)(B):AB13", "THEIR LINE");
     },
     true, "THEIR LINE", true},
    {"redo of server deletion over another program's save",
     [](HeadlessWorld& w) { Click(w.ed, kRedoKey); },
     [](HeadlessWorld& w) {
         DeleteFirstServer(w);
         Click(w.ed, kUndoKey);
         OtherProgramSaves(w, "(BACK)(B):AB13", "THEIR LINE");
     },
     true, "THEIR LINE", true},
    {"undo of SAVE written over another program's change to it",
     [](HeadlessWorld& w) { Click(w.ed, kUndoKey); },
     [](HeadlessWorld& w) {
         SaveFirstModule(w);
         OtherProgramSaves(w, "A CHANGED LINE", "THEIR CHANGED LINE");
         Click(w.ed, kUndoKey);  // refused once
     },
     true, nullptr, true},
    {"undo of server deletion", [](HeadlessWorld& w) { Click(w.ed, kUndoKey); }, DeleteFirstServer, true},
    {"redo of server deletion",
     [](HeadlessWorld& w) { Click(w.ed, kRedoKey); },
     [](HeadlessWorld& w) {
         DeleteFirstServer(w);
         Click(w.ed, kUndoKey);
     },
     true},
};

// How the world folder is laid out: as the editor makes it; with
// gametext.dat a link to the author's real file (in a folder of its own,
// where its backup goes too); with company.dat a link planted by an archive
// to a file that is not the world's, which must never change.
enum class Layout { Plain, LinkedGameText, PlantedCompanyLink };

const char* LayoutName(Layout layout) {
    switch (layout) {
        case Layout::Plain: return "";
        case Layout::LinkedGameText: return "LinkedGameText";
        case Layout::PlantedCompanyLink: return "PlantedCompanyLink";
    }
    return "";
}

// The backups a replace keeps count as files of their own: missing before,
// the replaced content after. Where a failure's clean-up puts the old file
// back through a replace, the backup holds the version taken back: any
// complete version of its file, old or new, is a sound backup. Each is
// named as in a plain world, and read where the layout keeps it.
const char* kFiles[] = {"gametext.dat", "company.dat", "gametext.dat.bak", "company.dat.bak"};
// The names a swap stages its versions under while it runs.
const char* kStaging[] = {"gametext.dat.tmp", "company.dat.tmp", "gametext.dat.bak.tmp", "company.dat.bak.tmp"};
const char* kVictim = "elsewhere/profile";
const char* kOldList = "*created on: 01-01-2026 00:00:00: w/ brasswhirl v1\r\nOLD LIST\r\n";

std::string WherePut(Layout layout, const std::string& name) {
    if (layout == Layout::LinkedGameText && name.rfind("gametext.dat.", 0) == 0) return "real/" + name;
    return name;
}

// What the files held when the run ended, and what they hold once the next
// start has mended what it found.
struct Left {
    std::map<std::string, std::string> ended, started;
};

std::map<std::string, std::string> Contents(HeadlessWorld& w, Layout layout) {
    std::map<std::string, std::string> left;
    for (const char* name : kFiles) {
        const std::string path = WherePut(layout, name);
        left[name] = w.world.Exists(path) ? w.world.Read(path) : "<missing>";
    }
    for (const char* name : kStaging) {
        const std::string path = WherePut(layout, name);
        if (w.world.Exists(path)) left[name] = w.world.Read(path);
    }
    return left;
}

// Runs the scenario on a fresh world through `files`; whatever way it ends
// (done, a fatal stop, a simulated death, the script running out at a
// prompt) the files are then what is left on the disk.
Left RunAndStartAgain(const Scenario& scenario, Layout layout, FileServices* files) {
    HeadlessWorld w(kWorld);
    const std::string folder = w.world.Folder();
    if (layout == Layout::LinkedGameText) {
        std::filesystem::create_directory(folder + "/real");
        std::filesystem::rename(folder + "/gametext.dat", folder + "/real/gametext.dat");
        std::filesystem::create_symlink("real/gametext.dat", folder + "/gametext.dat");
    }
    if (layout == Layout::PlantedCompanyLink) {
        std::filesystem::create_directory(folder + "/elsewhere");
        w.world.Write(kVictim, kOldList);
        std::filesystem::create_symlink(kVictim, folder + "/company.dat");
    } else {
        w.world.Write("company.dat", kOldList);
    }
    if (scenario.prepare) scenario.prepare(w);
    if (files) w.platform.SetFiles(*files);
    try {
        scenario.run(w);
    } catch (const FatalError&) {
    } catch (const test::SimulatedKill&) {
    } catch (const ScriptExhausted&) {
    } catch (const ProgramExit&) {
    }
    Left left;
    left.ended = Contents(w, layout);
    // The next start, on the system's files.
    w.platform.SetFiles(SystemFiles());
    FinishUnfinishedSwap(SystemFiles(), "gametext.dat");
    SettleCompanyList(w.ed);
    left.started = Contents(w, layout);
    if (layout == Layout::LinkedGameText)
        left.started["gametext.dat is a link"] =
            std::filesystem::is_symlink(folder + "/gametext.dat") ? "yes" : "no";
    if (layout == Layout::PlantedCompanyLink) left.started[kVictim] = w.world.Read(kVictim);
    return left;
}

std::map<std::string, std::string> RunOn(const Scenario& scenario, Layout layout, FileServices* files) {
    return RunAndStartAgain(scenario, layout, files).started;
}

bool HoldsWhole(const std::map<std::string, std::string>& left, const std::string& version) {
    for (const auto& [name, content] : left)
        if (content == version) return true;
    return false;
}

// The world's own files as one: all as in `a`, or all as in `b`.
bool AllAsIn(const std::map<std::string, std::string>& left, const std::map<std::string, std::string>& a,
             const std::map<std::string, std::string>& b, const std::vector<std::string>& names) {
    bool allA = true, allB = true;
    for (const std::string& name : names) {
        allA = allA && left.at(name) == a.at(name);
        allB = allB && left.at(name) == b.at(name);
    }
    return allA || allB;
}

std::string Dump(const std::map<std::string, std::string>& left) {
    std::string out;
    for (const auto& [name, content] : left) out += "--- " + name + ":\n" + content + "\n";
    return out;
}

class FaultSweep : public testing::TestWithParam<std::tuple<Scenario, Layout>> {};

TEST_P(FaultSweep, EveryFileIsOldOrCompletelyNew) {
    const Scenario& scenario = std::get<0>(GetParam());
    const Layout layout = std::get<1>(GetParam());
    std::map<std::string, std::string> old =
        RunOn({scenario.name, [](HeadlessWorld&) {}, scenario.prepare}, layout, nullptr);
    FaultyFiles counting;
    std::map<std::string, std::string> fresh = RunOn(scenario, layout, &counting);
    ASSERT_NE(fresh["gametext.dat"], old["gametext.dat"]) << "the clean run changed nothing";
    if (scenario.kept) {
        EXPECT_NE(fresh["gametext.dat"].find(scenario.kept), std::string::npos) << "another program's save was lost";
    }
    if (layout == Layout::LinkedGameText) {
        EXPECT_EQ(fresh["gametext.dat is a link"], "yes");
    }
    if (layout == Layout::PlantedCompanyLink) {
        EXPECT_EQ(fresh[kVictim], kOldList);
    }

    int points = 0;
    for (FaultyFiles::Mode mode : {FaultyFiles::kFail, FaultyFiles::kKill}) {
        for (int op = 0; op < FaultyFiles::kOpCount; ++op) {
            for (int n = 1; n <= counting.Count(FaultyFiles::Op(op)); ++n) {
                std::string where = std::string(mode == FaultyFiles::kKill ? "killed before " : "failing ") +
                                    test::OpName(FaultyFiles::Op(op)) + " #" + std::to_string(n);
                SCOPED_TRACE(where);
                FaultyFiles faulty;
                faulty.FailAt(FaultyFiles::Op(op), n, mode);
                const Left both = RunAndStartAgain(scenario, layout, &faulty);
                const std::map<std::string, std::string>& ended = both.ended;
                std::map<std::string, std::string> left = both.started;
                ++points;
                if (!faulty.Failed()) continue;  // this run took another path and never got there
                if (scenario.swap) {
                    // Both versions of each file whole somewhere, whatever the fault.
                    for (const char* name : kFiles)
                        if (old[name] != "<missing>") {
                            const bool madeAnew = scenario.overChange && std::string(name) == "gametext.dat.bak";
                            EXPECT_TRUE(HoldsWhole(ended, old[name]) ||
                                        (madeAnew && HoldsWhole(ended, fresh["gametext.dat"])))
                                << "a version of " << name << " is lost:\n"
                                << Dump(ended);
                        }
                    if (scenario.overChange) {
                        EXPECT_TRUE(HoldsWhole(ended, fresh["gametext.dat"]) || left["gametext.dat"] == old["gametext.dat"])
                            << "the version made to come in is lost half-way:\n"
                            << Dump(ended);
                    }
                    EXPECT_TRUE(AllAsIn(left, old, fresh, {kFiles[0], kFiles[1], kFiles[2], kFiles[3]}))
                        << "after the next start the files are half swapped:\n"
                        << Dump(left);
                } else {
                    EXPECT_TRUE(AllAsIn(left, old, fresh, {"gametext.dat", "company.dat"}))
                        << "gametext.dat and company.dat tell of two worlds:\n"
                        << Dump(left);
                }
                for (const char* name : kFiles) {
                    std::string file(name);
                    bool backup = file.size() > 4 && file.compare(file.size() - 4, 4, ".bak") == 0;
                    std::string of = backup ? file.substr(0, file.size() - 4) : file;
                    bool aVersion = backup && (left[name] == old[of] || left[name] == fresh[of]);
                    EXPECT_TRUE(left[name] == old[name] || left[name] == fresh[name] || aVersion)
                        << name << " is neither old nor new:\n"
                        << left[name];
                }
                if (layout == Layout::LinkedGameText) {
                    EXPECT_EQ(left["gametext.dat is a link"], "yes");
                }
                if (layout == Layout::PlantedCompanyLink) {
                    EXPECT_EQ(left[kVictim], kOldList);
                }
            }
        }
    }
    RecordProperty("fault_points", std::to_string(points));
    std::printf("fault sweep, %s%s%s: %d fault points\n", scenario.name, layout == Layout::Plain ? "" : ", ",
                LayoutName(layout), points);
}

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

INSTANTIATE_TEST_SUITE_P(Actions, FaultSweep,
                         testing::Combine(testing::ValuesIn(kScenarios),
                                          testing::Values(Layout::Plain, Layout::LinkedGameText,
                                                          Layout::PlantedCompanyLink)),
                         [](const testing::TestParamInfo<std::tuple<Scenario, Layout>>& param) {
                             std::string name;
                             for (const char* c = std::get<0>(param.param).name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name + LayoutName(std::get<1>(param.param));
                         });

}  // namespace
}  // namespace bw
