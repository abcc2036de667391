// A link that names no module, made whole in one step: F9 with the line
// selected adds a module of that label to the open module's server, as ADD
// NEW SUB MODULE writes one (an empty description), and the line keeps its
// text. The open module's own unsaved edits stay in memory, unsaved.
#pragma once
#include <string>

#include "core/Editor.h"

namespace bw {

inline const std::string kMakeLinkedModuleKey{"\0newlink", 8};  // F9, a line selected

// F9: the first link of the selected line that names no module becomes a
// module; the bar says why not when none can.
void MakeLinkedModule(Editor& ed);

}  // namespace bw
