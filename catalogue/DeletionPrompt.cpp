#include "catalogue/DeletionPrompt.h"

#include "catalogue/Deletion.h"
#include "catalogue/GameText.h"
#include "catalogue/LineKinds.h"
#include "catalogue/ServerScreen.h"
#include "core/Limits.h"
#include "core/Text.h"
#include "platform/Fatal.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/MessageBar.h"

namespace bw {
namespace {

constexpr Rect kDeleteButton{228, 1, 19, 10};
constexpr Rect kServerBar{18, 17, 280, 8};
// Everything else on the screen: registered last, so every other hotspot
// wins over it.
constexpr Rect kWholeScreen{-1, -1, 322, 202};
// The row or bar chosen, marked until the answer.
constexpr BoxLook kChosen = Filled(4, 15);
constexpr int kBarChars = 56;

int RowY(int row) { return 8 * row + 17; }

// The module list of the server being asked about, drawn afresh with
// nothing pending.
void ShowList(Editor& ed) {
    ed.Deletion.reset();
    ed.ActionText = ed.CurrentServer;
    GoToServerScreen(ed, kModuleListScreen);
}

// The question's hotspots replace the list's: only an answer, "QUIT" and
// the catch-all remain.
void BeginQuestion(Editor& ed) {
    DrawScreenDue(ed);
    ed.HotspotCount = 0;
    AddHotspot(ed, {304, 1, 10, 10}, "QUIT");
}

void EndQuestion(Editor& ed) { AddHotspot(ed, kWholeScreen, kGiveUpDeletionLabel); }

// The module list as read, the question which module to delete in its bar,
// and the question's hotspots: one for each row listed.
void DrawWhichQuestion(Editor& ed) {
    DrawServerScreen(ed);
    if (!AskingWhichToDelete(ed)) return;
    ShowMessage(ed, kDeleteWhich);
    BeginQuestion(ed);
    for (int r = 1; r <= kPageRows; ++r)
        if (!ed.ModuleEntries(ed.DirectoryScroll + r).empty()) AddHotspot(ed, {18, RowY(r), 280, 8}, DeleteRowLabel(r));
    AddHotspot(ed, kServerBarWithArrow, kDeleteServerLabel);
    EndQuestion(ed);
}

void AskWhich(Editor& ed) {
    if (ed.CurrentServer.empty()) return;
    ShowList(ed);
    auto pending = std::make_shared<PendingDeletion>();
    pending->server = ed.CurrentServer;
    pending->askedAt = ed.ClickNumber;
    ed.Deletion = pending;
    ScreenIsNow(ed, ScreenKind::ModuleList, DrawWhichQuestion);
}

// The list as read, the row or the server bar chosen, the question to
// confirm in the bar, and its hotspots: DEL and the catch-all.
void DrawConfirmQuestion(Editor& ed) {
    DrawServerScreen(ed);
    const PendingDeletion* pending = ed.Deletion.get();
    if (!pending || pending->stage != PendingDeletion::Stage::Confirm) return;
    if (pending->wholeServer)
        DrawBox(ed, kServerBar, ed.CurrentServer, kChosen);
    else
        DrawBox(ed, {18, RowY(pending->row), 280, 8}, pending->header, kChosen);
    ShowMessage(ed, pending->question);
    BeginQuestion(ed);
    AddHotspot(ed, kDeleteButton, kDeleteLabel);
    EndQuestion(ed);
}

void AskToConfirm(Editor& ed, const std::string& question) {
    ed.Deletion->stage = PendingDeletion::Stage::Confirm;
    ed.Deletion->askedAt = ed.ClickNumber;
    ed.Deletion->question = question;
    ScreenIsNow(ed, ScreenKind::ModuleList, DrawConfirmQuestion);
}

// What the message calls a server: its name, or its address when it has
// none, short enough for the bar with the words after it.
std::string ServerName(const std::string& line, size_t room) {
    size_t space = line.find(' ');
    std::string name = space == std::string::npos || space + 1 >= line.size() ? line.substr(1) : line.substr(space + 1);
    return name.substr(0, room);
}

// "2 links name GR04", "1 link names its 3 modules".
std::string LinksName(int links, const std::string& what) {
    return Digits(links) + (links == 1 ? " link names " : " links name ") + what;
}

// What follows "has been deleted" when links were left naming no module:
// the question's count where the deletion read the version it counted,
// else the world's links counted again.
std::string LinksLeftText(Editor& ed, std::optional<int> counted) {
    int left = 0;
    try {
        left = counted ? *counted : LinksNamingNoModule(ed);
    } catch (const FatalError&) {
        // The deletion is written; a count that cannot be read is left out.
        return "";
    }
    if (left == 0) return "";
    return "; " + Digits(left) + (left == 1 ? " link names" : " links name") + " no module";
}

void Delete(Editor& ed, const PendingDeletion& pending) {
    ed.Deletion.reset();
    const std::string deleted = " has been deleted";
    bool found = false, changed = false;
    FileStamp read;  // the version the deletion's pass read
    bool written = WriteOrReport(ed, ed.GameTextFileName, [&] {
        found = RewriteAgainIfMoved([&] {
            if (!pending.wholeServer) return DeleteModule(ed, pending.server, pending.row, pending.header, &read);
            // Exactly what the question counted: a block another program
            // changed meanwhile is not deleted.
            ServerDeletion result = DeleteServerAsAsked(ed, pending.server, pending.block, &read);
            changed = result == ServerDeletion::Changed;
            return result == ServerDeletion::Deleted;
        });
    });
    if (written && changed) {
        KeepMessage(ed, "error: server changed since... nothing deleted.");
        ShowList(ed);
        return;
    }
    const std::string linksLeft = written && found ? LinksLeftText(ed, pending.links.For(read)) : "";
    if (written && found && pending.wholeServer) {
        KeepMessage(ed, ServerName(pending.server, kBarChars - deleted.size() - linksLeft.size()) + deleted + linksLeft);
        ed.ActionText.clear();
        // The directory is read into the table without emptying it first:
        // the last entry would stay behind, listed twice.
        for (int i = 1; i <= kTableEntries; ++i) ed.ServerEntries(i).clear();
        GoToServerScreen(ed, kDirectoryScreen);
        return;
    }
    if (written) {
        KeepMessage(ed, !found                ? pending.wholeServer ? "error: server not found... nothing deleted."
                                                                    : "error: module not found... nothing deleted."
                        : Left(pending.header, 4) + deleted + linksLeft);
    }
    ShowList(ed);
}

// The pending question, when the click being answered is the one right
// after it was asked; anything older is forgotten.
PendingDeletion* Asked(Editor& ed) {
    if (ed.Deletion && ed.Deletion->askedAt == ed.ClickNumber - 1 && ed.Deletion->server == ed.CurrentServer)
        return ed.Deletion.get();
    ed.Deletion.reset();
    return nullptr;
}

}  // namespace

std::string DeleteRowLabel(int row) { return std::string("DEL:") + (row < 10 ? "0" : "") + Digits(row); }

bool AskingWhichToDelete(const Editor& ed) {
    return ed.Deletion && ed.Deletion->stage == PendingDeletion::Stage::Which;
}

bool DeletionQuestionShowing(const Editor& ed) {
    if (!ed.Deletion || ed.Screen.kind != ScreenKind::ModuleList) return false;
    // As the two questions' draws tell: each draws the bare list once the
    // question it asks has gone.
    if (ed.Screen.draw == DrawWhichQuestion) return ed.Deletion->stage == PendingDeletion::Stage::Which;
    if (ed.Screen.draw == DrawConfirmQuestion) return ed.Deletion->stage == PendingDeletion::Stage::Confirm;
    return false;
}

void DeleteClicked(Editor& ed) {
    PendingDeletion* pending = Asked(ed);
    if (!pending) {
        AskWhich(ed);
        return;
    }
    if (pending->stage == PendingDeletion::Stage::Confirm) {
        Delete(ed, PendingDeletion(*pending));
        return;
    }
    ShowList(ed);
}

void DeletionAnswered(Editor& ed) {
    const std::string answer = ed.ActionText;
    PendingDeletion* pending = Asked(ed);
    if (!pending || pending->stage != PendingDeletion::Stage::Which || answer == kGiveUpDeletionLabel) {
        if (pending || answer == kGiveUpDeletionLabel) ShowList(ed);
        ed.ActionText.clear();
        return;
    }
    if (answer == kDeleteServerLabel) {
        int modules = ModulesOfServer(ed, pending->server, &pending->block);
        if (modules < 0) {
            KeepMessage(ed, "error: server not found... nothing deleted.");
            ShowList(ed);
            return;
        }
        pending->wholeServer = true;
        pending->links = CountDeletionLinks(ed, pending->server, 0);
        const int links = pending->links.into;
        AskToConfirm(ed, links > 0 ? LinksName(links, "its" + NumberText(modules) + " modules") + ": click DEL anyway"
                                   : "delete this server and its" + NumberText(modules) + " modules? click DEL");
        return;
    }
    int row = TextNumber(Chars(answer, 5, 6));
    const std::string header = row >= 1 && row <= kPageRows ? ed.ModuleEntries(ed.DirectoryScroll + row) : "";
    if (header.empty() || answer != DeleteRowLabel(row)) {
        ShowList(ed);
        return;
    }
    pending->row = row;
    pending->header = header;
    pending->links = CountDeletionLinks(ed, pending->server, row);
    const int links = pending->links.into;
    AskToConfirm(ed, links > 0 ? LinksName(links, Left(header, 4)) + ": click DEL to delete anyway"
                               : "delete " + Left(header, 4) + "? click DEL to confirm");
}

}  // namespace bw
