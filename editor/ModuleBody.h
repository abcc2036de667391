// The open module's body in memory (core/OpenBody.h) and the game text
// file's rules for it: placing what the file holds, what a save writes back,
// and what a line put into a row does. Opening and saving both find the
// body's end with the file's own rule (catalogue/LineKinds.h), so a save
// always drops exactly the body that opening the module showed.
#pragma once
#include <string>
#include <vector>

#include "catalogue/LineKinds.h"
#include "core/Editor.h"

namespace bw {

// Puts a body read from the file into ModuleLines, the window at its top.
// A body the file left without an end marker gets "****END".
void PlaceModuleBody(Editor& ed, const FileBody& body);

// The body a save writes: every line, then "****END".
std::vector<std::string> BodyToWrite(const Editor& ed);

// The body as the file will hold it after a save: BodyToWrite trimmed and
// upper-cased as the copy-back writes it. Two bodies that file alike are the
// same body.
std::vector<std::string> BodyAsFiled(const Editor& ed);
// The body in memory is what the file holds now (just loaded or saved).
void MarkSaved(Editor& ed);
// The open module's body differs from what the file holds: leaving it would
// lose changes. Never true while no module is open.
bool HasUnsavedChanges(const Editor& ed);

// What the row commands do to the body line under `row` (1 to 19), wherever
// the window stands. Every line the screen shows is one the save writes:
//  - PutRowLine: `text` becomes the line under the row, unless it would read
//    as file structure (BodyLineRefusal): then the bar says why, the line
//    keeps its text and the answer is false. Into the end row or
//    a row below it, a line extends the body to that row (the rows between
//    become empty lines, the end marker moves to the row after it, and the
//    window moves one row up when that was below the last row); an empty
//    text below the end changes nothing. A text that files as an end marker
//    ends the body there, as the file would read it.
//  - EraseRowLine: the line becomes empty; on the end row an empty line is
//    put there (the end marker moves down); below the end, nothing.
//  - InsertBlankRow: an empty line comes in before the line under the row
//    (on the end row: before the end marker, kept in view); below the end,
//    nothing.
//  - DeleteBlankRow: an empty body line goes and the lines after it move
//    up; false (nothing done) when the row shows text.
bool PutRowLine(Editor& ed, int row, std::string text);
// A whole body put in place (PASTE ALL) under the same rule: false, with the
// bar saying why and the body as it was, when one of its lines is refused.
bool PutBody(Editor& ed, BodyLines body);
void EraseRowLine(Editor& ed, int row);
void InsertBlankRow(Editor& ed, int row);
bool DeleteBlankRow(Editor& ed, int row);

}  // namespace bw
