#pragma once
#include <optional>
#include <string>

#include "core/Editor.h"

namespace bw {
void SaveModule(Editor& ed);    // "SAVE"
void ChangeHeader(Editor& ed);  // "EDIT"

// The rewrite that puts the open module back: its header (the one read, or
// `header` when given) and the body held in memory in place of the first
// header of CurrentModule and its old body.
void WriteModule(Editor& ed, const std::optional<std::string>& header);
// Whether `label` can become the open module's label: four characters, no
// leading space, and no other module's header in the game text file carries
// it (compared upper-cased).
bool LabelAvailable(Editor& ed, const std::string& label);
}  // namespace bw
