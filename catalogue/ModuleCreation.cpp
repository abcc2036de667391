#include "catalogue/ModuleCreation.h"

#include "catalogue/GameText.h"
#include "catalogue/Labels.h"
#include "catalogue/LineKinds.h"
#include "catalogue/ServerScreen.h"
#include "catalogue/TextFile.h"
#include "core/Text.h"
#include "ui/Boxes.h"
#include "ui/EditField.h"
#include "ui/MessageBar.h"

namespace bw {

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
        ShowServerScreen(ed, kModuleListScreen);
        return;
    }
    ed.NewLabel = *label;
    AskDescription(ed, ed.NewLabel);
    ed.NewDescription = ed.InputText;
    ed.NewHeader = ed.NewLabel + "**** " + ed.NewDescription;

    // The new module goes before the first close line after the server's
    // directory line, once. A directory line is known by its first 50
    // characters, as the directory lists it; a block that runs to the end of
    // the file without a close line ends there.
    int InsertPending = 0;
    bool inserted = false;
    auto insert = [&](TextWriter& out) {
        out.WriteLine(UpperCase(ed.NewHeader));
        out.WriteLine(kEndMarker);
        InsertPending = 0;
        inserted = true;
    };
    auto step = [&](const std::string& line, TextReader&, TextWriter& out) {
        if (!inserted && !ed.CurrentServer.empty() && std::string_view(line).substr(0, kListedChars) == ed.CurrentServer)
            InsertPending = 1;
        if (IsCloseLine(line) && InsertPending == 1) insert(out);
        out.WriteLine(line);
    };
    // The step acts only on the server's directory line and, after it, on
    // a close line ("#"); every other line it copies as it is.
    auto wanted = [&] {
        WantedLines lines;
        lines.every = false;
        if (inserted || ed.CurrentServer.empty()) return lines;
        lines.firstBytes = ed.CurrentServer.substr(0, 1);
        if (InsertPending == 1) lines.firstBytes += '#';
        return lines;
    };
    // A block that runs to the end of the file without a close line ends there.
    auto atEnd = [&](TextWriter& out) {
        if (InsertPending == 1) insert(out);
    };
    bool written = WriteOrReport(ed, ed.GameTextFileName, [&] {
        PassedFile passed = ChangePass(ed, step, wanted, atEnd);
        CopyBackGameText(ed, passed);
    });

    if (written)
        KeepMessage(ed, inserted ? ed.NewHeader + " sub has been added" : "error: server not found... nothing added.");
    ed.NewHeader.clear();
    ed.NewLabel.clear();
    ed.NewDescription.clear();
    ed.ActionText = ed.CurrentServer;
    ShowServerScreen(ed, kModuleListScreen);
}

}  // namespace bw
