// The one way to the mouse driver.
#pragma once
#include "core/Editor.h"

namespace bw {

constexpr int kShowPointer = 1;
constexpr int kHidePointer = 2;
constexpr int kReadPointer = 3;

// Driver function in `function` (AX), registers BX, CX, DX in buttons, x, y;
// left and right become -1 while the button is down, else 0. build = 1 on
// the first call of a run.
void MouseCall(Editor& ed, int& function, int& buttons, int& x, int& y, int& left, int& right, int& build);
// The call as the editor makes it: on MouseRawX, MouseRawY and LeftButton.
// The button mask and the right button are read by no one, so they stay in
// the call.
void MouseCall(Editor& ed, int function);

}  // namespace bw
