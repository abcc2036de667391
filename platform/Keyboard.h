// Turning what the window system reports into the keys the editor reads:
// one byte for a typed character, or a zero byte and the PC scan code.
#pragma once
#include <string>
#include <vector>

namespace bw {

// The PC scan codes of the extended keys.
namespace scan {
inline constexpr int kShiftTab = 15;
inline constexpr int kF1 = 59;  // F1..F10 are 59..68
inline constexpr int kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77;
inline constexpr int kEnd = 79, kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83;
inline constexpr int kF11 = 133, kF12 = 134;
}  // namespace scan

inline std::string ExtendedKeyBytes(int scanCode) {
    return std::string(1, '\0') + static_cast<char>(scanCode);
}

// Ctrl with a letter. The PC gave a control byte for it (Ctrl+Z was byte
// 26, the end of a DOS text file), which a text field would type into the
// line; here it arrives as an extended key of its own, which every text
// field ignores: the letter's number (A 1 .. Z 26) after kCtrlLetters, or
// after kCtrlShiftLetters with Shift held too.
inline constexpr int kCtrlLetters = 0xC0;
inline constexpr int kCtrlShiftLetters = 0xE0;
// letter: 'A' to 'Z' (or 'a' to 'z').
inline std::string CtrlKeyBytes(char letter, bool shift) {
    int number = (letter | 0x20) - 'a' + 1;
    return ExtendedKeyBytes((shift ? kCtrlShiftLetters : kCtrlLetters) + number);
}

// The keys for a piece of typed UTF-8 text, one byte each in code page 437.
// Characters the code page lacks are dropped, and so are pictures that the
// code page keeps on control bytes the editor would take for Enter, Tab,
// Escape, Backspace or the start of an extended key, or that would split or
// end a line of a text file (a typed note sign must not end a field).
std::vector<std::string> TypedKeys(const std::string& utf8);

}  // namespace bw
