// What a button does, said in the message bar while the pointer rests on
// it. Every hotspot a screen registers has its text here, within the
// bar's 56 characters; the event loop asks for it when the pointer crosses
// into another hotspot, and for nothing while the pointer is still.
#pragma once
#include <string>

#include "core/Editor.h"

namespace bw {

// The help for hotspot `hotspot` of the screen on show; "" for the
// deletion question's catch-all (the whole screen, not a button: the
// question stays in sight) and for a hotspot no help names.
std::string HoverHelpText(const Editor& ed, int hotspot);

// Whether `hotspot` is a catch-all covering the whole screen.
bool IsCatchAllHotspot(const Editor& ed, int hotspot);

// The pointer now rests on `hotspot` (0: on none): the help for it is
// drawn, what it covered kept; the help for the one before taken away.
void PointAt(Editor& ed, int hotspot);

// Takes the help away, the bar as it was; before an action or a redraw.
void EndHover(Editor& ed);

}  // namespace bw
