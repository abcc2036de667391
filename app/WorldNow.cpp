#include "app/WorldNow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/EventLoop.h"
#include "catalogue/DeletionPrompt.h"
#include "catalogue/Find.h"
#include "catalogue/ServerCreation.h"
#include "catalogue/ServerScreen.h"
#include "core/Limits.h"
#include "core/Text.h"
#include "editor/FindActions.h"
#include "editor/LineCommands.h"
#include "editor/ModuleBody.h"
#include "editor/ModuleEditor.h"
#include "platform/Fatal.h"
#include "ui/MessageBar.h"

namespace bw {
namespace {

// The editor's screen shows its body rows, and EDIT's offer about links
// (its words are the kept message), while no line is selected: then it can
// be drawn again as it stands.
bool EditorAtRest(const Editor& ed) { return ed.CurrentLine == 0; }

// The screen on show is due to be drawn again from the state: the event
// loop draws it before it waits again.
void Redraw(Editor& ed) { ed.Screen.due = ed.Screen.draw != nullptr; }

void Say(Editor& ed, const std::string& text) {
    ed.MessageText = Left(text, kMessageChars);
    if (ed.EditorActive == 1) {
        if (EditorAtRest(ed)) Redraw(ed);
    } else {
        RedrawMessage(ed, MessagePlace::BelowBar);
    }
}

// Where line `position` of `before` (a body's lines) stands in `after`:
// the nearest position holding the same text, else the same position as
// far as `after` reaches (its end marker included).
int SameLine(const std::vector<std::string>& before, const std::vector<std::string>& after, int position) {
    const int last = static_cast<int>(after.size()) + 1;
    if (position < 1 || position > static_cast<int>(before.size())) return std::min(position, last);
    const std::string& text = before[static_cast<size_t>(position - 1)];
    for (int distance = 0; distance < last; ++distance) {
        for (int candidate : {position - distance, position + distance}) {
            if (candidate >= 1 && candidate <= static_cast<int>(after.size()) &&
                after[static_cast<size_t>(candidate - 1)] == text)
                return candidate;
        }
    }
    return std::min(position, last);
}

void EditorNow(Editor& ed) {
    const ModuleOnDisk disk = ReadModuleOnDisk(ed, ed.CurrentModule);
    if (OpenModuleMatchesDisk(ed, disk)) {
        // Another module changed: the link marks may read otherwise now.
        if (EditorAtRest(ed)) Redraw(ed);
        return;
    }
    if (!disk.found) {
        Say(ed, ed.CurrentModule + " is no longer in gametext.dat");
        return;
    }
    if (!HasUnsavedChanges(ed) && !ed.PendingRelink.open) {
        // The new lines, the window and the selection on the lines they
        // were on.
        const std::vector<std::string> before = ed.ModuleLines.Value().lines;
        const int first = ed.ModuleLines.First();
        const int selected = ed.CurrentLine != 0 ? ed.ModuleLines.PositionOfRow(ed.CurrentLine) : 0;
        LoadModule(ed, ed.CurrentModule);
        const std::vector<std::string>& after = ed.ModuleLines.Value().lines;
        ed.ModuleLines.ScrollTo(SameLine(before, after, first));
        const int row = selected != 0 ? ed.ModuleLines.RowOfPosition(SameLine(before, after, selected)) : 0;
        ed.CurrentLine = row != 0 && ed.ModuleLines.KindOfRow(row) == RowKind::Line ? row : 0;
        Redraw(ed);
        return;
    }
    if (ed.PendingRelink.open) {
        // The offer keeps the bar, and the lines stay as they are until it is
        // answered; the second SAVE or EDIT still asks before writing over.
        Redraw(ed);
        return;
    }
    Say(ed, ed.CurrentModule + " changed on disk: your edits are kept");
}

}  // namespace

void ShowWorldAsItIsNow(Editor& ed) {
    FileServices& files = ed.platform.Files();
    const FileStamp now = files.Stamp(ed.GameTextFileName);
    if (now.known && now == ed.KnownWorldStamp) return;
    ed.KnownWorldStamp = now;
    try {
        if (!files.Exists(ed.GameTextFileName)) {
            Say(ed, ed.GameTextFileName + " is gone from the folder");
            return;
        }
        switch (ed.Screen.kind) {
            case ScreenKind::ModuleEditor:
                EditorNow(ed);
                break;
            case ScreenKind::Directory:
                // Read afresh: a server another program took out must not stay listed.
                for (int i = 1; i <= kTableEntries; ++i) ed.ServerEntries(i).clear();
                ReadServerScreen(ed);
                Redraw(ed);
                break;
            case ScreenKind::ModuleList:
                // A deletion's question stands over the list until answered.
                if (ed.Deletion && !AskingWhichToDelete(ed)) break;
                ReadServerScreen(ed);
                Redraw(ed);
                break;
            case ScreenKind::FindResults:
                if (!ed.Find) break;
                // The search run again: the results show the file as it is
                // now, the page where it was as far as they reach.
                ReadFindResultsAgain(ed);
                Redraw(ed);
                break;
            case ScreenKind::CreationMap:
                // The directory under the map, and the servers it marks.
                for (int i = 1; i <= kTableEntries; ++i) ed.ServerEntries(i).clear();
                ReadServerScreen(ed);
                ReadNewServerMap(ed);
                Redraw(ed);
                break;
            case ScreenKind::TemplateList:
                // Nothing it shows is read from the world's file.
                break;
        }
    } catch (const FatalError& error) {
        Say(ed, std::string(error.what()) + ": " + ed.GameTextFileName);
    }
}

}  // namespace bw
