// Undo and redo of line edits: the history of the open module's body, from
// the moment it was opened until it closes (another module opened, the
// editor left). SAVE does not end it: an undo after SAVE makes the body
// differ from the file again, and the SAVE button and the guard say so.
//
// Each step keeps only what its change replaced: where the body first
// differs, the lines that were there and the lines put there (the longest
// runs both bodies share at the start and at the end are left out), and
// the end marker before and after. An undo or redo of any step is one
// splice of the body, however long the module.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/Editor.h"

namespace bw {

struct BodyHistory {
    struct Step {
        std::string name;                   // the command, as the message bar names it
        int at = 1;                         // the first body line that changed
        std::vector<std::string> before;    // the lines there before the change
        std::vector<std::string> after;     // the lines there after it
        std::string endBefore, endAfter;    // the end marker held
        int firstBefore = 1, firstAfter = 1;  // the window's first row
    };
    // Steps kept; the oldest goes when a new one would pass this.
    static constexpr size_t kMaxSteps = 1000;
    std::deque<Step> done;    // the last one is undone first
    std::vector<Step> undone;  // the last one is redone first
};

// Runs `change` on the open body; when it changed the body, the change
// becomes the newest step (and what was undone can no longer be redone).
void RecordBodyChange(Editor& ed, const std::string& name, const std::function<void()>& change);
// The open module closed: its history goes with it.
void EndBodyHistory(Editor& ed);
// Ctrl+Z (redo = false) or Ctrl+Y in the module editor: the step taken
// back or done again, the editor drawn again with nothing selected, the
// window where it stood before the step (undo) or after it (redo) and the
// changed line in sight, and the message bar saying what was undone.
void UndoLineEdit(Editor& ed, bool redo);

}  // namespace bw
