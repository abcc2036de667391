// The editor's shared state: one object, owned by the running editor, whose
// members are the globals every routine works on. A test builds a fresh one
// on a headless platform.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CurrentScreen.h"
#include "core/HeaderPick.h"
#include "core/LabelOffer.h"
#include "core/LinkTrail.h"
#include "core/OpenBody.h"
#include "core/RelinkOffer.h"
#include "core/ServerMap.h"
#include "core/Table.h"
#include "core/TemplatePicker.h"
#include "platform/Platform.h"

namespace bw {

// A sprite block held in a buffer of fixed capacity: the block's bytes
// (width * 8 word, height word, pixels) and how many bytes the buffer holds.
struct SpriteBuffer {
    explicit SpriteBuffer(size_t capacityBytes = 0) : capacity(capacityBytes) {}
    size_t capacity;
    std::vector<uint8_t> bytes;  // empty until something is captured
    int Width() const { return bytes.size() < 4 ? 0 : (bytes[0] | (bytes[1] << 8)) / 8; }
    int Height() const { return bytes.size() < 4 ? 0 : (bytes[2] | (bytes[3] << 8)); }
};

constexpr size_t kFontBytes = 8960;

// The help the message bar shows for the button the pointer rests on:
// which hotspot it is for (0: none shown), where it stands, and what it
// covers there, put back when the pointer moves off. What the bar showed
// (a kept result, a question) is therefore never lost to the help.
struct HoverHelpShown {
    // The hotspot the pointer was last seen over. A button just clicked
    // stays under the pointer: its help waits until the pointer has left
    // it and come into a hotspot, so the click's result stays in sight.
    int resting = 0;
    int hotspot = 0;
    int x = 0, y = 0;
    SpriteBuffer under{4 + 281 * 9};
};

// What the catalogue remembers of the game text file between screens (its
// own type; the shared state only keeps it).
struct GameTextIndex;
// The last write's undo record (catalogue/LastWrite.h).
struct LastWrite;
// The open module's line-edit history (editor/BodyHistory.h).
struct BodyHistory;
// The deletion the module list is asking about (the catalogue's own type).
struct PendingDeletion;
// The last search across the world and its results (catalogue/Find.h).
struct FindState;
// What the editor last read of the parts of the game text file its writes
// replace (catalogue/SeenUnits.h).
struct SeenWorld;

struct Editor {
    explicit Editor(Platform& p) : platform(p) {}
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    Platform& platform;

    // The screen on show and whether it waits to be drawn.
    CurrentScreen Screen;

    // Hotspot registry.
    int HotspotCount = 0;
    IntTable HotX{0, 100}, HotY{0, 100}, HotW{0, 100}, HotH{0, 100};
    StringTable HotAction{0, 100};

    // Frame pieces 1 to 8 (entry 0 unused) and the caret; capacities in bytes.
    std::vector<SpriteBuffer> FrameSprites{SpriteBuffer(0),   SpriteBuffer(222), SpriteBuffer(32),
                                           SpriteBuffer(222), SpriteBuffer(22),  SpriteBuffer(22),
                                           SpriteBuffer(202), SpriteBuffer(22),  SpriteBuffer(202)};
    SpriteBuffer CursorSprite{202};
    std::vector<uint8_t> FontData = std::vector<uint8_t>(kFontBytes, 0);

    StringTable ServerEntries{1, 100};
    StringTable ModuleEntries{1, 100};
    // The open module's working copy: its whole body as one value, however
    // long, with the editor's rows a window onto it (core/OpenBody.h).
    OpenBody ModuleLines;
    // A whole body copied by COPY ALL. Before the first copy it holds what
    // an empty clipboard always pasted: eighteen empty lines.
    BodyLines ClipboardLines{std::vector<std::string>(18), kEndMarker};
    StringTable TemplateList{0, 100};
    // Where the game text file's directory lines and module headers lie, as
    // last read; the catalogue drops it whenever the file changed on disk.
    std::shared_ptr<GameTextIndex> GameTextLayout;
    // What the last write replaced and left, for taking it back.
    std::shared_ptr<LastWrite> LastWriteRecord;
    // The open module's edits, for undo and redo; none while no module is open.
    std::shared_ptr<BodyHistory> LineHistory;
    // The last find's results, while they can be gone back to.
    std::shared_ptr<FindState> Find;
    // The parts of the world the editor has read, as it read them.
    std::shared_ptr<SeenWorld> SeenParts;
    // The game text file's stamp as the editor last wrote it or redrew its
    // screen from it: a change notice that finds it so was the editor's own.
    FileStamp KnownWorldStamp;

    // Set while the module list asks which module or server to delete, or
    // whether to; the click that answers ends it.
    std::shared_ptr<PendingDeletion> Deletion;

    // Where the back key goes after links were followed.
    LinkTrail FollowedLinks;
    // EDIT's question about the links that name the old label, while open.
    RelinkOffer PendingRelink;
    // EDIT's question on the module list, while it waits for its click.
    HeaderPick HeaderChoice;
    // The list of every template, while it is open over a selected line.
    TemplatePicker TemplateChoice;
    // The labels offered under a link field of the line field.
    LabelOffer LabelChoice;
    // The help shown for the button under the pointer.
    HoverHelpShown Hover;
    // The map of a new server, while it is up.
    ServerMap NewServerMap;

    // The result of the last action that wrote (or failed to): every screen
    // draws it again in its message bar until the next click clears it.
    std::string MessageText;
    // Counts the clicks (and wheel steps and window closes) the editor has
    // taken, so that "the same action again right after" can be told apart
    // from the same action later.
    long ClickNumber = 0;
    // The way out that was refused for unsaved changes, and at which click.
    std::string LeaveWarnedFor;
    long LeaveWarnedAt = -1;

    std::string ActionText;
    std::string InputText;
    std::string ClipboardLine;
    std::string CurrentServer;
    std::string CurrentModule;
    std::string GameTextFileName;
    std::string ScratchFileName;
    std::string NewServerName;
    std::string NewServerAddress;
    std::string NewLabel;
    std::string NewDescription;
    std::string NewHeader;

    int BoxEdgeColor = 0;
    int BoxOutlineColor = 0;
    int EditorActive = 0;
    int CurrentLine = 0;
    int PaletteIndex = 0;
    int DirectoryScroll = 0;
    int FieldPrefill = 0;
    // The key that closed the last text field: 13 Enter, 9 Tab, 27 Escape.
    int FieldExitKey = 0;
    int MouseX = 0, MouseY = 0;
    int MouseRawX = 0, MouseRawY = 0;
    int LeftButton = 0;
    int ClickLatch = 0;
};

}  // namespace bw
