#include <algorithm>

#include "catalogue/DeletionPrompt.h"
#include "catalogue/LastWrite.h"
#include "catalogue/LineKinds.h"
#include "catalogue/ModuleCreation.h"
#include "catalogue/ServerCreation.h"
#include "catalogue/ServerScreen.h"
#include "app/EventLoop.h"
#include "core/Limits.h"
#include "core/Text.h"
#include "editor/BodyHistory.h"
#include "editor/Conflicts.h"
#include "editor/FindActions.h"
#include "editor/GoToLine.h"
#include "editor/LineCommands.h"
#include "editor/LinkFollow.h"
#include "editor/LinkModule.h"
#include "editor/ModuleBody.h"
#include "editor/ModuleEditor.h"
#include "editor/SaveModule.h"
#include "editor/TemplateListScreen.h"
#include "platform/Fatal.h"
#include "ui/Display.h"
#include "ui/MessageBar.h"

namespace bw {

namespace {

void ShowModuleList(Editor& ed) {
    ed.EditorActive = 0;
    GoToServerScreen(ed, kModuleListScreen);  // the server whose directory line ActionText is
}

void BackToDirectory(Editor& ed) {
    ed.EditorActive = 0;
    GoToServerScreen(ed, kDirectoryScreen);
}

// The stops of the directory's scroll: every tenth entry, and last the one
// that lists entry 100 on the page's last row.
int NextScrollStop(int scroll) { return std::min(scroll + kScrollStep, kLastScroll); }
int PreviousScrollStop(int scroll) { return std::max((scroll - 1) / kScrollStep * kScrollStep, 0); }

void ScrollDirectory(Editor& ed, int scroll) {
    ed.DirectoryScroll = scroll;
    GoToServerScreen(ed, kDirectoryScreen);
}

// The module list takes the keys unless DEL's question stands over it:
// then only the question's answer is taken.
bool ModuleListTakesKeys(const Editor& ed) {
    return ed.Screen.kind == ScreenKind::ModuleList && !DeletionQuestionShowing(ed);
}

// Ctrl+Z and Ctrl+Y: in the module editor they take back and do again line
// edits; on the directory and the module list, the last write.
void UndoKey(Editor& ed, bool redo) {
    ed.ActionText.clear();
    if (ed.EditorActive == 1) {
        UndoLineEdit(ed, redo);
        return;
    }
    if (ed.Screen.kind == ScreenKind::Directory) {
        TakeBackOnServerScreen(ed, redo, kDirectoryScreen);
    } else if (ModuleListTakesKeys(ed)) {
        TakeBackOnServerScreen(ed, redo, kModuleListScreen);
    }
}

// Ctrl+F on a screen that has it: the directory, the module list, the
// editor (a way out of the open module, guarded as every one) and the
// results themselves.
void FindKey(Editor& ed) {
    ed.ActionText.clear();
    if (ed.EditorActive == 1) {
        if (MayLeave(ed, kFindKey)) AskFind(ed, FindState::Origin::Editor, false);
    } else if (ed.Screen.kind == ScreenKind::FindResults) {
        AskFind(ed, FindState::Origin::Directory, true);
    } else if (ed.Screen.kind == ScreenKind::Directory) {
        AskFind(ed, FindState::Origin::Directory, false);
    } else if (ModuleListTakesKeys(ed)) {
        AskFind(ed, FindState::Origin::ModuleList, false);
    }
}

// F8, on the same screens as Ctrl+F.
void ProblemsKey(Editor& ed) {
    ed.ActionText.clear();
    if (ed.EditorActive == 1) {
        if (MayLeave(ed, kProblemsKey)) ShowProblems(ed, FindState::Origin::Editor, false);
    } else if (ed.Screen.kind == ScreenKind::FindResults) {
        ShowProblems(ed, FindState::Origin::Directory, true);
    } else if (ed.Screen.kind == ScreenKind::Directory) {
        ShowProblems(ed, FindState::Origin::Directory, false);
    } else if (ModuleListTakesKeys(ed)) {
        ShowProblems(ed, FindState::Origin::ModuleList, false);
    }
}

}  // namespace

bool MayLeave(Editor& ed, const std::string& way) {
    if (!HasUnsavedChanges(ed)) return true;
    if (ed.LeaveWarnedFor == way && ed.LeaveWarnedAt == ed.ClickNumber - 1) return true;
    WarnBeforeLeaving(ed, way);
    return false;
}

void WarnBeforeLeaving(Editor& ed, const std::string& way) {
    ed.LeaveWarnedFor = way;
    ed.LeaveWarnedAt = ed.ClickNumber;
    ShowMessage(ed, kUnsavedWarning);
}

// The ordered tests on the clicked label. Each of the 25 runs once, in this
// order, on ActionText as the previous action left it: an action that
// changes ActionText decides which later tests can still match, and no
// earlier test fires after a later one. Only a taken map location starts
// the list again from the top (no new click, no tone); "QUIT" and
// "preview" leave it for good. EditorActive is read afresh by every test.
namespace {
DispatchResult DispatchInOrder(Editor& ed) {
    const std::string& a = ed.ActionText;
    const int& inEditor = ed.EditorActive;
    // An open offer of EDIT's about links is answered by this click: any
    // but EDIT right after writes the new header alone. Being the answer,
    // it does nothing else, except QUIT, which still ends the program.
    // A key is no answer: it gives the EDIT up, nothing written, and then
    // does what it does (Ctrl+Z then undoes a line edit, not a write).
    if (a == kUndoKey || a == kRedoKey || a == kFindKey || a == kProblemsKey || a == kFollowLinkLabel ||
        a == kLinkBackLabel || a == kTakeOursLabel || a == kTakeTheirsLabel || a == kTakeBothLabel || IsLineKey(a)) {
        DropRelinkOffer(ed);
    } else if (const std::string action = a; SettleRelinkOffer(ed, action)) {
        if (action != "QUIT") return DispatchResult::Continue;
        ed.ActionText = action;
    }
    for (;;) {
        if (a == "QUIT" && MayLeave(ed, a)) throw ProgramExit{0};                       //  1
        // A server's line begins with "#". A module whose label does too is
        // still a module (its header has "****" after the label): it opens
        // below and must not pass for a server here.
        // A module opened from a find's results: its server bar leads back
        // there (the label is emptied, so test 2 does not follow).
        if (Chars(a, 1, 1) == "#" && ReturnsToFindResults(ed) && MayLeave(ed, a)) BackToFindResults(ed);
        if (Chars(a, 1, 1) == "#" && !IsModuleHeader(a) && MayLeave(ed, a)) ShowModuleList(ed); //  2
        if (Chars(a, 1, 4) == "BACK") BackToDirectory(ed);                              //  3
        if (a == "scrollUP" && ed.DirectoryScroll != 0) ScrollDirectory(ed, PreviousScrollStop(ed.DirectoryScroll)); //  4
        if (a == "scrollDN" && ed.DirectoryScroll != kLastScroll) ScrollDirectory(ed, NextScrollStop(ed.DirectoryScroll)); //  5
        if (a == "ADD NEW SERVER") ShowNewServerScreen(ed);                             //  6
        if (a == "CANCLE" && inEditor == 0) LeaveNewServerScreen(ed);                   //  7
        if (a == "MAP" && CreateServerAtMapPoint(ed)) continue;                         //  8
        if (a == "ADD NEW SUB MODULE") CreateModule(ed);                                //  9
        if (a == "preview") {                                                           // 10
            RunPreview(ed);
            return DispatchResult::RestartOuterLoop;
        }
        if (Chars(a, 1, 3) == "ID:" && inEditor == 1) SelectLine(ed);                   // 11
        if (a == "<" && inEditor == 1) StepPaletteBack(ed);                             // 12
        if (a == ">" && inEditor == 1) StepPaletteForward(ed);                          // 13
        if (a == "MANUAL LINE EDIT" && inEditor == 1) ManualLineEdit(ed);               // 14
        if (a == "ERASE LINE" && inEditor == 1) EraseLine(ed);                          // 15
        if (a == "INSERT BLANK LINE" && inEditor == 1) InsertBlankLine(ed);             // 16
        if (a == "DELETE BLANK LINE" && inEditor == 1) DeleteBlankLine(ed);
        if (a == kWheelUpLabel && inEditor == 1) ScrollBody(ed, -kWheelRows);
        if (a == kWheelDownLabel && inEditor == 1) ScrollBody(ed, kWheelRows);
        if (a == kPageUpLabel && inEditor == 1) ScrollBody(ed, -kPageScrollRows);
        if (a == kPageDownLabel && inEditor == 1) ScrollBody(ed, kPageScrollRows);
        if (a == "COPY" && inEditor == 1) CopyLine(ed);                                 // 17
        if (a == "COPY ALL" && inEditor == 1) CopyAll(ed);                              // 18
        if (a == "PASTE ALL" && inEditor == 1) PasteAll(ed);                            // 19
        if (a == "PASTE" && inEditor == 1) PasteLine(ed);                               // 20
        if (a == "CANCLE" && inEditor == 1) DropSelection(ed);                          // 21
        // The palette bar's text is data: it opens the template edit when it
        // begins with "(" and does nothing else, whatever it spells.
        if (a == kPaletteBarLabel && inEditor == 1) ClickPaletteBar(ed);                // 22
        if (a == "SAVE") SaveModule(ed);                                                // 23
        if (IsModuleHeader(a)) {                                                        // 24
            // Opened from the list: a walk along links starts afresh.
            ed.FollowedLinks.steps.clear();
            ForgetFindResult(ed);
            const bool forHeader = AnswersHeaderQuestion(ed);
            OpenModuleEditor(ed, Chars(a, 1, 4));
            if (forHeader) ChangeHeader(ed, true);
        }
        if (a == "EDIT") ChangeHeader(ed);                                              // 25
        if (a == "EDIT2" && inEditor == 0) AskWhichHeader(ed);
        // Keys, not clicks; their labels match none of the tests above.
        if (a == kUndoKey) UndoKey(ed, false);
        if (a == kRedoKey) UndoKey(ed, true);
        if (a == kFindKey) FindKey(ed);
        if (a == kProblemsKey) ProblemsKey(ed);
        // The results screen's own labels.
        if (a == kFindBack) LeaveFindResults(ed);
        if (a == kFindUp) ScrollFindResults(ed, -kFindScrollStep);
        if (a == kFindDown) ScrollFindResults(ed, kFindScrollStep);
        if (FindResultNumber(a) > 0) OpenFindResult(ed);
        // Every template at a glance.
        if ((a == kTemplatesButton || a == kTemplatesKey) && inEditor == 1) OpenTemplateList(ed);
        if (a == kTemplatesBack && inEditor == 1) LeaveTemplateList(ed);
        if (a == kTemplatesUp && inEditor == 1) ScrollTemplateList(ed, -10);
        if (a == kTemplatesDown && inEditor == 1) ScrollTemplateList(ed, 10);
        if (TemplateRowNumber(a) > 0 && inEditor == 1) TakeTemplate(ed);
        if (a == kMakeLinkedModuleKey && inEditor == 1) MakeLinkedModule(ed);
        // Finding one's way in a long module.
        if (a == kGoToLineKey && inEditor == 1) AskGoToLine(ed);
        if (a == kSelectionUpKey && inEditor == 1) MoveSelection(ed, -1);
        if (a == kSelectionDownKey && inEditor == 1) MoveSelection(ed, +1);
        if (a == kSelectionEnterKey && inEditor == 1 && ed.CurrentLine != 0) ManualLineEdit(ed);
        if (a == kSelectionEscapeKey && inEditor == 1 && ed.CurrentLine != 0) DropSelection(ed);
        // The follow and back keys' own labels, made by no click.
        if (a == kFollowLinkLabel && inEditor == 1) FollowSelectedLink(ed, [&] { return MayLeave(ed, a); });
        if (a == kLinkBackLabel && inEditor == 1) FollowLinkBack(ed, [&] { return MayLeave(ed, a); });
        // The conflict keys' labels: the hunk under the selection resolved.
        if (a == kTakeOursLabel && inEditor == 1) ResolveSelectedConflict(ed, HunkChoice::Ours);
        if (a == kTakeTheirsLabel && inEditor == 1) ResolveSelectedConflict(ed, HunkChoice::Theirs);
        if (a == kTakeBothLabel && inEditor == 1) ResolveSelectedConflict(ed, HunkChoice::Both);
        // Deleting, on the module list: "DEL" asks and confirms, the
        // question's own labels ("DEL:...") answer it.
        if (a == kDeleteLabel && inEditor == 0) DeleteClicked(ed);
        if (Chars(a, 1, 4) == "DEL:" && inEditor == 0) DeletionAnswered(ed);
        return DispatchResult::Continue;
    }
}

}  // namespace

// The action changes the state; the screen it showed is drawn once it
// returns.
DispatchResult Dispatch(Editor& ed) {
    const DispatchResult result = DispatchInOrder(ed);
    DrawScreenDue(ed);
    return result;
}

}  // namespace bw
