// Where a module body ends, in the game text file and in the rows held in
// memory. Opening and saving a module both go through these routines, so a
// save always drops exactly the body that opening the module showed.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "catalogue/TextFile.h"
#include "core/Editor.h"

namespace bw {

// The header of the module `label`: characters 1 to 8 of the trimmed line
// are the label followed by "****".
bool IsHeaderOf(const std::string& trimmed, const std::string& label);

enum class BodyLineKind {
    Script,     // a line of the body
    EndMarker,  // "****END" in characters 1 to 7: the body's last line
    Outside,    // a module header, close line or directory line: the body
                // ended before it (only a hand-edited file gets here)
};
// Letter case does not count: every rewrite upper-cases the file.
BodyLineKind ClassifyBodyLine(const std::string& trimmed);

// A body as the file holds it, read right after its header.
struct FileBody {
    std::vector<std::string> lines;        // script lines, trimmed
    std::optional<std::string> endMarker;  // the end marker as read
    std::optional<std::string> after;      // the Outside line that ended it
};
// Reads up to and including the end marker, or up to the line that shows
// the body is over, or to the end of the file. Nothing is read when the
// reader is already at its end.
FileBody ReadModuleBody(TextReader& in);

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
