/*
 * Resolves the conflict hunk around the selected row. The row becomes a body position, the first
 * hunk whose marker lines or contents include it is reduced to the chosen lines, and the splice
 * runs through RecordBodyChange so that it can be undone. The message is kept before the editor
 * screen is shown again, also when no hunk matched.
 */
#include "editor/Conflicts.h"

#include "editor/BodyHistory.h"
#include "editor/ModuleEditor.h"
#include "ui/MessageBar.h"

namespace bw {

bool IsConflictMarkerRow(const std::string& line) { return MarkerOf(line) != MarkerKind::None; }

bool ResolveKeyApplies(const Editor& ed) { return ed.EditorActive == 1 && ed.CurrentLine != 0; }

void ResolveSelectedConflict(Editor& ed, HunkChoice choice) {
    ed.ActionText = "";
    const int position = ed.ModuleLines.PositionOfRow(ed.CurrentLine);
    const std::vector<std::string>& lines = ed.ModuleLines.Value().lines;
    std::string message = "no merge conflict on this line";
    for (const MarkedHunk& hunk : FindMarkedHunks(lines)) {
        // Positions count from 1, the hunk's indices from 0.
        if (position < hunk.open + 1 || position > hunk.close + 1) continue;
        // Worked out before the splice, because `lines` refers to the live body and the hunk's
        // indices stop fitting once it changes; the loop ends after one hunk for the same reason.
        const std::vector<std::string> kept = ResolvedLines(lines, hunk, choice);
        const char* name = choice == HunkChoice::Ours     ? "TAKE OURS"
                           : choice == HunkChoice::Theirs ? "TAKE THEIRS"
                                                          : "TAKE BOTH";
        RecordBodyChange(ed, name, [&] {
            // Both marker lines are included: open 2 and close 6 replace five lines from position
            // 3.
            ed.ModuleLines.Splice(static_cast<int>(hunk.open) + 1, static_cast<int>(hunk.close - hunk.open) + 1, kept,
                                  ed.ModuleLines.EndMarker());
        });
        message = choice == HunkChoice::Ours     ? "conflict resolved: ours taken"
                  : choice == HunkChoice::Theirs ? "conflict resolved: theirs taken"
                                                 : "conflict resolved: both taken, ours first";
        break;
    }
    KeepMessage(ed, message);
    GoToModuleEditor(ed);
    ed.CurrentLine = 0;
}

}  // namespace bw
