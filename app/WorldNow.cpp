#include "app/WorldNow.h"

#include "app/EventLoop.h"
#include "catalogue/ServerScreen.h"
#include "core/Limits.h"
#include "core/Text.h"
#include "editor/ModuleBody.h"
#include "editor/ModuleEditor.h"
#include "platform/Fatal.h"
#include "ui/MessageBar.h"

namespace bw {
namespace {

// The editor's screen shows its body rows only while no line is selected
// and no question waits: then it can be drawn again as it stands.
bool EditorAtRest(const Editor& ed) { return ed.CurrentLine == 0 && !ed.PendingRelink.open; }

void Say(Editor& ed, const std::string& text) {
    ed.MessageText = Left(text, kMessageChars);
    if (ed.EditorActive == 1) {
        if (EditorAtRest(ed)) ShowModuleEditor(ed, ed.CurrentModule, kKeepLines);
    } else {
        RedrawMessage(ed, MessagePlace::BelowBar);
    }
}

void EditorNow(Editor& ed) {
    const ModuleOnDisk disk = ReadModuleOnDisk(ed, ed.CurrentModule);
    if (OpenModuleMatchesDisk(ed, disk)) {
        // Another module changed: the link marks may read otherwise now.
        if (EditorAtRest(ed)) ShowModuleEditor(ed, ed.CurrentModule, kKeepLines);
        return;
    }
    if (!disk.found) {
        Say(ed, ed.CurrentModule + " is no longer in gametext.dat");
        return;
    }
    if (!HasUnsavedChanges(ed) && EditorAtRest(ed)) {
        const int first = ed.ModuleLines.First();
        LoadModule(ed, ed.CurrentModule);
        ed.ModuleLines.ScrollTo(first);
        ShowModuleEditor(ed, ed.CurrentModule, kKeepLines);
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
        if (ed.EditorActive == 1) {
            EditorNow(ed);
        } else if (HotspotLabelled(ed, "ADD NEW SERVER") != 0) {
            // Read afresh: a server another program took out must not stay listed.
            for (int i = 1; i <= kTableEntries; ++i) ed.ServerEntries(i).clear();
            ShowServerScreen(ed, kDirectoryScreen);
        } else if (HotspotLabelled(ed, "ADD NEW SUB MODULE") != 0) {
            const std::string action = ed.ActionText;
            ed.ActionText = ed.CurrentServer;
            ShowServerScreen(ed, kModuleListScreen);
            ed.ActionText = action;
        }
    } catch (const FatalError& error) {
        Say(ed, std::string(error.what()) + ": " + ed.GameTextFileName);
    }
}

}  // namespace bw
