#pragma once
#include "core/Editor.h"

namespace bw {
inline constexpr int kDirectoryScreen = 0;   // the server directory
inline constexpr int kModuleListScreen = 1;  // the module list of ActionText's server
// mode: one of the two above.
void ShowServerScreen(Editor& ed, int mode);
}  // namespace bw
