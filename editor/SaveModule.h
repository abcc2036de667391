#pragma once
#include <optional>
#include <string>

#include "core/Editor.h"

namespace bw {
void SaveModule(Editor& ed);    // "SAVE"
void ChangeHeader(Editor& ed);  // "EDIT"

// The rewrite that puts the open module back: its header (the one read, or
// `header` when given) and the body held in memory in place of the first
// header of CurrentModule in CurrentServer's block and its old body. False,
// with the game text file untouched, when the file holds no such header.
bool WriteModule(Editor& ed, const std::optional<std::string>& header);
}  // namespace bw
