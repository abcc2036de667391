#include "app/Program.h"

#include <algorithm>
#include <new>

#include "catalogue/GameText.h"
#include "catalogue/LastWrite.h"
#include "catalogue/ServerScreen.h"
#include "catalogue/WorldFiles.h"
#include "app/EventLoop.h"
#include "app/Mouse.h"
#include "editor/Templates.h"
#include "platform/Fatal.h"
#include "ui/Display.h"
#include "ui/Image.h"

namespace bw {

namespace {

// The glyphs are the first 8960 bytes of the font file; a shorter file
// leaves the rest blank. A missing font is fatal: running on with every
// glyph blank would show an editor without a single readable word, and
// nothing is created in the author's folder.
void ReadFont(Editor& ed) {
    std::unique_ptr<RawFile> font = ed.platform.Files().Open(ArtPath(ed, "system1.fnt"), OpenMode::Read);
    std::fill(ed.FontData.begin(), ed.FontData.end(), uint8_t{0});
    size_t filled = 0;
    while (filled < ed.FontData.size()) {
        size_t got = font->Read(ed.FontData.data() + filled, ed.FontData.size() - filled);
        if (got == 0) break;
        filled += got;
    }
    font->Close();
}

struct Piece {
    int x1, y1, x2, y2;
};

// Where the eight frame pieces lie on the frame sheet, corners inclusive:
// top-left, top, top-right, left, right, bottom-left, bottom, bottom-right.
constexpr Piece kFramePieces[8] = {
    {0, 0, 8, 15}, {9, 0, 9, 15}, {30, 0, 38, 15}, {0, 16, 8, 16},
    {30, 16, 38, 16}, {0, 25, 8, 40}, {9, 25, 9, 40}, {30, 25, 38, 40},
};

// A world whose game text file is a link says on its first screen where
// the link leads when that is out of its folder, and why nothing will be
// written when it leads to a file the editor writes itself.
void SayWhereTheWorldLeads(Editor& ed) {
    FileServices& files = ed.platform.Files();
    if (!ed.MessageText.empty()) return;  // what "preview" had to say comes first
    try {
        std::string clash = WorldFileClash(files, ed.GameTextFileName, ed.ScratchFileName);
        if (!clash.empty()) {
            ed.MessageText = clash + " - nothing written";
        } else if (std::string where = GameTextElsewhere(files, ed.GameTextFileName); !where.empty()) {
            ed.MessageText = ElsewhereMessage(ed.GameTextFileName, where);
        }
    } catch (const FatalError&) {
        // A link that leads nowhere is said by the directory's own read.
    }
}

}  // namespace

void StartUp(Editor& ed) {
    ed.platform.EnterGraphicsMode();
    // The hotspot registry, the sprite buffers and the string tables are
    // members of the Editor: they exist, empty, from its construction on.
    ReadFont(ed);

    MouseCall(ed, kShowPointer);

    LoadImage(ed, "window.img", 0, 0, 2600, kCopyMode);
    for (int k = 1; k <= 8; ++k) {
        const Piece& p = kFramePieces[k - 1];
        CaptureBlock(ed, p.x1, p.y1, p.x2, p.y2, ed.FrameSprites[static_cast<size_t>(k)]);
    }
    // Cleared first, so a caret picture smaller than 6 x 8 leaves colour 0
    // in the rest of the caret rather than bits of the frame sheet.
    ClearScreen(ed);
    LoadImage(ed, "CURSOR.img", 0, 0, 100, kCopyMode);
    CaptureBlock(ed, 0, 0, 5, 7, ed.CursorSprite);

    MouseCall(ed, kHidePointer);
}

void OuterLoopHead(Editor& ed) {
    // Set before the directory draws its first box.
    ed.BoxEdgeColor = 120;
    ed.BoxOutlineColor = 120;
    ed.GameTextFileName = "gametext.dat";
    ed.ScratchFileName = kScratchFileName;
    // A swap a kill stopped goes first: until it ends, the company list
    // may belong to the other version of the world.
    if (std::string said = FinishUnfinishedSwap(ed.platform.Files(), ed.GameTextFileName); !said.empty())
        ed.MessageText = said;
    SettleCompanyList(ed);
    SayWhereTheWorldLeads(ed);
    FillTemplateList(ed);
    GoToServerScreen(ed, kDirectoryScreen);
    DrawScreenDue(ed);
}

void RunProgram(Editor& ed) {
    StartUp(ed);
    for (;;) {
        OuterLoopHead(ed);
        EventLoop(ed);  // returns after "preview"
    }
}

int RunEditor(Platform& platform, const std::string& startMessage) {
    int status = 1;
    try {
        Editor ed(platform);
        ed.MessageText = startMessage;
        RunProgram(ed);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    } catch (const FatalError& error) {
        status = ShowFatalScreen(platform, error);
    } catch (const std::bad_alloc&) {
        status = ShowFatalScreen(platform, FatalError(kOutOfMemory));
    }
    // Back to the display the program started with, however it ended.
    platform.LeaveGraphicsMode();
    return status;
}

}  // namespace bw
