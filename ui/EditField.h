// The one-line text entry field; the result is left in InputText.
#pragma once
#include <string>
#include <vector>

#include "core/Editor.h"

namespace bw {

// The keys that close the field, as FieldExitKey reports them.
inline constexpr int kFieldEnter = 13, kFieldTab = 9, kFieldEscape = 27;

void EditField(Editor& ed, int x, int y, int FieldWidth, int colour);

// A field that opens holding `text`, the characters [from, from + length)
// of it selected (drawn on a blue ground): the first key that types or
// deletes replaces the selection, an arrow keeps the text and drops the
// selection, Enter or Tab takes the text as it stands.
struct FieldStart {
    std::string text;
    size_t from = 0;
    size_t length = 0;
    // A template's placeholders: the pieces (between ":" and ",", counted
    // from 1 after the command tag) that Tab and Shift+Tab select in turn.
    // The field opens with the first selected; Tab past the last accepts
    // the text as Tab always did.
    std::vector<int> placeholders;
    // Those of the placeholders that are link fields. While one of them is
    // being filled, the labels of the editor's LabelChoice that begin with
    // what it holds are offered in a list above the field: Up and Down
    // pick, Enter or a click takes one into the field, Escape puts the
    // list away and keeps the typed text.
    std::vector<int> linkPieces;
};
// `text` with its first placeholder selected (the whole of no text when it
// has none: the caret at the end, as before).
FieldStart AtFirstPlaceholder(const std::string& text, const std::vector<int>& placeholders);
// The whole of `text`, selected.
inline FieldStart AllSelected(const std::string& text) { return {text, 0, text.size(), {}, {}}; }
void EditField(Editor& ed, int x, int y, int FieldWidth, int colour, const FieldStart& start);

// The mark a field or a row draws in the cell at (cellX, y) where its text
// goes on past what is shown: a small arrow pointing the way it goes.
void DrawGoesOnMark(Editor& ed, int cellX, int y, int colour, bool right);

}  // namespace bw
