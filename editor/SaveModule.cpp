#include "editor/SaveModule.h"

#include "catalogue/GameText.h"
#include "catalogue/ServerScreen.h"
#include "catalogue/TextFile.h"
#include "core/Text.h"
#include "editor/ModuleBody.h"
#include "editor/ModuleEditor.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/EditField.h"

namespace bw {

namespace {
constexpr int kEscape = 27;

void ShowResult(Editor& ed, const std::string& message) { DrawBox(ed, 19, 180, 280, 8, message, 0, 15, 0, 0); }

std::string AskLabel(Editor& ed) {
    for (bool again = false;; again = true) {
        // The field draws only glyph pixels: a refused answer is wiped first
        // so that it does not show through the next one.
        if (again) FillRect(ed, 148, 180, 175, 188, 0);
        DrawBox(ed, 116, 180, 34, 8, "LABLE:", 2, 10, 0, 0);
        ed.FieldPrefill = 0;
        EditField(ed, 148, 180, 5, 15);
        // Escape means "leave the label alone".
        if (ed.FieldExitKey == kEscape) return ed.CurrentModule;
        if (LabelAvailable(ed, ed.InputText)) return ed.InputText;
    }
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
        std::string line = TrimLeft(in.ReadLine());
        if (written || !IsHeaderOf(line, ed.CurrentModule)) {
            out.WriteLine(line);
            continue;
        }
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

bool LabelAvailable(Editor& ed, const std::string& label) {
    if (label.size() != 4 || label[0] == ' ') return false;
    const std::string wanted = UpperCase(label);
    if (wanted == UpperCase(ed.CurrentModule)) return true;
    TextReader in(ed.platform.Files(), ed.GameTextFileName);
    bool taken = false;
    do {
        std::string line = TrimLeft(in.ReadLine());
        if (Chars(line, 5, 8) == "****" && UpperCase(Chars(line, 1, 4)) == wanted) taken = true;
    } while (!taken && !in.AtEnd());
    in.Close();
    return !taken;
}

void SaveModule(Editor& ed) {
    WriteModule(ed, std::nullopt);
    // The rewrite upper-cased the header of a hand-written lower-case label;
    // the editor follows it, or the next save would no longer find it.
    ed.CurrentModule = UpperCase(ed.CurrentModule);
    ShowResult(ed, "changes has been saved");
    ShowModuleEditor(ed, ed.CurrentModule, 1);
}

void ChangeHeader(Editor& ed) {
    ed.NewLabel = AskLabel(ed);
    DrawBox(ed, 176, 180, 34, 8, "DESC:", 2, 10, 0, 0);
    ed.FieldPrefill = 0;
    EditField(ed, 208, 180, 20, 15);
    ed.NewDescription = ed.FieldExitKey == kEscape ? "" : ed.InputText;
    ed.NewHeader = ed.NewLabel + "**** " + ed.NewDescription;
    WriteModule(ed, ed.NewHeader);
    ShowResult(ed, ed.NewHeader + " sub has been changed");
    ed.NewHeader = "";
    ed.NewLabel = "";
    ed.NewDescription = "";
    // The editor is closed: its line commands must not answer labels of the
    // module list (a module whose label begins with "(").
    ed.EditorActive = 0;
    ed.ActionText = ed.CurrentServer;
    ShowServerScreen(ed, 1);
}

}  // namespace bw
