// Line selection, the palette and the line commands: all work on the copy
// in memory.
#pragma once
#include "core/Editor.h"

namespace bw {
void SelectLine(Editor& ed);         // "ID:"
void StepPaletteBack(Editor& ed);    // "<"
void StepPaletteForward(Editor& ed); // ">"
void ManualLineEdit(Editor& ed);     // "MANUAL LINE EDIT"
void EraseLine(Editor& ed);          // "ERASE LINE"
void InsertBlankLine(Editor& ed);    // "INSERT BLANK LINE"
void DeleteBlankLine(Editor& ed);    // "DELETE BLANK LINE"
void CopyLine(Editor& ed);           // "COPY"
void CopyAll(Editor& ed);            // "COPY ALL"
void PasteAll(Editor& ed);           // "PASTE ALL"
void PasteLine(Editor& ed);          // "PASTE"
void DropSelection(Editor& ed);      // "CANCLE" in the editor
void EditFromTemplate(Editor& ed);   // the palette bar showing a text that begins with "("

// The palette bar's action label. The bar shows a template or the selected
// line's own text, which is data from the file: it is never the label, so a
// line reading "QUIT" or "SAVE" cannot act as the button of that name. No
// other dispatcher test matches this label.
inline constexpr const char* kPaletteBarLabel = "PALETTE BAR";
// A click on the palette bar: the template edit, pre-filled with the text
// shown, when that text begins with "("; nothing otherwise.
void ClickPaletteBar(Editor& ed);

// The tool strip and palette bar of a selected line; replaces every hotspot.
void DrawToolStrip(Editor& ed);
}  // namespace bw
