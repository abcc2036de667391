// A whole hand-edited world: the editor starts on any game text file, opens
// every server of its directory and every module of each module list,
// scrolls its body to the end and part way back (page keys and wheel), and
// saves each module unchanged. After every save nothing outside the saved
// module may differ from before (apart from the trimming and upper-casing
// every rewrite does), and no server, close line or module may be lost.
// Before each save, ERASE LINE and Ctrl+Z give the body back as it was, and
// so do F7 (a merge conflict's both sides) and Ctrl+Z.
// Then "DEL" takes the first module of the first servers and last the first
// server: each deletion takes what it names and nothing else, Ctrl+Z gives
// the file back byte for byte and Ctrl+Y the deletion again. Last, a find
// for a piece of the first line opens each result on its own line.
// No save or deletion here meets another program's change, so none may
// refuse for one: what each reads of the part it replaces is what the
// screen before it read. Every line's links keep to their line and repoint field by field; in each
// module, F4 on its first link line and F3 come back to it, the file as it was.
// In each module, EDIT looked at and given up (Escape at either prompt, or
// Enter on both) writes nothing; Ctrl+L to the last line and Up select the
// lines asked for; every hotspot has help that fits the bar, and the bar is
// as it was after it; the labels a link field offers each open a module,
// and the first, taken from the list, is the line's link. Last, the
// problems list (F8) opens each finding's module on its line.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FuzzEditor.h"
#include "app/EventLoop.h"
#include "app/Program.h"
#include "catalogue/Find.h"
#include "catalogue/Links.h"
#include "core/Text.h"
#include "editor/Conflicts.h"
#include "editor/GoToLine.h"
#include "editor/HoverHelp.h"
#include "editor/LineCommands.h"
#include "catalogue/LinkTargets.h"
#include "platform/Headless.h"
#include "editor/LinkFollow.h"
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

// As the event loop hands a click to the dispatcher.
void Click(bw::Editor& ed, const std::string& label) {
    ++ed.ClickNumber;
    ed.ActionText = label;
    bw::Dispatch(ed);
}

