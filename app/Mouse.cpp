#include "app/Mouse.h"

namespace bw {

// The driver was once reached through a machine-code stub built on the
// first call (build = 1). This platform has no interrupt to raise, so the
// three functions the editor uses go straight to the platform's pointer and
// the build flag is accepted and has nothing to build. The function code
// comes back unchanged, as the driver left AX for these functions.
void MouseCall(Editor& ed, int& function, int& buttons, int& x, int& y, int& left, int& right, int& build) {
    static_cast<void>(build);
    switch (function) {
        case kShowPointer:
            ed.platform.ShowPointer();
            break;
        case kHidePointer:
            ed.platform.HidePointer();
            break;
        case kReadPointer:
            ed.platform.ReadPointer(buttons, x, y);
            break;
        default:
            break;  // the editor calls no other function
    }
    // Bit 0 is the left button, bit 1 the right; the middle button and any
    // further bits mean nothing here.
    left = (buttons & 1) != 0 ? -1 : 0;
    right = (buttons & 2) != 0 ? -1 : 0;
}

void MouseCall(Editor& ed, int function) {
    int buttons = 0, right = 0, build = 0;
    MouseCall(ed, function, buttons, ed.MouseRawX, ed.MouseRawY, ed.LeftButton, right, build);
}

}  // namespace bw
