// The message bar at the foot of the screen, where prompts ask and actions
// report what they did.
#pragma once
#include <string>

#include "core/Editor.h"

namespace bw {

// Writes `text` into the message bar, over whatever it held.
void ShowMessage(Editor& ed, const std::string& text);

}  // namespace bw
