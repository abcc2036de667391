// The one-line text entry field; the result is left in InputText.
#pragma once
#include "core/Editor.h"

namespace bw {

// The keys that close the field, as FieldExitKey reports them.
inline constexpr int kFieldEnter = 13, kFieldTab = 9, kFieldEscape = 27;

void EditField(Editor& ed, int x, int y, int FieldWidth, int colour);

}  // namespace bw
