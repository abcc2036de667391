// Boxes, framed windows and the hotspot registry.
#pragma once
#include <string>

#include "core/Editor.h"

namespace bw {

// bg: a colour, -1 outline and caption, -2 caption only, -3 nothing
// (an invisible hotspot). hot = 1 registers the rectangle with the caption
// as its action label.
void DrawBox(Editor& ed, int x, int y, int w, int h, const std::string& caption, int bg, int fg, int delay,
             int hot);
// frame = 1 draws the whole framed window; other values only the title.
void DrawWindow(Editor& ed, int x, int y, int w, int h, const std::string& title, int frame);

}  // namespace bw
