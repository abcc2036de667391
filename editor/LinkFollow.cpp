#include "editor/LinkFollow.h"

#include "catalogue/LinkTargets.h"
#include "catalogue/Links.h"
#include "core/Text.h"
#include "editor/ModuleEditor.h"
#include "ui/MessageBar.h"

namespace bw {
namespace {

// The selection ends with a message and the editor as it was.
void StayWith(Editor& ed, const std::string& message) {
    ed.ActionText = "";
    KeepMessage(ed, message);
    GoToModuleEditor(ed);
    ed.CurrentLine = 0;
}

void Open(Editor& ed, const std::string& server, const std::string& label, int first) {
    ed.ActionText = "";
    ed.CurrentLine = 0;
    ed.CurrentServer = server;
    OpenModuleEditor(ed, label);
    if (first != 1) ed.ModuleLines.ScrollTo(first);
}

}  // namespace

bool FollowKeyApplies(const Editor& ed) { return ed.EditorActive == 1 && ed.CurrentLine != 0; }
bool BackKeyApplies(const Editor& ed) {
    return ed.EditorActive == 1 && ed.CurrentLine == 0 && !ed.FollowedLinks.steps.empty();
}

void FollowSelectedLink(Editor& ed, const std::function<bool()>& mayLeave) {
    const std::vector<LineLink> links = LinksOf(ed.ModuleLines.RowText(ed.CurrentLine));
    if (links.empty()) return StayWith(ed, "no link on this line");
    const LineLink& link = links.front();
    if (!link.present || link.target.empty()) return StayWith(ed, "this line's link names no module");
    std::optional<LinkedModule> target = FindLinkedModule(ed, link.target, ed.CurrentServer);
    if (!target) return StayWith(ed, "no server holds a module labelled " + LinkKey(Left(link.target, 16)));
    if (!mayLeave()) {
        // The guard's warning stands in the bar over the palette, the line
        // still selected: the same key again goes all the same.
        ed.ActionText = "";
        return;
    }
    const int first = ed.ModuleLines.First();
    ed.FollowedLinks.Push({ed.CurrentServer, ed.CurrentModule, first,
                           first <= ed.ModuleLines.LineCount() ? ed.ModuleLines.Line(first) : std::string()});
    Open(ed, target->server, target->label, 1);
}

void FollowLinkBack(Editor& ed, const std::function<bool()>& mayLeave) {
    if (ed.FollowedLinks.steps.empty()) {
        ed.ActionText = "";
        return;
    }
    LinkTrail::Step step = ed.FollowedLinks.steps.back();
    if (!ModuleInFile(ed, step.server, step.label)) {
        // Another program took it away or moved it: nothing to go back to.
        ed.FollowedLinks.steps.pop_back();
        return StayWith(ed, step.label + " is no longer in its server: nothing opened");
    }
    if (!mayLeave()) {
        ed.ActionText = "";
        return;
    }
    ed.FollowedLinks.steps.pop_back();
    Open(ed, step.server, step.label, 1);
    // The window as it was left, by the line it showed first: lines put in
    // above it since move it down.
    int first = step.first;
    if (!step.firstText.empty()) {
        if (int now = FindBodyLine(ed.ModuleLines, step.first, step.firstText, 0)) first = now;
    }
    if (first != 1) {
        ed.ModuleLines.ScrollTo(first);
        GoToModuleEditor(ed);
    }
}

}  // namespace bw
