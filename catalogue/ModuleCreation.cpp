#include "catalogue/ModuleCreation.h"

#include "catalogue/GameText.h"
#include "catalogue/Labels.h"
#include "catalogue/LineKinds.h"
#include "catalogue/SeenUnits.h"
#include "catalogue/ServerScreen.h"
#include "catalogue/TextFile.h"
#include "core/Text.h"
#include "ui/Boxes.h"
#include "ui/EditField.h"
#include "ui/MessageBar.h"

namespace bw {
namespace {
// What the bar calls a server: its name, or its address when it has none.
std::string NameOfServer(const std::string& line) {
    size_t space = line.find(' ');
    return space == std::string::npos || space + 1 >= line.size() ? line.substr(1) : line.substr(space + 1);
}
}  // namespace

bool AddModule(Editor& ed, const std::string& header) {
    // The new module goes before the first close line after the server's
    // directory line, once. A directory line is known by its first 50
    // characters, as the directory lists it; a block that runs to the end of
    // the file without a close line ends there.
    int InsertPending = 0;
    bool inserted = false;
    // The block's headers as the file holds them: the new module goes among
    // those the list showed, or nothing is written.
    UnitPrinter headers;
    bool headersOpen = false;
    auto headersRead = [&] {
        headersOpen = false;
        CheckSeen(Seen(ed).headers, BlockKey(ed.CurrentServer), headers.Value(),
                  ChangedOnDiskText(NameOfServer(ed.CurrentServer), "ADD"));
    };
    auto insert = [&](TextWriter& out) {
        out.WriteLine(UpperCase(header));
        out.WriteLine(kEndMarker);
        InsertPending = 0;
        inserted = true;
    };
    auto step = [&](const std::string& line, TextReader& in, TextWriter& out) {
        if (!inserted && !ed.CurrentServer.empty() && std::string_view(line).substr(0, kListedChars) == ed.CurrentServer) {
            InsertPending = 1;
            headersOpen = true;
            headers.Read(line, in.LineStart(), in.Offset());
        } else if (headersOpen) {
            if (IsCloseLine(line)) {
                headers.Read(line, in.LineStart(), in.Offset());
                headersRead();
            } else if (IsDirectoryLine(line)) {
                headersRead();
            } else if (IsModuleHeader(line)) {
                headers.Read(line, in.LineStart(), in.Offset());
            }
        }
        if (IsCloseLine(line) && InsertPending == 1) insert(out);
        out.WriteLine(line);
    };
    // The step acts only on the server's directory line and, after it, on
    // a close line ("#"); every other line it copies as it is, but those of
    // the block, whose headers it checks.
    auto wanted = [&] {
        WantedLines lines;
        lines.every = headersOpen;
        if (inserted || ed.CurrentServer.empty()) return lines;
        lines.firstBytes = ed.CurrentServer.substr(0, 1);
        if (InsertPending == 1) lines.firstBytes += '#';
        return lines;
    };
    auto atEnd = [&](TextWriter& out) {
        if (headersOpen) headersRead();
        if (InsertPending == 1) insert(out);
    };
    bool written = WriteOrReport(ed, ed.GameTextFileName, [&] {
        RewriteAgainIfMoved([&] {
            InsertPending = 0;
            inserted = false;
            headers = UnitPrinter();
            headersOpen = false;
            PassedFile passed = ChangePass(ed, step, wanted, atEnd);
            CopyBackGameText(ed, passed);
        });
    });

    if (written)
        KeepMessage(ed, inserted ? header + " sub has been added" : "error: server not found... nothing added.");
    return written && inserted;
}

void CreateModule(Editor& ed) {
    // Every other header the check passes draws the "check" box over the
    // prompt.
    auto checked = [&] { DrawBox(ed, {116, 180, 34, 8}, "check", Filled(15, 10)); };
    std::optional<std::string> label = AskLabel(ed, EscapeAtLabel::Leaves, [&](const std::string& answer) {
        return JudgeLabel(ed, answer, "", checked);
    });
    if (!label) {
        // Escape: nothing is written, the module list comes back as it was.
        ed.ActionText = ed.CurrentServer;
        GoToServerScreen(ed, kModuleListScreen);
        return;
    }
    ed.NewLabel = *label;
    AskDescription(ed, ed.NewLabel);
    ed.NewDescription = ed.InputText;
    ed.NewHeader = ed.NewLabel + "**** " + ed.NewDescription;

    AddModule(ed, ed.NewHeader);
    ed.NewHeader.clear();
    ed.NewLabel.clear();
    ed.NewDescription.clear();
    ed.ActionText = ed.CurrentServer;
    GoToServerScreen(ed, kModuleListScreen);
}

}  // namespace bw
