#include "editor/SaveModule.h"

#include <set>

#include "catalogue/GameText.h"
#include "catalogue/GameTextIndex.h"
#include "catalogue/Labels.h"
#include "catalogue/LineKinds.h"
#include "catalogue/Links.h"
#include "catalogue/SeenUnits.h"
#include "catalogue/ServerScreen.h"
#include "ui/Display.h"
#include "catalogue/TextFile.h"
#include "catalogue/WorldReader.h"
#include "core/Text.h"
#include "editor/ModuleBody.h"
#include "editor/ModuleEditor.h"
#include "ui/Boxes.h"
#include "ui/EditField.h"
#include "ui/MessageBar.h"

namespace bw {

namespace {
constexpr const char* kModuleNotFound = "error: module not found... nothing saved.";
constexpr const char* kHeaderGivenUp = "EDIT given up: nothing written";
constexpr const char* kHeaderUnchanged = "header unchanged: nothing written";

}  // namespace

namespace {
std::string Repointed(std::string_view line, const std::optional<LinkRepoint>& repoint) {
    return repoint ? RepointLinks(line, repoint->from, repoint->to) : std::string(line);
}

// A server as the link rule knows it: its directory line as the directory
// keeps it, upper-cased.
std::string ServerKey(std::string_view directoryLine) {
    return UpperCase(Left(std::string(directoryLine), kListedChars));
}

// Which links to the open module's label lead to the open module, by the
// rule a link is followed by (and --check reads it by): to the label's
// first module in the link's own server, else to the first in the file
// inside a server's block. Links in a server that holds a module of that
// label of its own lead there, and are not the open module's to take along.
class LinksToOpenModule {
public:
    LinksToOpenModule(Editor& ed, const std::string& label) : own_(ServerKey(ed.CurrentServer)) {
        const std::string key = LinkKey(label);
        // Headers, directory and close lines: every other line is passed over.
        WorldReader world(ed.platform.Files(), ed.GameTextFileName);
        world.Want(WorldReader::Body, {false, ""});
        world.Want(WorldReader::Outside, {false, ""});
        std::optional<std::string> block;
        for (WorldLine line; world.Next(line);) {
            if (line.kind == WorldLineKind::Header) {
                if (!block || LinkKey(line.text.substr(0, 4)) != key) continue;
                holders_.insert(*block);
                if (!first_) first_ = *block;
            } else if (line.kind == WorldLineKind::Directory) {
                block = ServerKey(line.text);
            } else if (line.kind == WorldLineKind::Close) {
                block.reset();
            }
        }
        world.Close();
    }
    // Whether a link in a module of `block` (none: outside every block)
    // leads to the open module.
    bool From(const std::optional<std::string>& block) const {
        if (block && *block == own_) return true;
        if (block && holders_.count(*block)) return false;
        return first_ == own_;
    }

private:
    std::string own_;
    std::set<std::string> holders_;
    std::optional<std::string> first_;
};

// The block each line of a pass lies in.
class BlockTracker {
public:
    void Take(std::string_view trimmed) {
        if (IsDirectoryLine(trimmed)) block_ = ServerKey(trimmed);
        else if (IsCloseLine(trimmed)) block_.reset();
    }
    const std::optional<std::string>& Block() const { return block_; }

private:
    std::optional<std::string> block_;
};
}  // namespace

bool WriteModule(Editor& ed, const std::optional<std::string>& header, const std::optional<LinkRepoint>& repoint,
                 const std::string& action) {
    FileServices& files = ed.platform.Files();
    WorldReader world(files, ed.GameTextFileName);
    PassCheck check(ed, world.Reader());
    TextWriter out(files, ed.ScratchFileName, TextWriter::Start::Overwritten);
    // Every line the walk passes over goes on as it is.
    world.CopyPassedTo(&out);
    // The module as the file holds it, and as this write leaves it.
    UnitPrinter found, written;
    std::string writtenHeader;
    // The header opening the module took: a later one with the same label,
    // in this server or another, is copied like any line.
    OpenModuleHeader open(ed.CurrentServer, ed.CurrentModule);
    std::optional<LinksToOpenModule> leads;
    if (repoint) leads.emplace(ed, repoint->from);
    BlockTracker blocks;
    // Only the lines that may be the header or move its search on are
    // looked at, whatever their kind; the rest go on in whole ranges. Links
    // to repoint are module lines led by "(", which needs the bodies
    // followed (and so every line of structure looked at).
    WantedLines asked{false, "?"};
    auto ask = [&] {
        WantedLines wanted = open.Wanted();
        if (wanted.every == asked.every && wanted.firstBytes == asked.firstBytes) return;
        asked = wanted;
        if (!repoint) {
            world.Want(WorldReader::Anywhere, wanted);
            return;
        }
        world.Want(WorldReader::Outside, wanted);
        if (!wanted.every) wanted.firstBytes += '(';
        world.Want(WorldReader::Body, wanted);
    };
    ask();
    for (WorldLine line; world.Next(line);) {
        if (!open.Is(line.text)) {
            blocks.Take(line.text);
            if (repoint && line.kind == WorldLineKind::Body && !line.text.empty() && line.text[0] == '(' &&
                leads->From(blocks.Block()))
                out.WriteLine(Repointed(line.text, repoint));
            else
                out.WriteLine(line.text);
            ask();
            continue;
        }
        found.Read(line.text, line.start, line.next);
        writtenHeader = header ? *header : std::string(line.text);
        out.WriteLine(writtenHeader);
        written.Written(writtenHeader);
        for (const std::string& bodyLine : BodyToWrite(ed)) {
            const std::string filed = Repointed(bodyLine, repoint);
            out.WriteLine(filed);
            written.Written(filed);
        }
        // Drop the old body, exactly as far as opening the module read it:
        // to its end marker, or to the line of structure that cuts it,
        // which stays (and counts for the links after it).
        const FileBody old = ReadModuleBody(world, &found);
        asked = {false, "?"};
        if (old.after) {
            blocks.Take(*old.after);
            out.WriteLine(*old.after);
        }
        // What would go is what the author saw, or nothing is written.
        CheckSeen(Seen(ed).modules, ModuleKey(ed.CurrentServer, ed.CurrentModule), found.Value(),
                  ChangedOnDiskText(ed.CurrentModule, action));
        ask();
    }
    const PassedFile passed = check.Passed(world.Reader());
    world.Close();
    out.Close();
    // Without its header the module has no place in the file (another
    // program changed it): the file stays as it is, the edit in memory.
    if (!open.Found()) return false;
    CopyBackGameText(ed, passed);
    // The module as it now stands is the one the editor knows.
    SeenWorld& seen = Seen(ed);
    seen.modules.erase(ModuleKey(ed.CurrentServer, ed.CurrentModule));
    seen.modules[ModuleKey(ed.CurrentServer, Left(writtenHeader, 4))] = written.Value();
    return true;
}

int CountLinksNaming(Editor& ed, const std::string& label) {
    int count = 0;
    auto countLine = [&](std::string_view line) {
        for (const LineLink& link : LinksOf(line))
            if (link.present && LinkKey(link.target) == LinkKey(label)) ++count;
    };
    const LinksToOpenModule leads(ed, label);
    WorldReader world(ed.platform.Files(), ed.GameTextFileName);
    // Module lines that can be link lines (the link rule lets blanks lead);
    // nothing outside the bodies.
    world.Want(WorldReader::Body, {false, "(\t"});
    world.Want(WorldReader::Outside, {false, ""});
    OpenModuleHeader open(ed.CurrentServer, ed.CurrentModule);
    BlockTracker blocks;
    bool inOpen = false;  // in the open module's body, whose lines are the ones in memory
    for (WorldLine line; world.Next(line);) {
        if (line.kind == WorldLineKind::Body) {
            if (!inOpen && leads.From(blocks.Block())) countLine(line.text);
            continue;
        }
        blocks.Take(line.text);
        inOpen = open.Is(line.text);
    }
    world.Close();
    for (const std::string& line : BodyToWrite(ed)) countLine(line);
    return count;
}

void SaveModule(Editor& ed) {
    // A failed save leaves the file as it was and the body in memory as it
    // is, for another SAVE once the disk has room.
    bool found = false;
    if (WriteOrReport(ed, ed.GameTextFileName,
                      [&] { found = RewriteAgainIfMoved([&] { return WriteModule(ed, std::nullopt); }); })) {
        if (!found) {
            KeepMessage(ed, kModuleNotFound);
        } else {
            // The rewrite upper-cased the header of a hand-written lower-case
            // label; the editor follows it, or the next save would no longer find it.
            ed.CurrentModule = UpperCase(ed.CurrentModule);
            MarkSaved(ed);
            KeepMessage(ed, "changes has been saved");
        }
    }
    GoToModuleEditor(ed);
}

namespace {
// "3 links name GR03: EDIT again points them to GR07", within the bar.
std::string OfferText(const RelinkOffer& offer) {
    return std::to_string(offer.links) + (offer.links == 1 ? " link names " : " links name ") + offer.from +
           ": EDIT again points " + (offer.links == 1 ? "it" : "them") + " to " + offer.to;
}

// EDIT's write and what follows it: the module list, or the editor again
// when the write failed.
void FinishHeaderChange(Editor& ed, const std::string& header, const std::optional<LinkRepoint>& repoint) {
    bool found = false;
    bool written = WriteOrReport(ed, ed.GameTextFileName, [&] {
        found = RewriteAgainIfMoved([&] { return WriteModule(ed, header, repoint, "EDIT"); });
    });
    if (written) KeepMessage(ed, found ? header + " sub has been changed" : kModuleNotFound);
    written = written && found;
    if (!written) {
        // Still the open module, its edit kept for another try.
        GoToModuleEditor(ed);
        return;
    }
    // The editor is closed: its line commands must not answer labels of the
    // module list (a module whose label begins with "(").
    ed.EditorActive = 0;
    ed.ActionText = ed.CurrentServer;
    GoToServerScreen(ed, kModuleListScreen);
}
}  // namespace

bool SettleRelinkOffer(Editor& ed, const std::string& action) {
    RelinkOffer& offer = ed.PendingRelink;
    if (!offer.open || (action == "EDIT" && offer.click == ed.ClickNumber - 1)) return false;
    const std::string header = offer.header;
    offer = {};
    FinishHeaderChange(ed, header, std::nullopt);
    return true;
}

void DropRelinkOffer(Editor& ed) {
    if (!ed.PendingRelink.open) return;
    ed.PendingRelink = {};
    KeepMessage(ed, kHeaderGivenUp);
}

namespace {
// The open module's header as the file holds it; empty when it is gone.
std::string ReadOpenHeader(Editor& ed) {
    WorldReader world(ed.platform.Files(), ed.GameTextFileName);
    OpenModuleHeader open(ed.CurrentServer, ed.CurrentModule);
    std::string header;
    // Straight to the server's block, as opening the module went (through
    // the screens' index where it stands for the file), then the walk.
    if (EnterServerBlock(ed, world.Reader(), ed.CurrentServer)) {
        open.EnterBlock();
        WorldLine line;
        if (WalkToOpenHeader(world, open, line)) header = std::string(line.text);
    }
    world.Close();
    return header;
}

// What follows the label's "****" (and the space EDIT writes after it).
std::string DescriptionOf(const std::string& header) {
    if (header.size() <= 8) return "";
    return header.substr(header[8] == ' ' ? 9 : 8);
}

// EDIT ends with nothing written: back where it began.
void EndHeaderChangeUnwritten(Editor& ed, bool fromList, const std::string& message) {
    KeepMessage(ed, message);
    if (!fromList) {
        GoToModuleEditor(ed);
        return;
    }
    ed.EditorActive = 0;
    ed.ActionText = ed.CurrentServer;
    GoToServerScreen(ed, kModuleListScreen);
}
}  // namespace

namespace {
// The module list as read with EDIT's question in its bar while it waits
// for the click that answers it.
void DrawHeaderQuestion(Editor& ed) {
    DrawServerScreen(ed);
    if (ed.HeaderChoice.askedAt >= 0 && ed.HeaderChoice.askedAt == ed.ClickNumber) ShowMessage(ed, kHeaderWhich);
}
}  // namespace

void AskWhichHeader(Editor& ed) {
    ed.ActionText.clear();
    if (ed.CurrentServer.empty()) return;
    ed.HeaderChoice.askedAt = ed.ClickNumber;
    ScreenIsNow(ed, ScreenKind::ModuleList, DrawHeaderQuestion);
}

bool AnswersHeaderQuestion(Editor& ed) {
    const bool answers = ed.HeaderChoice.askedAt >= 0 && ed.HeaderChoice.askedAt == ed.ClickNumber - 1;
    ed.HeaderChoice = {};
    return answers;
}

void ChangeHeader(Editor& ed, bool fromList) {
    if (ed.PendingRelink.open && ed.PendingRelink.click == ed.ClickNumber - 1) {
        // The answer to the offer: the header and the links in one rewrite.
        const RelinkOffer offer = ed.PendingRelink;
        ed.PendingRelink = {};
        FinishHeaderChange(ed, offer.header, LinkRepoint{offer.from, offer.to});
        return;
    }
    ed.PendingRelink = {};
    // A read that fails here fails as the label check's would.
    const std::string current = ReadOpenHeader(ed);
    const std::string currentLabel = current.empty() ? ed.CurrentModule : current.substr(0, 4);
    const std::string currentDescription = DescriptionOf(current);
    // Looking is free: Escape at either prompt leaves the header as it is.
    std::optional<std::string> label = AskLabel(
        ed, EscapeAtLabel::Leaves,
        [&](const std::string& answer) { return JudgeLabel(ed, answer, ed.CurrentModule); }, currentLabel);
    if (!label) {
        EndHeaderChangeUnwritten(ed, fromList, kHeaderGivenUp);
        return;
    }
    AskDescription(ed, *label, currentDescription);
    if (ed.FieldExitKey == kFieldEscape) {
        EndHeaderChangeUnwritten(ed, fromList, kHeaderGivenUp);
        return;
    }
    if (*label == currentLabel && ed.InputText == currentDescription) {
        EndHeaderChangeUnwritten(ed, fromList, kHeaderUnchanged);
        return;
    }
    ed.NewLabel = *label;
    ed.NewDescription = ed.InputText;
    ed.NewHeader = ed.NewLabel + "**** " + ed.NewDescription;
    const std::string header = ed.NewHeader;
    const std::string newLabel = ed.NewLabel;
    ed.NewHeader = "";
    ed.NewLabel = "";
    ed.NewDescription = "";
    // A label holding a field separator cannot be pointed to: the links are
    // left as they are (the row marks and --check show them).
    if (LinkKey(newLabel) != LinkKey(ed.CurrentModule) && LabelFitsLinkField(newLabel)) {
        int links = 0;
        if (!WriteOrReport(ed, ed.GameTextFileName, [&] { links = CountLinksNaming(ed, ed.CurrentModule); })) {
            GoToModuleEditor(ed);
            return;
        }
        if (links > 0) {
            // Nothing is written yet: the next click answers.
            ed.PendingRelink = {true, header, ed.CurrentModule, UpperCase(newLabel), links, ed.ClickNumber};
            KeepMessage(ed, OfferText(ed.PendingRelink));
            ed.ActionText = "";
            GoToModuleEditor(ed);
            return;
        }
    }
    FinishHeaderChange(ed, header, std::nullopt);
}

}  // namespace bw
