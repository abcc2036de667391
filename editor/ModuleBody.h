// The open module's body in memory: placing what the file holds into the
// rows, and what a save writes back. Opening and saving both find the body's
// end with the game text file's own rule (catalogue/LineKinds.h), so a save
// always drops exactly the body that opening the module showed.
#pragma once
#include <string>
#include <vector>

#include "catalogue/LineKinds.h"
#include "core/Editor.h"

namespace bw {

// Puts a body read from the file into ModuleLines(1..100) and ModuleTail:
// lines 1 to 18 in rows 1 to 18, the end marker after them (when the file
// lacks one, "****END"), any further lines in the tail.
void PlaceModuleBody(Editor& ed, const FileBody& body);

// The first row of 1..18 that will be an end marker in the file once the
// copy-back has trimmed it; 19 when rows 1..18 are all body.
int FirstEndRow(Editor& ed);

// The body a save writes: rows before the first end marker (at most 18),
// then the tail, then "****END".
std::vector<std::string> BodyToWrite(Editor& ed);

// The body as the file will hold it after a save: BodyToWrite trimmed and
// upper-cased as the copy-back writes it. Two bodies that file alike are the
// same body, whatever the rows show past the end marker.
std::vector<std::string> BodyAsFiled(Editor& ed);
// The body in memory is what the file holds now (just loaded or saved).
void MarkSaved(Editor& ed);
// The open module's body differs from what the file holds: leaving it would
// lose changes. Never true while no module is open.
bool HasUnsavedChanges(Editor& ed);

}  // namespace bw
