#include "editor/LinkModule.h"

#include "catalogue/Labels.h"
#include "catalogue/LinkTargets.h"
#include "catalogue/Links.h"
#include "catalogue/ModuleCreation.h"
#include "catalogue/SeenUnits.h"
#include "core/Text.h"
#include "editor/ModuleEditor.h"
#include "ui/MessageBar.h"

namespace bw {

void MakeLinkedModule(Editor& ed) {
    ed.ActionText.clear();
    if (ed.EditorActive != 1 || ed.CurrentLine == 0) return;
    const std::string line = ed.ModuleLines.RowText(ed.CurrentLine);
    std::string said = "no link on this line names a missing module";
    for (const LineLink& link : LinksOf(line)) {
        if (!link.present || link.target.empty() || WorldHasLabel(ed, link.target)) continue;
        const std::string label = UpperCase(link.target);
        if (!LabelFitsLinkField(label) || JudgeLabel(ed, label) != LabelVerdict::Usable) {
            said = "cannot be a label: " + Left(link.target, 30);
            continue;
        }
        const std::string header = label + "**** ";
        ed.CurrentLine = 0;
        if (!AddModule(ed, header)) {
            GoToModuleEditor(ed);
            return;
        }
        // The block's headers as last seen are no longer the file's: the
        // module list records them again when it next shows them, and no
        // later ADD is refused for this editor's own write.
        Seen(ed).headers.erase(BlockKey(ed.CurrentServer));
        // The line's mark is gone: its link names a module now.
        GoToModuleEditor(ed);
        return;
    }
    ed.CurrentLine = 0;
    KeepMessage(ed, said);
    GoToModuleEditor(ed);
}

}  // namespace bw
