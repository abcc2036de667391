// Text in the editor's own 5 x 7 bitmap font.
#pragma once
#include <string>

#include "core/Editor.h"

namespace bw {

// size 0 normal, 1 double, anything else draws nothing.
void DrawText(Editor& ed, const std::string& text, int x, int y, int colour, int delay, int size);
// An empty counting loop of n passes.
void Delay(int n);

}  // namespace bw
