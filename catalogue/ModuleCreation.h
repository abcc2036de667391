#pragma once
#include "core/Editor.h"

namespace bw {
// "ADD NEW SUB MODULE".
void CreateModule(Editor& ed);
}  // namespace bw
