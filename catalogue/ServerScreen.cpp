#include "catalogue/ServerScreen.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "catalogue/LineKinds.h"
#include "catalogue/GameTextIndex.h"
#include "catalogue/SeenUnits.h"
#include "catalogue/TextFile.h"
#include "catalogue/WorldReader.h"
#include "core/Limits.h"
#include "core/Text.h"
#include "platform/Fatal.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/Image.h"
#include "ui/MessageBar.h"

namespace bw {
namespace {

int RowY(int r) { return 8 * r + 17; }


void DrawCommonFrame(Editor& ed) {
    ClearScreen(ed);
    ed.HotspotCount = 0;
    DrawWindow(ed, {1, 1, 304, 180}, "brasswhirl v1", WindowPart::Framed);
    LoadImage(ed, "EXIT.img", 304, 3, 100, kCopyMode);
    AddHotspot(ed, {304, 1, 10, 10}, "QUIT");
}

// Every directory line of the game text file into ServerEntries, in file
// order. Lines beyond the table's 100 entries are left out; entries after
// the last line found keep what they held.
void LoadDirectoryNow(Editor& ed) {
    if (const GameTextIndex* index = CurrentGameTextIndex(ed)) {
        int k = 0;
        for (const GameTextIndex::DirectoryLine& line : index->directory) {
            ++k;
            if (ed.ServerEntries.InRange(k)) ed.ServerEntries(k) = line.first50;
        }
        return;
    }
    WorldReader world(ed.platform.Files(), ed.GameTextFileName);
    world.Want(WorldReader::Body, {false, ""});
    world.Want(WorldReader::Outside, {false, ""});
    int k = 0;
    for (WorldLine line; world.Next(line);) {
        if (line.kind != WorldLineKind::Directory) continue;
        ++k;
        if (ed.ServerEntries.InRange(k)) ed.ServerEntries(k) = Left(std::string(line.text), kListedChars);
    }
    world.Close();
}

// At start-up a directory that cannot be read stops the program; later (a
// redraw after an action, after "preview") the directory keeps what it
// last listed and the bar says why.
void LoadDirectory(Editor& ed) {
    if (ed.ClickNumber == 0) return LoadDirectoryNow(ed);
    try {
        LoadDirectoryNow(ed);
    } catch (const FatalError& error) {
        if (ed.MessageText.empty())
            ed.MessageText = Left(std::string(error.what()) + ": " + ed.GameTextFileName, kMessageChars);
    }
}

// The module headers of CurrentServer's block into ModuleEntries from
// DirectoryScroll + 1 on. The block is found by the first kServerKeyChars characters of
// CurrentServer and runs to the next close line. A server that is not found,
// or whose line is the file's last, has no modules; headers beyond the
// table's end are left out.
//
// What the list shows is what DEL and ADD NEW SUB MODULE may replace or
// go among: the block (its directory line up to its close line, or up to
// the next server's line), its headers, and each module as a deletion
// takes it (its header and body) are noted as seen.
void LoadModuleList(Editor& ed) {
    WorldReader world(ed.platform.Files(), ed.GameTextFileName);
    TextReader& in = world.Reader();
    bool found = EnterServerBlock(ed, in, ed.CurrentServer);
    SeenWorld& seen = Seen(ed);
    const std::string block = BlockKey(ed.CurrentServer);
    seen.blocks.erase(block);
    seen.headers.erase(block);
    for (auto it = seen.rows.lower_bound(block + "\n"); it != seen.rows.end() && it->first.rfind(block + "\n", 0) == 0;)
        it = seen.rows.erase(it);
    if (!found) {
        world.Close();
        return;
    }
    UnitPrinter blockPrint, headerPrint;
    {
        // The directory line EnterServerBlock read, once more for its bytes.
        in.Seek(in.LineStart());
        const int64_t start = in.Offset();
        std::string_view line = TrimmedView(in.ReadLineView());
        blockPrint.Read(line, start, in.Offset());
        headerPrint.Read(line, start, in.Offset());
    }
    // Walked on from the line after it, every line handed out (each goes
    // into the block's print); lines counted from there.
    world.Resume(0, false);
    int k = 0;
    bool listing = true;
    bool blockOpen = true;
    std::optional<UnitPrinter> module;  // the module whose body is being read
    int moduleRow = 0;
    int headers = 0;
    auto endModule = [&] {
        if (module) seen.rows[RowKey(ed.CurrentServer, moduleRow)] = module->Value();
        module.reset();
    };
    for (;;) {
        // Once the table is full the rest of the block could change nothing
        // on the screen.
        if (listing && !ed.ModuleEntries.InRange(ed.DirectoryScroll + k + 1)) listing = false;
        if (!listing && !blockOpen) break;
        WorldLine walked;
        if (!world.Next(walked)) break;
        const std::string_view line = walked.text;
        const int64_t start = walked.start, next = walked.next;
        if (blockOpen) {
            // A module read is the body the walk is in: its end marker
            // ends it, as does a line of structure (not part of it).
            if (module) {
                if (walked.kind == WorldLineKind::Body || walked.kind == WorldLineKind::End) module->Read(line, start, next);
                if (walked.kind != WorldLineKind::Body) endModule();
            }
            if (walked.kind == WorldLineKind::Close) {
                blockPrint.Read(line, start, next);
                headerPrint.Read(line, start, next);
                blockOpen = false;
            } else if (walked.kind == WorldLineKind::Directory) {
                blockOpen = false;
            } else {
                blockPrint.Read(line, start, next);
                if (walked.kind == WorldLineKind::Header) {
                    headerPrint.Read(line, start, next);
                    module.emplace();
                    moduleRow = ++headers;
                    module->Read(line, start, next);
                }
            }
        }
        if (listing) {
            if (walked.kind == WorldLineKind::Header) {
                ++k;
                ed.ModuleEntries(ed.DirectoryScroll + k) = std::string(line.substr(0, kListedChars));
            }
            if (walked.kind == WorldLineKind::Close) listing = false;
        }
    }
    world.Close();
    endModule();
    seen.blocks[block] = blockPrint.Value();
    seen.headers[block] = headerPrint.Value();
}

void DrawDirectory(Editor& ed) {
    DrawBox(ed, {246, 1, 47, 10}, "preview", Filled(10, 120), kHot);
    DrawBox(ed, {18, 17, 280, 8}, "Server Directory", Filled(14, 0), kHot);
    DrawBox(ed, {19, 180, 75, 8}, "ADD NEW SERVER", Filled(2, 10), kHot);
    LoadImage(ed, "SELECT.img", 9, 181, 45, kCopyMode);
    LoadImage(ed, "SELECT.img", 300, 15, 45, kCopyMode);
    LoadImage(ed, "SELECT.img", 300, 170, 45, kCopyMode);
    // The scroll bar walks down 15 pixels a page: y 22 at page 0, 142 at 80.
    // The last step (to 81, so that entry 100 is listed) leaves the thumb
    // where page 80 put it, above the down arrow.
    LoadImage(ed, "SCROLBAR.img", 300, std::min(ed.DirectoryScroll * 3 / 2, 120) + 22, 280, kCopyMode);
    AddHotspot(ed, {300, 15, 10, 8}, "scrollUP");
    AddHotspot(ed, {300, 170, 10, 8}, "scrollDN");
    for (int r = 1; r <= kPageRows; ++r) {
        const std::string& entry = ed.ServerEntries(ed.DirectoryScroll + r);
        if (entry.empty()) continue;
        LoadImage(ed, "PRGICON.img", 8, 8 * r + 18, 45, kCopyMode);
        DrawBox(ed, {18, RowY(r), 280, 8}, entry, Filled(0, 15), kHot);
    }
    // Drawn anew for every filled entry; the last drawing shows the count.
    int n = 0;
    for (int i = 1; i <= kTableEntries; ++i) {
        if (ed.ServerEntries(i).empty()) continue;
        ++n;
        DrawBox(ed, {96, 180, 65, 8}, "total:" + NumberText(n), Filled(2, 10));
    }
}

// The list of CurrentServer's modules from ModuleEntries, as read.
void DrawModuleList(Editor& ed) {
    DrawBox(ed, {19, 180, 95, 8}, "ADD NEW SUB MODULE", Filled(2, 10), kHot);
    DrawBox(ed, {270, 1, 24, 10}, "SAVE", Filled(2, 120));
    DrawBox(ed, {246, 1, 24, 10}, "EDIT", Filled(10, 120));
    AddHotspot(ed, {246, 1, 24, 10}, "EDIT2");
    DrawBox(ed, {228, 1, 19, 10}, "DEL", Filled(10, 120));
    LoadImage(ed, "SELECT.img", 9, 181, 45, kCopyMode);
    DrawBox(ed, {18, 17, 280, 8}, ed.CurrentServer, Filled(14, 0));
    // The back arrow beside the bar looks like a button: the bar's hotspot
    // reaches over it.
    AddHotspot(ed, kServerBarWithArrow, "BACK");
    LoadImage(ed, "BACK.img", 8, 18, 100, kCopyMode);
    for (int r = 1; r <= kPageRows; ++r) {
        const std::string& entry = ed.ModuleEntries(ed.DirectoryScroll + r);
        if (!entry.empty()) DrawBox(ed, {18, RowY(r), 280, 8}, entry, Filled(0, 15), kHot);
    }
    // Registered after the rows, which keep their places in the registry.
    AddHotspot(ed, {228, 1, 19, 10}, "DEL");
}

}  // namespace

void DrawServerScreen(Editor& ed) { DrawServerScreenAs(ed, ed.Screen.kind); }

void DrawServerScreenAs(Editor& ed, ScreenKind kind) {
    DrawCommonFrame(ed);
    if (kind == ScreenKind::ModuleList)
        DrawModuleList(ed);
    else
        DrawDirectory(ed);
    // The bar row holds this screen's buttons: a kept result goes below it.
    RedrawMessage(ed, MessagePlace::BelowBar);
}

void DrawDirectoryShowing(Editor& ed, std::string belowBar) {
    DrawCommonFrame(ed);
    DrawDirectory(ed);
    DrawBelowBar(ed, std::move(belowBar));
}

namespace {
void ReadList(Editor& ed, ScreenKind kind) {
    if (kind == ScreenKind::Directory || kind == ScreenKind::CreationMap) {
        LoadDirectory(ed);
        return;
    }
    if (kind != ScreenKind::ModuleList) return;
    for (int i = 1; i <= kTableEntries; ++i) ed.ModuleEntries(i).clear();
    LoadModuleList(ed);
}
}  // namespace

void ReadServerScreen(Editor& ed) { ReadList(ed, ed.Screen.kind); }

void GoToServerScreen(Editor& ed, int mode) {
    // Whatever was due before is covered by this screen.
    ed.Screen.due = false;
    if (mode == kModuleListScreen) ed.CurrentServer = ed.ActionText;
    const ScreenKind kind = mode == kDirectoryScreen ? ScreenKind::Directory : ScreenKind::ModuleList;
    ReadList(ed, kind);
    ScreenIsNow(ed, kind, DrawServerScreen);
}

void ShowServerScreen(Editor& ed, int mode) {
    GoToServerScreen(ed, mode);
    DrawScreenDue(ed);
}

}  // namespace bw