// The link rule on one line: each field lies inside the line and is its
// target, and pointing the links of one target elsewhere changes those
// fields and no other.
void CheckLinkRule(const std::string& line) {
    const std::vector<bw::LineLink> links = bw::LinksOf(line);
    for (const bw::LineLink& link : links) {
        if (link.begin > link.end || link.end > line.size()) bw::fuzz::Finding("a link field outside its line: " + line);
        if (link.present && line.compare(link.begin, link.end - link.begin, link.target) != 0)
            bw::fuzz::Finding("a link's target is not its field: " + line);
    }
    for (const bw::LineLink& link : links) {
        if (!link.present) continue;
        const std::string moved = bw::RepointLinks(line, link.target, "QQ77");
        const std::vector<bw::LineLink> after = bw::LinksOf(moved);
        if (after.size() != links.size()) {
            bw::fuzz::Finding("repointing changed how many links a line has: " + line);
            continue;
        }
        for (size_t i = 0; i < links.size(); ++i) {
            const bool named = links[i].present && bw::LinkKey(links[i].target) == bw::LinkKey(link.target);
            if (after[i].target != (named ? "QQ77" : links[i].target))
                bw::fuzz::Finding("repointing changed another field: " + line + " -> " + moved);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;  // the tables, not the length, are what is tried here
    bw::fuzz::FuzzEditor f;
    bw::Editor& ed = *f.ed;
    f.files.Put("gametext.dat", std::string(reinterpret_cast<const char*>(data), size));
    for (const std::string& line : bw::test::DataLines(f.files.Get("gametext.dat"))) CheckLinkRule(line);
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
                const bw::BodyLines shown = ed.ModuleLines.Value();
                Click(ed, "ID: 1");
                Click(ed, "ERASE LINE");
                Click(ed, bw::kUndoKey);
                if (!(ed.ModuleLines.Value() == shown)) bw::fuzz::Finding("ERASE LINE undone left another body");
                // A conflict key on the first row (a hunk there or not), undone.
                Click(ed, "ID: 1");
                Click(ed, bw::kTakeBothLabel);
                if (ed.CurrentLine != 0) Click(ed, "CANCLE");
                Click(ed, bw::kUndoKey);
                if (!(ed.ModuleLines.Value() == shown)) bw::fuzz::Finding("a conflict key undone left another body");
                // F4 on the first row with a link, then F3: back in this
                // module, nothing written.
                for (int row = 1; row <= bw::OpenBody::kRows; ++row) {
                    if (ed.ModuleLines.KindOfRow(row) != bw::RowKind::Line ||
                        bw::LinksOf(ed.ModuleLines.RowText(row)).empty())
                        continue;
                    Click(ed, "ID: " + std::to_string(row));
                    Click(ed, bw::kFollowLinkLabel);
                    if (ed.CurrentLine != 0) Click(ed, "CANCLE");  // the guard kept it here
                    if (!ed.FollowedLinks.steps.empty()) Click(ed, bw::kLinkBackLabel);
                    if (ed.CurrentModule != label || ed.CurrentServer != openServer)
                        bw::fuzz::Finding("F4 and F3 from " + label + " left " + ed.CurrentModule + " open");
                    if (f.files.Get("gametext.dat") != before) bw::fuzz::Finding("following a link wrote the file");
                    break;
                }
                // Help for every hotspot of the editor screen, within the
                // bar, and the screen as it was once the pointer moves off.
                {
                    const std::vector<uint8_t> screen(f.platform.Screen(),
                                                      f.platform.Screen() + bw::kScreenWidth * bw::kScreenHeight);
                    for (int i = 1; i <= ed.HotspotCount; ++i) {
                        const std::string help = bw::HoverHelpText(ed, i);
                        if (help.empty() || help.size() > 56)
                            bw::fuzz::Finding("no help that fits the bar for \"" + ed.HotAction(i) + "\"");
                        bw::PointAt(ed, i);
                    }
                    bw::EndHover(ed);
                    if (!std::equal(screen.begin(), screen.end(), f.platform.Screen()))
                        bw::fuzz::Finding("the help's bar did not come back as it was in " + label);
                }
                // The labels a link field offers: each opens a module, none
                // twice; the first, taken from the list (Down, Enter), is
                // then the link of the line, and Ctrl+Z gives the body back.
                {
                    const std::vector<std::string> labels = bw::LinkableLabels(ed, ed.CurrentServer);
                    std::set<std::string> keys;
                    for (size_t n = 0; n < labels.size(); ++n) {
                        if (!keys.insert(bw::LinkKey(labels[n])).second)
                            bw::fuzz::Finding("the label list offers " + labels[n] + " twice");
                        if (n < 4 && !bw::FindLinkedModule(ed, labels[n], ed.CurrentServer))
                            bw::fuzz::Finding("the label list offers " + labels[n] + ", which no link opens");
                    }
                    const bw::BodyLines untouched = ed.ModuleLines.Value();
                    if (!labels.empty() && ed.EditorActive == 1) {
                        Click(ed, "ID: 1");
                        Click(ed, ">");  // the first template, "(GO):goto"
                        f.platform.QueueKey(bw::HeadlessPlatform::ExtendedKey(80));
                        f.platform.QueueText("\r\r");
                        Click(ed, bw::kPaletteBarLabel);
                        const std::vector<bw::LineLink> links = bw::LinksOf(ed.ModuleLines.RowText(1));
                        if (links.size() != 1 || bw::LinkKey(links[0].target) != bw::LinkKey(bw::TrimRight(bw::TrimLeft(labels[0]))))
                            bw::fuzz::Finding("the label taken from the list is not the line's link: " +
                                              ed.ModuleLines.RowText(1) + " for " + labels[0]);
                        Click(ed, bw::kUndoKey);
                        if (!(ed.ModuleLines.Value() == untouched))
                            bw::fuzz::Finding("a label taken into a line and undone left another body");
                    }
                }
                // EDIT looked at: nothing written, however it is left.
                for (const char* keys : {"\x1b", "\r\x1b", "\r\r"}) {
                    const std::string unchanged = f.files.Get("gametext.dat");
                    f.platform.QueueText(keys);
                    Click(ed, "EDIT");
                    if (f.files.Get("gametext.dat") != unchanged)
                        bw::fuzz::Finding("EDIT given up or unchanged wrote the file in " + label);
                    if (ed.EditorActive != 1 || ed.CurrentModule != label) break;
                }
                if (ed.EditorActive != 1 || ed.CurrentModule != label) continue;
                // Ctrl+L to the end marker's line, then Up.
                {
                    const int last = ed.ModuleLines.EndPosition();
                    f.platform.QueueText(std::to_string(last) + "\r");
                    Click(ed, bw::kGoToLineKey);
                    if (ed.CurrentLine == 0 || ed.ModuleLines.PositionOfRow(ed.CurrentLine) != last)
                        bw::fuzz::Finding("Ctrl+L " + std::to_string(last) + " did not select that line in " + label);
                    Click(ed, bw::kSelectionUpKey);
                    if (last > 1 && (ed.CurrentLine == 0 || ed.ModuleLines.PositionOfRow(ed.CurrentLine) != last - 1))
                        bw::fuzz::Finding("Up did not select the line before in " + label);
                    Click(ed, bw::kSelectionEscapeKey);
                    if (ed.CurrentLine != 0) bw::fuzz::Finding("Escape left a line selected");
                }
                Click(ed, "SAVE");
                // Nobody else wrote: what the save found is what opening read.
                if (ed.MessageText.find(" changed on disk") != std::string::npos)
                    bw::fuzz::Finding("SAVE of " + label + " refused with no other program's change: " + ed.MessageText);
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
        // "DEL" on a module list, the answer, "DEL" again.
        auto deleteThrough = [&](const std::string& server, const std::string& answer) {
            Click(ed, server);
            const std::string listed = ed.CurrentServer;
            std::string before = f.files.Get("gametext.dat");
            Click(ed, "DEL");
            Click(ed, answer);
            Click(ed, "DEL");
            if (ed.MessageText.find(" changed on disk") != std::string::npos)
                bw::fuzz::Finding("DEL refused with no other program's change: " + ed.MessageText);
            std::string after = f.files.Get("gametext.dat");
            std::vector<std::string> lines = bw::test::DataLines(before);
            std::vector<std::string> expected = answer == "DEL:SERVER" ? bw::test::WithoutServer(lines, listed)
                                                                      : bw::test::WithoutModule(lines, listed, 1);
            if (bw::test::DataLines(after) != expected)
                bw::fuzz::Finding("deleting " + answer + " in " + listed + " changed more than it deleted\nbefore:\n" +
                                  Shown(before) + "after:\n" + Shown(after));
            if (bw::test::TailFromByte26(before) != bw::test::TailFromByte26(after))
                bw::fuzz::Finding("a deletion changed the bytes from the byte 26 on");
            if (after == before) return;
            Click(ed, bw::kUndoKey);
            if (f.files.Get("gametext.dat") != before) bw::fuzz::Finding("an undone deletion left other bytes");
            Click(ed, bw::kRedoKey);
            if (f.files.Get("gametext.dat") != after) bw::fuzz::Finding("a redone deletion left other bytes");
            // Another program adds a line at the end: the undo keeps it, or
            // says which part it would write over and does so only when
            // asked again; either way the redo gives their version back.
            const std::string theirs =
                after + (after.empty() || after.back() == '\n' ? "" : "\r\n") + "OUTSIDE FUZZ\r\n";
            f.files.Put("gametext.dat", theirs);
            Click(ed, bw::kUndoKey);
            if (ed.MessageText.find(" again to write over it") != std::string::npos) {
                if (f.files.Get("gametext.dat") != theirs)
                    bw::fuzz::Finding("an undo refused over another program's line wrote: " + ed.MessageText);
                Click(ed, bw::kUndoKey);
            } else if (f.files.Get("gametext.dat").find("OUTSIDE FUZZ") == std::string::npos) {
                bw::fuzz::Finding("an undo over another program's line lost it\nbefore:\n" + Shown(theirs) +
                                  "after:\n" + Shown(f.files.Get("gametext.dat")));
            }
            if (f.files.Get("gametext.dat") == theirs)
                bw::fuzz::Finding("an undo over another program's line did nothing: " + ed.MessageText);
            Click(ed, bw::kRedoKey);
            if (f.files.Get("gametext.dat") != theirs)
                bw::fuzz::Finding("a redo after an undo over another program's line left other bytes: " + ed.MessageText);
        };
        // The directory as the saves' rewrites left it (upper-cased).
        Click(ed, "BACK");
        servers.clear();
        for (int i = 1; i <= 100; ++i)
            if (!ed.ServerEntries(i).empty()) servers.push_back(ed.ServerEntries(i));
        // A few servers are enough: every deletion rewrites the whole file.
        for (size_t i = 0; i < servers.size() && i < 3; ++i) deleteThrough(servers[i], "DEL:01");
        if (!servers.empty()) deleteThrough(servers.front(), "DEL:SERVER");
        // A find for three characters of the world's first line; every
        // result opens on the line it lists.
        Click(ed, "BACK");
        std::string first = bw::test::DataLines(f.files.Get("gametext.dat")).empty()
                                ? std::string()
                                : bw::TrimLeft(bw::test::DataLines(f.files.Get("gametext.dat")).front()).substr(0, 3);
        // Only what a field takes as typed text: a control byte would reach
        // it as a key (8 is Backspace) and the prompt would hold other text.
        for (size_t i = 0; i < first.size(); ++i)
            if (static_cast<unsigned char>(first[i]) < 32 || first[i] == 127) first.resize(i);
        if (!first.empty()) {
            f.platform.QueueText(first);
            f.platform.QueueKey("\r");
            Click(ed, bw::kFindKey);
            if (!ed.Find) bw::fuzz::Finding("no results screen after a find");
            std::vector<bw::FindResult> results = ed.Find->listed;
            for (size_t i = 0; i < results.size() && i < 20; ++i) {
                Click(ed, bw::FindResultLabel(static_cast<int>(i) + 1));
                const bw::FindResult& r = results[i];
                // Where two modules of a block carry one label, opening
                // takes the first: only the window and the selection are
                // checked, not which module opened. The line selected is
                // the one that reads as the result, nearest its number;
                // a module without such a line says so and selects none.
                if (r.line > 0 && ed.EditorActive == 1) {
                    const int at = bw::FindBodyLine(ed.ModuleLines, r.line, r.text, bw::kFoundTextChars);
                    if (at == 0) {
                        if (ed.CurrentLine != 0)
                            bw::fuzz::Finding("result " + std::to_string(i + 1) + " selected a line not its own");
                        if (ed.MessageText.rfind("the line found is no longer in ", 0) != 0)
                            bw::fuzz::Finding("result " + std::to_string(i + 1) + " opened without its line, unsaid");
                    } else if (ed.CurrentLine == 0 || ed.ModuleLines.PositionOfRow(ed.CurrentLine) != at) {
                        bw::fuzz::Finding("result " + std::to_string(i + 1) + " opened without its line selected");
                    }
                    if (ed.CurrentLine != 0) Click(ed, "CANCLE");
                }
                if (ed.EditorActive == 1) Click(ed, ed.CurrentServer);  // back to the results
                if (ed.EditorActive == 0 && !ed.Find) break;
                if (!ed.Find || ed.HotspotCount == 0) break;
                if (ed.EditorActive == 0 && ed.Find && ed.Find->listed.size() != results.size()) break;
            }
        }
        // The problems list: each finding placed in a module opens it with
        // its line selected.
        Click(ed, "BACK");
        Click(ed, bw::kProblemsKey);
        if (!ed.Find || !ed.Find->problems) bw::fuzz::Finding("no problems list after F8");
        if (ed.Find && ed.Find->problems) {
            std::vector<bw::FindResult> rows = ed.Find->listed;
            if (rows.size() != ed.Find->findings.size() && rows.size() < bw::FindState::kMaxListed)
                bw::fuzz::Finding("the problems list left out a finding");
            for (size_t i = 0; i < rows.size() && i < 20; ++i) {
                Click(ed, bw::FindResultLabel(static_cast<int>(i) + 1));
                const bw::FindResult& r = rows[i];
                // As a search result: the line that reads as the one the
                // finding names, nearest its number (the first of two
                // modules of one label may be the one that opened).
                if (!r.label.empty() && r.line > 0 && ed.EditorActive == 1) {
                    const int at = bw::FindBodyLine(ed.ModuleLines, r.line, r.lineText, bw::kFoundTextChars);
                    if (at == 0 && ed.CurrentLine != 0)
                        bw::fuzz::Finding("problem " + std::to_string(i + 1) + " selected a line not its own");
                    if (at != 0 && (ed.CurrentLine == 0 || ed.ModuleLines.PositionOfRow(ed.CurrentLine) != at))
                        bw::fuzz::Finding("problem " + std::to_string(i + 1) + " opened without its line selected");
                }
                if (ed.CurrentLine != 0) Click(ed, "CANCLE");
                if (ed.EditorActive == 1) Click(ed, ed.CurrentServer);  // back to the list
                if (!ed.Find || !ed.Find->problems || ed.HotspotCount == 0) break;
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
