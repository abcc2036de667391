#include "app/EventLoop.h"

#include "app/Mouse.h"
#include "core/Text.h"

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

void ShowPointer(Editor& ed) { MouseCall(ed, kShowPointer, 0); }

void HidePointer(Editor& ed) { MouseCall(ed, kHidePointer, 0); }

void ReadPointer(Editor& ed) { MouseCall(ed, kReadPointer, 0); }

// Polls once per display frame until a new press of the left button lands
// on a hotspot; returns that hotspot's index. A press that hits nothing
// stays taken until the button is seen up, so sliding onto a hotspot while
// holding it does nothing.
int WaitForHit(Editor& ed) {
    // A release during the action that just ran (inside a text field, say)
    // frees the latch before the first wait.
    ReadPointer(ed);
    DerivePointerPosition(ed);
    if (ed.ClickLatch == 1 && ed.LeftButton == 0) ed.ClickLatch = 0;
    for (;;) {
        // The wait comes first, so a press is acted on in the frame it arrives.
        ed.platform.WaitInput();
        ReadPointer(ed);
        DerivePointerPosition(ed);
        // Keys typed here are dropped; only a capital X means something.
        if (ed.platform.ReadKey() == "X") DebugReadout(ed);
        if (ed.ClickLatch == 1 && ed.LeftButton == 0) ed.ClickLatch = 0;
        if (ed.ClickLatch == 0 && ed.LeftButton == -1) {
            ed.ClickLatch = 1;
            int hit = HitTest(ed);
            if (hit != 0) return hit;
        }
    }
}

}  // namespace

void EventLoop(Editor& ed) {
    for (;;) {
        ShowPointer(ed);
        int hit = WaitForHit(ed);
        // Actions draw, and drawing happens only with the pointer hidden.
        HidePointer(ed);
        ed.ActionText = ed.HotAction(hit);
        ed.platform.Tone(7000, 1);
        if (Dispatch(ed) == DispatchResult::RestartOuterLoop) return;
    }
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
    // loop head draws the directory afresh afterwards.
    ed.platform.RunCommand("ironveil.exe");
}

}  // namespace bw
