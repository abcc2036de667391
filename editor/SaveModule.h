#pragma once
#include "core/Editor.h"

namespace bw {
void SaveModule(Editor& ed);    // "SAVE"
void ChangeHeader(Editor& ed);  // "EDIT"
}  // namespace bw
