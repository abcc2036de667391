#include "editor/SaveModule.h"

#include "catalogue/GameText.h"
#include "catalogue/Labels.h"
#include "catalogue/LineKinds.h"
#include "catalogue/ServerScreen.h"
#include "catalogue/TextFile.h"
#include "core/Text.h"
#include "editor/ModuleBody.h"
#include "editor/ModuleEditor.h"
#include "ui/Boxes.h"
#include "ui/EditField.h"
#include "ui/MessageBar.h"

namespace bw {

namespace {
constexpr const char* kModuleNotFound = "error: module not found... nothing saved.";

// The label the module is to carry: one no other module has, or (Escape)
// the one it has.
std::string AskNewLabel(Editor& ed) {
    std::optional<std::string> label = AskLabel(ed, EscapeAtLabel::Leaves, [&](const std::string& answer) {
        return JudgeLabel(ed, answer, ed.CurrentModule);
    });
    return label ? *label : ed.CurrentModule;
}
}  // namespace

bool WriteModule(Editor& ed, const std::optional<std::string>& header) {
    FileServices& files = ed.platform.Files();
    TextReader in(files, ed.GameTextFileName);
    const FileStamp atStart = in.Stamp();
    TextWriter out(files, ed.ScratchFileName, TextWriter::Start::Overwritten);
    // The header opening the module took: a later one with the same label,
    // in this server or another, is copied like any line.
    OpenModuleHeader open(ed.CurrentServer, ed.CurrentModule);
    for (;;) {
        // Lines that cannot be the header or lead to it go on in whole ranges.
        if (WantedLines wanted = open.Wanted(); !wanted.every) CopyUnwantedLines(in, out, wanted.firstBytes);
        if (in.AtEnd()) break;
        std::string_view view = TrimmedView(in.ReadLineView());
        if (!open.Is(view)) {
            out.WriteLine(view);
            continue;
        }
        const std::string line(view);
        out.WriteLine(header ? *header : line);
        for (const std::string& bodyLine : BodyToWrite(ed)) out.WriteLine(bodyLine);
        // Drop the old body, exactly as far as opening the module read it.
        FileBody old = ReadModuleBody(in);
        if (old.after) out.WriteLine(*old.after);
    }
    const PassedFile passed = PassedThrough(in, atStart);
    in.Close();
    out.Close();
    // Without its header the module has no place in the file (another
    // program changed it): the file stays as it is, the edit in memory.
    if (!open.Found()) return false;
    CopyBackGameText(ed, passed);
    return true;
}

void SaveModule(Editor& ed) {
    // A failed save leaves the file as it was and the body in memory as it
    // is, for another SAVE once the disk has room.
    bool found = false;
    if (WriteOrReport(ed, ed.GameTextFileName, [&] { found = WriteModule(ed, std::nullopt); })) {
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
    ShowModuleEditor(ed, ed.CurrentModule, kKeepLines);
}

void ChangeHeader(Editor& ed) {
    ed.NewLabel = AskNewLabel(ed);
    DrawBox(ed, {176, 180, 34, 8}, "DESC:", Filled(2, 10));
    ed.FieldPrefill = 0;
    EditField(ed, 208, 180, 20, 15);
    ed.NewDescription = ed.FieldExitKey == kFieldEscape ? "" : ed.InputText;
    ed.NewHeader = ed.NewLabel + "**** " + ed.NewDescription;
    bool found = false;
    bool written = WriteOrReport(ed, ed.GameTextFileName, [&] { found = WriteModule(ed, ed.NewHeader); });
    if (written) KeepMessage(ed, found ? ed.NewHeader + " sub has been changed" : kModuleNotFound);
    written = written && found;
    ed.NewHeader = "";
    ed.NewLabel = "";
    ed.NewDescription = "";
    if (!written) {
        // Still the open module, its edit kept for another try.
        ShowModuleEditor(ed, ed.CurrentModule, kKeepLines);
        return;
    }
    // The editor is closed: its line commands must not answer labels of the
    // module list (a module whose label begins with "(").
    ed.EditorActive = 0;
    ed.ActionText = ed.CurrentServer;
    ShowServerScreen(ed, kModuleListScreen);
}

}  // namespace bw
