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
constexpr int kEscape = 27;

// The label the module is to carry: one no other module has, or (Escape)
// the one it has.
std::string AskNewLabel(Editor& ed) {
    std::optional<std::string> label = AskLabel(ed, EscapeAtLabel::Leaves, [&](const std::string& answer) {
        return JudgeLabel(ed, answer, ed.CurrentModule) == LabelVerdict::Usable;
    });
    return label ? *label : ed.CurrentModule;
}
}  // namespace

void WriteModule(Editor& ed, const std::optional<std::string>& header) {
    FileServices& files = ed.platform.Files();
    TextReader in(files, ed.GameTextFileName);
    TextWriter out(files, ed.ScratchFileName);
    // Only the first header is the open module (it is the one the editor
    // loaded); a later one with the same label is copied like any line.
    bool written = false;
    do {
        std::string_view view = TrimmedView(in.ReadLineView());
        if (written || !IsHeaderOf(view, ed.CurrentModule)) {
            out.WriteLine(view);
            continue;
        }
        const std::string line(view);
        written = true;
        out.WriteLine(header ? *header : line);
        for (const std::string& bodyLine : BodyToWrite(ed)) out.WriteLine(bodyLine);
        // Drop the old body, exactly as far as opening the module read it.
        FileBody old = ReadModuleBody(in);
        if (old.after) out.WriteLine(*old.after);
    } while (!in.AtEnd());
    in.Close();
    out.Close();
    CopyBackGameText(ed);
}

void SaveModule(Editor& ed) {
    WriteModule(ed, std::nullopt);
    // The rewrite upper-cased the header of a hand-written lower-case label;
    // the editor follows it, or the next save would no longer find it.
    ed.CurrentModule = UpperCase(ed.CurrentModule);
    ShowMessage(ed, "changes has been saved");
    ShowModuleEditor(ed, ed.CurrentModule, kKeepLines);
}

void ChangeHeader(Editor& ed) {
    ed.NewLabel = AskNewLabel(ed);
    DrawBox(ed, {176, 180, 34, 8}, "DESC:", Filled(2, 10));
    ed.FieldPrefill = 0;
    EditField(ed, 208, 180, 20, 15);
    ed.NewDescription = ed.FieldExitKey == kEscape ? "" : ed.InputText;
    ed.NewHeader = ed.NewLabel + "**** " + ed.NewDescription;
    WriteModule(ed, ed.NewHeader);
    ShowMessage(ed, ed.NewHeader + " sub has been changed");
    ed.NewHeader = "";
    ed.NewLabel = "";
    ed.NewDescription = "";
    // The editor is closed: its line commands must not answer labels of the
    // module list (a module whose label begins with "(").
    ed.EditorActive = 0;
    ed.ActionText = ed.CurrentServer;
    ShowServerScreen(ed, kModuleListScreen);
}

}  // namespace bw
