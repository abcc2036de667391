// The one-line text entry field; the result is left in InputText.
#pragma once
#include "core/Editor.h"

namespace bw {

void EditField(Editor& ed, int x, int y, int FieldWidth, int colour);

}  // namespace bw
