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

}  // namespace bw
