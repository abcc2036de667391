/*
 * Turns edits of the open body into steps that can be played both ways. An edit runs inside
 * RecordBodyChange, which compares the body before and after it and pushes the difference on
 * `done`; UndoLineEdit moves a step between `done` and `undone` and splices its other side in. A
 * step's position holds only while the body is as that step left it, so a change made outside
 * RecordBodyChange would make later splices hit the wrong lines.
 */
#include "editor/BodyHistory.h"

#include <algorithm>
#include <memory>

#include "editor/ModuleEditor.h"

namespace bw {
namespace {

BodyHistory& HistoryOf(Editor& ed) {
    if (!ed.LineHistory) ed.LineHistory = std::make_shared<BodyHistory>();
    return *ed.LineHistory;
}

// Puts one side of `step` in place of the other.
void Apply(OpenBody& body, const BodyHistory::Step& step, bool redo) {
    const std::vector<std::string>& from = redo ? step.before : step.after;
    const std::vector<std::string>& to = redo ? step.after : step.before;
    body.Splice(step.at, static_cast<int>(from.size()), to, redo ? step.endAfter : step.endBefore);
    // The stored window comes back first; Reveal then moves it only if the changed line lies
    // outside it.
    body.ScrollTo(redo ? step.firstAfter : step.firstBefore);
    body.Reveal(step.at);
}

}  // namespace

void RecordBodyChange(Editor& ed, const std::string& name, const std::function<void()>& change) {
    OpenBody& body = ed.ModuleLines;
    // A copy, since `change` edits the body in place; `after` can be a reference.
    const BodyLines before = body.Value();
    const int firstBefore = body.First();
    change();
    const BodyLines& after = body.Value();
    if (after == before) return;
    const std::vector<std::string>& a = before.lines;
    const std::vector<std::string>& b = after.lines;
    size_t shorter = std::min(a.size(), b.size());
    size_t head = 0;
    while (head < shorter && a[head] == b[head]) ++head;
    size_t tail = 0;
    while (tail < shorter - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    BodyHistory::Step step;
    step.name = name;
    step.at = static_cast<int>(head) + 1;
    step.before.assign(a.begin() + static_cast<std::ptrdiff_t>(head), a.end() - static_cast<std::ptrdiff_t>(tail));
    step.after.assign(b.begin() + static_cast<std::ptrdiff_t>(head), b.end() - static_cast<std::ptrdiff_t>(tail));
    step.endBefore = before.endMarker;
    step.endAfter = after.endMarker;
    step.firstBefore = firstBefore;
    step.firstAfter = body.First();
    BodyHistory& history = HistoryOf(ed);
    // Undone steps were measured against the body this edit has just replaced, so their positions
    // no longer fit.
    history.undone.clear();
    history.done.push_back(std::move(step));
    if (history.done.size() > BodyHistory::kMaxSteps) history.done.pop_front();
}

void EndBodyHistory(Editor& ed) { ed.LineHistory.reset(); }

void UndoLineEdit(Editor& ed, bool redo) {
    BodyHistory& history = HistoryOf(ed);
    ed.ActionText.clear();
    ed.InputText.clear();
    ed.CurrentLine = 0;
    bool any = redo ? !history.undone.empty() : !history.done.empty();
    if (!any) {
        ed.MessageText = redo ? "nothing to redo" : "nothing to undo";
    } else if (redo) {
        BodyHistory::Step step = std::move(history.undone.back());
        history.undone.pop_back();
        Apply(ed.ModuleLines, step, true);
        ed.MessageText = "redone: " + step.name;
        history.done.push_back(std::move(step));
    } else {
        BodyHistory::Step step = std::move(history.done.back());
        history.done.pop_back();
        Apply(ed.ModuleLines, step, false);
        ed.MessageText = "undone: " + step.name;
        history.undone.push_back(std::move(step));
    }
    GoToModuleEditor(ed);
}

}  // namespace bw
