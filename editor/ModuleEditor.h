#pragma once
#include <string>

#include "core/Editor.h"

namespace bw {
// Draws the module editor; keep = 0 loads the module's lines first.
void ShowModuleEditor(Editor& ed, const std::string& label, int keep);
}  // namespace bw
