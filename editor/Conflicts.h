// Conflict hunks a merge left in a module body (catalogue/LineMerge.h):
// their marker rows are marked on the editor screen, and with a line of a
// hunk selected one key resolves the whole hunk, an undoable line edit
// like any other:
//   F5  take ours      the lines between "<<<<<<<" and "|||||||" (or "=======")
//   F6  take theirs    the lines between "=======" and ">>>>>>>"
//   F7  take both      ours, then theirs
// The marker lines and the base's lines go in each case.
#pragma once
#include <string>

#include "catalogue/LineMerge.h"
#include "core/Editor.h"

namespace bw {

// The keys' action labels: no screen registers them, so no click makes them.
inline constexpr const char* kTakeOursLabel = "RESOLVE:OURS";
inline constexpr const char* kTakeTheirsLabel = "RESOLVE:THEIRS";
inline constexpr const char* kTakeBothLabel = "RESOLVE:BOTH";

// A conflict marker row: "<<<<<<<", "|||||||", "=======" or ">>>>>>>",
// alone or followed by a space and a name.
bool IsConflictMarkerRow(const std::string& line);

// With a line selected in the editor: the keys mean something.
bool ResolveKeyApplies(const Editor& ed);

// The hunk holding the selected line resolved as `choice`; the editor
// drawn again with nothing selected and the bar saying what was taken (or
// that the line is in no hunk).
void ResolveSelectedConflict(Editor& ed, HunkChoice choice);

}  // namespace bw
