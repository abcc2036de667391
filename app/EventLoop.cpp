#include "app/EventLoop.h"

#include "app/Mouse.h"
#include "app/WorldNow.h"
#include "catalogue/ServerScreen.h"
#include "core/Limits.h"
#include "catalogue/Find.h"
#include "core/Limits.h"
#include "core/Text.h"
#include "editor/ModuleBody.h"
#include "editor/Conflicts.h"
#include "editor/LinkFollow.h"
#include "editor/ModuleEditor.h"
#include "editor/SaveModule.h"
#include "platform/Fatal.h"
#include "editor/GoToLine.h"
#include "editor/HoverHelp.h"
#include "editor/TemplateListScreen.h"
#include "platform/Keyboard.h"
#include "ui/Display.h"

namespace bw {

namespace {

// The driver counts half pixels across; the editor halves them rounding
// down and, as it always did, takes one off both axes. The hit test
// therefore sees the column left of the pointer.
void DerivePointerPosition(Editor& ed) {
    int raw = ed.MouseRawX;
    ed.MouseX = (raw >= 0 ? raw / 2 : -((1 - raw) / 2)) - 1;
    ed.MouseY = ed.MouseRawY - 1;
}

void ShowPointer(Editor& ed) { MouseCall(ed, kShowPointer); }

void HidePointer(Editor& ed) { MouseCall(ed, kHidePointer); }

void ReadPointer(Editor& ed) { MouseCall(ed, kReadPointer); }

struct Hit {
    int hotspot = 0;
    bool wheel = false;  // a wheel notch (or a page key) moving a list or a body: no tone
    std::string keyLabel;  // a key or notch standing for an action: its label
    bool world = false;  // no input: another program changed the world's files
};

// Inside the 19 body rows of the editor screen, borders included.
bool OverBodyRows(const Editor& ed) {
    return ed.MouseX >= 18 && ed.MouseX <= 298 && ed.MouseY >= 25 && ed.MouseY <= 8 * kPageRows + 25;
}

// Page Up and Page Down move the window of a module being browsed: their
// labels, or "" for any other key or screen.
std::string PageKeyLabel(const Editor& ed, const std::string& key) {
    if (key.size() != 2 || key[0] != '\0' || !BrowsingBody(ed)) return "";
    int scan = static_cast<unsigned char>(key[1]);
    if (scan == scan::kPageUp) return kPageUpLabel;
    if (scan == scan::kPageDown) return kPageDownLabel;
    return "";
}

// The module editor's link keys: F4 follows the selected line's link, F3
// goes back to where the last one was followed from.
const std::string kFollowKey = ExtendedKeyBytes(scan::kF1 + 3);
const std::string kBackKey = ExtendedKeyBytes(scan::kF1 + 2);
// The merge conflict keys (editor/Conflicts.h): F5 takes ours, F6
// theirs, F7 both.
const std::string kTakeOursKey = ExtendedKeyBytes(scan::kF1 + 4);
const std::string kTakeTheirsKey = ExtendedKeyBytes(scan::kF1 + 5);
const std::string kTakeBothKey = ExtendedKeyBytes(scan::kF1 + 6);

// Polls once per display frame until a new press of the left button lands
// on a hotspot, or a wheel notch finds the directory's scroll arrow of its
// direction; returns that hotspot. A press that hits nothing stays taken
// until the button is seen up, so sliding onto a hotspot while holding it
// does nothing.
Hit WaitForHit(Editor& ed) {
    // A release during the action that just ran (inside a text field, say)
    // frees the latch before the first wait.
    ReadPointer(ed);
    DerivePointerPosition(ed);
    // Where the pointer rests when the screen is new is not a move.
    ed.Hover.resting = HitTest(ed);
    if (ed.ClickLatch == 1 && ed.LeftButton == 0) ed.ClickLatch = 0;
    // A click that ended a timed wait of the action is taken at once: it
    // may already be released by the next poll.
    if (ed.ClickLatch == 0 && ed.LeftButton == -1) {
        ed.ClickLatch = 1;
        if (int hit = HitTest(ed)) return {hit, false, {}};
    }
    for (;;) {
        // The wait comes first, so a press is acted on in the frame it arrives.
        ed.platform.WaitInput();
        ReadPointer(ed);
        DerivePointerPosition(ed);
        // Keys typed here are dropped; only a capital X, the keys of
        // KeyLabel, the editor's link keys and the page keys of a module
        // being browsed mean something.
        std::string key = ed.platform.ReadKey();
        if (key == "X") DebugReadout(ed);
        if (std::string label = KeyLabel(key); !label.empty()) return {0, false, label};
        if (key == kFollowKey && FollowKeyApplies(ed)) return {0, false, kFollowLinkLabel};
        if (key == kBackKey && BackKeyApplies(ed)) return {0, false, kLinkBackLabel};
        if (key == kTakeOursKey && ResolveKeyApplies(ed)) return {0, false, kTakeOursLabel};
        if (key == kTakeTheirsKey && ResolveKeyApplies(ed)) return {0, false, kTakeTheirsLabel};
        if (key == kTakeBothKey && ResolveKeyApplies(ed)) return {0, false, kTakeBothLabel};
        if (std::string label = PageKeyLabel(ed, key); !label.empty()) return {0, true, label};
        if (std::string label = LineKeyLabel(ed, key); !label.empty()) return {0, false, label};
        if (int step = ed.platform.TakeWheelStep()) {
            int arrow = HotspotLabelled(ed, step > 0 ? "scrollUP" : "scrollDN");
            if (arrow == 0) arrow = HotspotLabelled(ed, step > 0 ? kFindUp : kFindDown);
            if (arrow == 0) arrow = HotspotLabelled(ed, step > 0 ? kTemplatesUp : kTemplatesDown);
            if (arrow != 0) return {arrow, true, {}};
            if (BrowsingBody(ed) && OverBodyRows(ed)) return {0, true, step > 0 ? kWheelUpLabel : kWheelDownLabel};
        }
        if (ed.ClickLatch == 1 && ed.LeftButton == 0) ed.ClickLatch = 0;
        if (ed.ClickLatch == 0 && ed.LeftButton == -1) {
            ed.ClickLatch = 1;
            int hit = HitTest(ed);
            if (hit != 0) return {hit, false, {}};
        }
        // Another program's change, in a frame that brought the author's
        // input nothing to act on (a notice that came while an action ran
        // is taken here too).
        if (ed.platform.TakeWorldChange()) return {0, false, {}, true};
        // The pointer crossed into another hotspot (or off them all): its
        // help goes into the bar, the last one's comes off. The frame that
        // brought nothing new draws nothing.
        if (int over = HitTest(ed); over != ed.Hover.resting) {
            ed.Hover.resting = over;
            HidePointer(ed);
            PointAt(ed, over);
            ShowPointer(ed);
        }
    }
}

void DropWheelNotches(Editor& ed) {
    while (ed.platform.TakeWheelStep() != 0) {
    }
}

// The window was closed while an action waited for the author (a text
// field): the open module comes back as it is in memory, and the close
// counts as a way out like any other.
void ClosedDuringAction(Editor& ed) {
    ed.FieldPrefill = 0;
    ed.LabelChoice = {};
    ed.InputText.clear();
    ed.ActionText.clear();
    ed.CurrentLine = 0;
    GoToModuleEditor(ed);
}

// The same for a creation's field: nothing is written, and the module list
// (a new module) or the directory (a new server) comes back.
void ClosedInCreation(Editor& ed, bool server) {
    ed.FieldPrefill = 0;
    ed.InputText.clear();
    ed.ActionText = server ? std::string() : ed.CurrentServer;
    GoToServerScreen(ed, server ? kDirectoryScreen : kModuleListScreen);
    ed.ActionText.clear();
}

// A read (or any other step) of an action failed: only start-up stops the
// program. The error and its file go to the message bar; in the module
// editor the open module comes back as it is in memory, edits and all;
// elsewhere the directory is drawn again from what it last listed.
void ActionFailed(Editor& ed, const FatalError& error) {
    std::string text = error.what();
    if (!error.detail.empty()) {
        size_t slash = error.detail.rfind('/');
        text += ": " + (slash == std::string::npos ? error.detail : error.detail.substr(slash + 1));
    }
    if (text.size() > static_cast<size_t>(kMessageChars)) text.resize(static_cast<size_t>(kMessageChars));
    ed.FieldPrefill = 0;
    ed.LabelChoice = {};
    ed.InputText.clear();
    ed.ActionText.clear();
    ed.MessageText = text;
    if (ed.EditorActive == 1) {
        ed.CurrentLine = 0;
        GoToModuleEditor(ed);
    } else {
        GoToServerScreen(ed, kDirectoryScreen);
    }
}

}  // namespace

void EventLoop(Editor& ed) {
    // The last hit was a wheel notch (or a page key): notches still waiting
    // are the rest of the same turn, taken one a frame.
    bool scrolling = false;
    for (;;) {
        // The screen on show, drawn from the state if an action, a failure
        // or another program's change left it due.
        DrawScreenDue(ed);
        ShowPointer(ed);
        // Notches turned while an action held the input (a text field, a
        // timed message) meant nothing there. Kept, they would scroll the
        // body in the frame of the next click, under the row it was aimed
        // at, and count as a click of their own before it.
        if (!scrolling) DropWheelNotches(ed);
        scrolling = false;
        Hit hit;
        try {
            hit = WaitForHit(ed);
            scrolling = hit.wheel;
        } catch (const WindowClosed&) {
            ++ed.ClickNumber;
            HidePointer(ed);
            EndHover(ed);
            // A header change waiting for its answer about links is written.
            SettleRelinkOffer(ed, kCloseWay);
            if (MayLeave(ed, kCloseWay)) throw;
            continue;
        }
        // Actions draw, and drawing happens only with the pointer hidden.
        HidePointer(ed);
        // Whatever comes next starts from the bar as it was.
        EndHover(ed);
        if (hit.world) {
            // Not a click: what a click began (a question, a warning) waits on.
            ShowWorldAsItIsNow(ed);
            continue;
        }
        ++ed.ClickNumber;
        ed.MessageText.clear();  // a kept result lasts until the next click
        ed.ActionText = hit.keyLabel.empty() ? ed.HotAction(hit.hotspot) : hit.keyLabel;
        // The wheel scrolls silently: a tone per notch would buzz. A key
        // makes its own sound.
        if (!hit.wheel && hit.keyLabel.empty()) ed.platform.Tone(7000, 1);
        DispatchResult result = DispatchResult::Continue;
        const std::string clicked = ed.ActionText;
        try {
            result = Dispatch(ed);
        } catch (const WindowClosed&) {
            // A line typed into the module editor's field and not yet
            // entered is the author's work too: the close asks first. So
            // is a new module's label and description, or a new server's
            // name, half typed: the screen the field was opened on comes
            // back with the warning, and a second close leaves.
            const bool typing = !ed.InputText.empty();
            if (ed.EditorActive != 1 && typing && (clicked == "ADD NEW SUB MODULE" || clicked == "MAP")) {
                ++ed.ClickNumber;
                ClosedInCreation(ed, clicked == "MAP");
                WarnBeforeLeaving(ed, kCloseWay);
                continue;
            }
            if (!HasUnsavedChanges(ed) && !(typing && ed.EditorActive == 1)) throw;
            ++ed.ClickNumber;
            ClosedDuringAction(ed);
            if (MayLeave(ed, kCloseWay)) WarnBeforeLeaving(ed, kCloseWay);
            continue;
        } catch (const FatalError& error) {
            ActionFailed(ed, error);
            continue;
        }
        if (result == DispatchResult::RestartOuterLoop) return;
    }
}

std::string KeyLabel(const std::string& key) {
    if (key == CtrlKeyBytes('Z', false)) return kUndoKey;
    if (key == CtrlKeyBytes('Y', false) || key == CtrlKeyBytes('Z', true)) return kRedoKey;
    if (key == CtrlKeyBytes('F', false)) return kFindKey;
    if (key == ExtendedKeyBytes(scan::kF1 + 7)) return kProblemsKey;
    return {};
}

int HotspotLabelled(const Editor& ed, const std::string& label) {
    for (int i = 1; i <= ed.HotspotCount; ++i) {
        if (ed.HotAction(i) == label) return i;
    }
    return 0;
}

int HitTest(const Editor& ed) {
    // Strict on all four sides: a box's border line never hits. Where boxes
    // overlap, the one registered first wins.
    for (int i = 1; i <= ed.HotspotCount; ++i) {
        if (ed.HotX(i) < ed.MouseX && ed.MouseX < ed.HotX(i) + ed.HotW(i) && ed.HotY(i) < ed.MouseY &&
            ed.MouseY < ed.HotY(i) + ed.HotH(i))
            return i;
    }
    return 0;
}

void DebugReadout(Editor& ed) {
    // Each number is printed with its sign position and one blank after it.
    ed.platform.GridPrint(1, 1, "MOUSE CORDS " + NumberText(ed.MouseX) + " " + NumberText(ed.MouseY) + " ", 15);
    ed.platform.GridPrint(2, 1, "ACTION " + ed.ActionText, 15);
}

void RunPreview(Editor& ed) {
    // The player's outcome is not looked at: whatever happens, the outer
    // loop head draws the directory afresh afterwards. A player that could
    // not be found or started is said so on it.
    std::string problem = ed.platform.RunCommand("ironveil.exe");
    if (!problem.empty()) ed.MessageText = problem;
}

}  // namespace bw
