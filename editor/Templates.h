#pragma once
#include "core/Editor.h"

namespace bw {
// Fills TemplateList slots 0 to 37.
void FillTemplateList(Editor& ed);
}  // namespace bw
