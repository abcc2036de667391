/*
 * Turns keys into line selections in the open module and draws where the window stands in a long
 * one. LineKeyLabel gives a key its label for the state on show, and IsLineKey recognises such a
 * label. AskGoToLine and MoveSelection each work out a body position and hand it to
 * SelectPosition. Positions count through the whole body, while ed.CurrentLine holds a window row,
 * 0 for no selection, so the two must be converted.
 */
#include "editor/GoToLine.h"

#include <algorithm>

#include "core/Text.h"
#include "editor/LineCommands.h"
#include "editor/LinkModule.h"
#include "editor/ModuleEditor.h"
#include "editor/TemplateListScreen.h"
#include "platform/Keyboard.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/EditField.h"
#include "ui/MessageBar.h"

namespace bw {
namespace {

// The box over the title bar, between the title and EDIT.
constexpr Rect kPositionBox{96, 2, 110, 8};
// The thumb's track: beside the rows, top of the first to foot of the last.
constexpr int kTrackX = 300, kTrackTop = 25, kTrackBottom = 8 * OpenBody::kRows + 25;
constexpr int kThumbColour = 10;

bool LineSelected(const Editor& ed) { return ed.EditorActive == 1 && ed.CurrentLine != 0; }

}  // namespace

bool IsLineKey(const std::string& label) {
    return label == kGoToLineKey || label == kTemplatesKey || label == kMakeLinkedModuleKey || label == kSelectionUpKey || label == kSelectionDownKey ||
           label == kSelectionEnterKey || label == kSelectionEscapeKey;
}

// The order of the tests matters: the template list takes Escape for itself and silences the other
// keys, Ctrl+L needs only the editor, and the rest need a selected line.
std::string LineKeyLabel(const Editor& ed, const std::string& key) {
    if (ed.EditorActive != 1) return "";
    if (TemplateListShowing(ed)) return key == "\x1b" ? kTemplatesBack : "";
    if (key == CtrlKeyBytes('L', false)) return kGoToLineKey;
    if (!LineSelected(ed)) return "";
    if (key == CtrlKeyBytes('T', false)) return kTemplatesKey;
    if (key == ExtendedKeyBytes(scan::kF1 + 8)) return kMakeLinkedModuleKey;
    if (key == ExtendedKeyBytes(scan::kUp)) return kSelectionUpKey;
    if (key == ExtendedKeyBytes(scan::kDown)) return kSelectionDownKey;
    if (key == "\r") return kSelectionEnterKey;
    if (key == "\x1b") return kSelectionEscapeKey;
    return "";
}

void SelectPosition(Editor& ed, int position) {
    OpenBody& body = ed.ModuleLines;
    body.Reveal(position);
    ed.CurrentLine = 0;
    GoToModuleEditor(ed);
    // The row is worked out after Reveal, which may scroll: with position 10 on the top row,
    // position 12 is row 3. SelectLine reads the number back out of ActionText.
    ed.ActionText = "ID: " + Digits(body.RowOfPosition(position));
    SelectLine(ed);
    // Taken: no later test of the dispatcher reads it.
    ed.ActionText = "";
}

void AskGoToLine(Editor& ed) {
    ed.ActionText = "";
    const int last = ed.ModuleLines.EndPosition();
    ed.MessageText.clear();
    ShowMessage(ed, "");
    DrawBox(ed, {19, 180, 28, 8}, "LINE:", Filled(2, 10));
    ed.FieldPrefill = 0;
    // Escape gives back the selected row's text: nothing selected, nothing.
    const int selected = ed.CurrentLine;
    ed.CurrentLine = 0;
    EditField(ed, 48, 180, 7, 15);
    ed.CurrentLine = selected;
    const std::string typed = TrimLeft(TrimRight(ed.InputText));
    ed.InputText.clear();
    if (ed.FieldExitKey == kFieldEscape || typed.empty()) {
        ed.CurrentLine = 0;
        GoToModuleEditor(ed);
        return;
    }
    // Six digits at most keep std::stoi within an int. Signs, letters and longer numbers become 0
    // and get the same refusal as a line past the end.
    const bool digits = typed.size() <= 6 && std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int wanted = digits ? std::stoi(typed) : 0;
    if (wanted < 1 || wanted > last) {
        KeepMessage(ed, "no line " + Left(typed, 8) + ": lines 1 to " + Digits(last));
        ed.CurrentLine = 0;
        GoToModuleEditor(ed);
        return;
    }
    SelectPosition(ed, wanted);
}

void MoveSelection(Editor& ed, int step) {
    ed.ActionText = "";
    if (!LineSelected(ed)) return;
    // A step off either end changes nothing: from position 1, Up gives 0 and returns.
    const int at = ed.ModuleLines.PositionOfRow(ed.CurrentLine) + step;
    if (at < 1 || at > ed.ModuleLines.EndPosition()) return;
    SelectPosition(ed, at);
}

void DrawBodyPosition(Editor& ed) {
    const OpenBody& body = ed.ModuleLines;
    const int positions = body.EndPosition();
    if (positions <= OpenBody::kRows) return;
    const int first = body.First(), last = std::min(first + OpenBody::kRows - 1, positions);
    const std::string where = ed.CurrentLine != 0
                                  ? "line " + Digits(body.PositionOfRow(ed.CurrentLine)) + " of " + Digits(positions)
                                  : "lines " + Digits(first) + "-" + Digits(last) + " of " + Digits(positions);
    DrawBox(ed, kPositionBox, where, Filled(2, 10));
    // The thumb: as long as the window is against the body, where it stands.
    const int track = kTrackBottom - kTrackTop;
    // A body of twice the window's rows gets a thumb half the track long; the floor of 4 pixels
    // keeps it visible in a very long one.
    const int height = std::max(4, track * OpenBody::kRows / positions);
    // At First() 1 the thumb touches the track's top, at LastFirst() its foot meets kTrackBottom.
    // The inner max avoids dividing by zero when LastFirst() is 1.
    const int top = kTrackTop + (track - height) * (first - 1) / std::max(1, body.LastFirst() - 1);
    FillRect(ed, kTrackX, kTrackTop, kTrackX + 3, kTrackBottom, 0);
    FillRect(ed, kTrackX, top, kTrackX + 3, top + height, kThumbColour);
}

}  // namespace bw
