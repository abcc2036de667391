// A whole hand-edited world: the editor starts on any game text file, opens
// every server of its directory and every module of each module list,
// scrolls its body to the end and part way back (page keys and wheel), and
// saves each module unchanged. After every save nothing outside the saved
// module may differ from before (apart from the trimming and upper-casing
// every rewrite does), and no server, close line or module may be lost.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzEditor.h"
#include "app/EventLoop.h"
#include "app/Program.h"
#include "core/Text.h"
#include "editor/ModuleEditor.h"
#include "platform/Fatal.h"
#include "support/WorldCheck.h"

namespace {

// The file's lines, one to a row, for the report of a finding.
std::string Shown(const std::string& bytes) {
    std::string out;
    for (const std::string& line : bw::test::DataLines(bytes)) out += "  |" + line + "\n";
    return out;
}

void Click(bw::Editor& ed, const std::string& label) {
    ed.ActionText = label;
    bw::Dispatch(ed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;  // the tables, not the length, are what is tried here
    bw::fuzz::FuzzEditor f;
    bw::Editor& ed = *f.ed;
    f.files.Put("gametext.dat", std::string(reinterpret_cast<const char*>(data), size));
    try {
        bw::StartUp(ed);
        bw::OuterLoopHead(ed);
        std::vector<std::string> servers;
        for (int i = 1; i <= 100; ++i)
            if (!ed.ServerEntries(i).empty()) servers.push_back(ed.ServerEntries(i));
        for (const std::string& server : servers) {
            Click(ed, server);
            std::vector<std::string> modules;
            for (int i = 1; i <= 100; ++i)
                if (!ed.ModuleEntries(i).empty()) modules.push_back(ed.ModuleEntries(i));
            for (const std::string& module : modules) {
                Click(ed, module);
                std::string before = f.files.Get("gametext.dat");
                std::string openServer = ed.CurrentServer, label = ed.CurrentModule;
                // To the end marker and back a little: the save is the same
                // wherever the window stands.
                for (int first = 0; first != ed.ModuleLines.First();) {
                    first = ed.ModuleLines.First();
                    Click(ed, bw::kPageDownLabel);
                }
                Click(ed, bw::kWheelUpLabel);
                Click(ed, bw::kPageUpLabel);
                Click(ed, bw::kWheelDownLabel);
                Click(ed, "SAVE");
                std::string after = f.files.Get("gametext.dat");
                std::string problem = bw::test::ChangedOutsideModule(before, after, openServer, label);
                for (const std::string& lost : bw::test::LostData(before, after, openServer, label))
                    if (problem.empty()) problem = lost;
                if (!problem.empty())
                    bw::fuzz::Finding("save of " + label + " in " + openServer + ": " + problem + "\nbefore:\n" +
                                      Shown(before) + "after:\n" + Shown(after));
                if (bw::test::TailFromByte26(before) != bw::test::TailFromByte26(after))
                    bw::fuzz::Finding("the bytes from the byte 26 on changed");
                Click(ed, ed.CurrentServer);  // back to the module list
            }
        }
    } catch (const bw::FatalError&) {
        // A file the editor refuses (no data left where a reader needs a
        // line, a table overrun) stops it cleanly: not a finding.
    } catch (const bw::ScriptExhausted&) {
        bw::fuzz::Finding("an action waited for input");
    } catch (const bw::ProgramExit&) {
        bw::fuzz::Finding("the program ended on its own");
    }
    return 0;
}
