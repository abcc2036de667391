#include "editor/FindActions.h"

#include <memory>

#include "catalogue/ServerScreen.h"
#include "core/Limits.h"
#include "core/Text.h"
#include "editor/LineCommands.h"
#include "editor/ModuleEditor.h"
#include "ui/Boxes.h"
#include "ui/EditField.h"
#include "ui/MessageBar.h"

namespace bw {
namespace {

void ShowModuleList(Editor& ed, const std::string& server) {
    ed.EditorActive = 0;
    ed.ActionText = server;
    GoToServerScreen(ed, kModuleListScreen);
    ed.ActionText.clear();
}

// Opens `label` of `server` from the file with line `first` at the top row.
void OpenModuleAt(Editor& ed, const std::string& server, const std::string& label, int first) {
    ed.CurrentServer = server;
    ed.CurrentLine = 0;
    OpenModuleEditor(ed, label);
    if (first != 1) ed.ModuleLines.ScrollTo(first);
}

void ShowOrigin(Editor& ed, FindState::Origin origin) {
    switch (origin) {
        case FindState::Origin::Directory:
            ed.EditorActive = 0;
            GoToServerScreen(ed, kDirectoryScreen);
            break;
        case FindState::Origin::ModuleList:
            ShowModuleList(ed, ed.CurrentServer);
            break;
        case FindState::Origin::Editor:
            ed.CurrentLine = 0;
            GoToModuleEditor(ed);
            break;
    }
}

// A new list of results, leading back where the one on show leads when it
// is made again from it, else to where the editor stands now.
std::shared_ptr<FindState> NewFindState(const Editor& ed, FindState::Origin origin, bool again) {
    auto state = std::make_shared<FindState>();
    if (again && ed.Find) {
        state->origin = ed.Find->origin;
        state->originServer = ed.Find->originServer;
        state->originModule = ed.Find->originModule;
        state->originFirst = ed.Find->originFirst;
    } else {
        state->origin = origin;
        state->originServer = ed.CurrentServer;
        state->originModule = ed.CurrentModule;
        state->originFirst = ed.ModuleLines.First();
    }
    return state;
}

}  // namespace

void AskFind(Editor& ed, FindState::Origin origin, bool again) {
    ed.ActionText.clear();
    // The prompt first clears the bar it draws on.
    DrawBox(ed, {19, 180, 280, 8}, "", Filled(0, 15));
    DrawBox(ed, {19, 180, 28, 8}, "FIND:", Filled(2, 10));
    ed.CurrentLine = 0;  // Escape then gives back nothing
    ed.FieldPrefill = 0;
    EditField(ed, 48, 180, 50, 15);
    std::string query = ed.InputText;
    ed.InputText.clear();
    if (ed.FieldExitKey == kFieldEscape || query.empty()) {
        if (again && ed.Find) {
            GoToFindResults(ed);
        } else {
            ShowOrigin(ed, origin);
        }
        return;
    }
    std::shared_ptr<FindState> state = NewFindState(ed, origin, again);
    state->query = query;
    SearchWorld(ed, *state);
    ed.Find = state;
    ed.EditorActive = 0;
    GoToFindResults(ed);
}

namespace {
// The checker's findings in the world as it is now: what --check reports.
void CheckAgain(Editor& ed, FindState& state) {
    WorldCheck check = CheckWorldFile(ed.platform.Files(), ed.GameTextFileName);
    state.findings = std::move(check.findings);
    if (!check.readable) state.findings.insert(state.findings.begin(), WorldFinding{0, check.error});
    ListProblems(ed, state);
}
}  // namespace

void ReadFindResultsAgain(Editor& ed) {
    if (!ed.Find) return;
    if (ed.Find->problems)
        CheckAgain(ed, *ed.Find);
    else
        SearchWorld(ed, *ed.Find);
}

void ShowProblems(Editor& ed, FindState::Origin origin, bool again) {
    ed.ActionText.clear();
    std::shared_ptr<FindState> state = NewFindState(ed, origin, again);
    state->problems = true;
    CheckAgain(ed, *state);
    ed.Find = state;
    ed.EditorActive = 0;
    ed.CurrentLine = 0;
    GoToFindResults(ed);
}

void OpenFindResult(Editor& ed) {
    int n = FindResultNumber(ed.ActionText);
    ed.ActionText.clear();
    if (!ed.Find || n < 1 || n > static_cast<int>(ed.Find->listed.size())) return;
    const FindResult result = ed.Find->listed[static_cast<size_t>(n - 1)];
    // A finding about the file as a whole, or a place no screen shows.
    if (result.server.empty()) return;
    if (result.label.empty()) {
        ShowModuleList(ed, result.server);
        return;
    }
    // The file may have changed since the search: a module no longer in its
    // server is said so, the results staying.
    if (!ModuleInFile(ed, result.server, result.label)) {
        KeepMessage(ed, Left(result.label, 4) + " is no longer in its server: nothing opened");
        GoToFindResults(ed);
        return;
    }
    OpenModuleAt(ed, result.server, result.label, 1);
    ed.Find->resultOpen = true;
    ed.Find->openLabel = result.label;
    if (result.line < 1) return;
    // The line found, where it is now: lines put in above it move it.
    const int line = FindBodyLine(ed.ModuleLines, result.line, ed.Find->problems ? result.lineText : result.text, kFoundTextChars);
    if (line == 0) {
        KeepMessage(ed, "the line found is no longer in " + Left(result.label, 4));
        GoToModuleEditor(ed);
        return;
    }
    // The found line stands in the middle of the window where it can.
    ed.ModuleLines.ScrollTo(std::max(1, line - kPageRows / 2));
    ed.ModuleLines.Reveal(line);
    ed.ActionText = "ID: " + Digits(ed.ModuleLines.RowOfPosition(line));
    SelectLine(ed);
    ed.ActionText.clear();
}

void LeaveFindResults(Editor& ed) {
    ed.ActionText.clear();
    if (!ed.Find) return;
    // This second reference keeps the origin readable after ed.Find is reset.
    const std::shared_ptr<FindState> state = ed.Find;
    ed.Find.reset();
    switch (state->origin) {
        case FindState::Origin::Directory:
            ShowOrigin(ed, state->origin);
            break;
        case FindState::Origin::ModuleList:
            // Opening a result changes CurrentServer, so the list shown is that of the server
            // stored when the search began.
            ShowModuleList(ed, state->originServer);
            break;
        case FindState::Origin::Editor:
            OpenModuleAt(ed, state->originServer, state->originModule, state->originFirst);
            break;
    }
}

bool ReturnsToFindResults(const Editor& ed) {
    return ed.Find && ed.Find->resultOpen && ed.EditorActive == 1 && ed.CurrentModule == ed.Find->openLabel;
}

void BackToFindResults(Editor& ed) {
    ed.ActionText.clear();
    ed.EditorActive = 0;
    ed.CurrentLine = 0;
    ed.Find->resultOpen = false;
    if (ed.Find->problems) CheckAgain(ed, *ed.Find);
    else SearchWorld(ed, *ed.Find);
    GoToFindResults(ed);
}

void ForgetFindResult(Editor& ed) {
    if (ed.Find) ed.Find->resultOpen = false;
}

}  // namespace bw
