#pragma once
#include "core/Editor.h"

namespace bw {
// mode 0: the server directory; mode 1: the module list of ActionText's server.
void ShowServerScreen(Editor& ed, int mode);
}  // namespace bw
