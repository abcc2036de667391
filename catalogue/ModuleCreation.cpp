#include "catalogue/ModuleCreation.h"

#include "catalogue/GameText.h"
#include "catalogue/ServerScreen.h"
#include "catalogue/TextFile.h"
#include "core/Text.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/EditField.h"

namespace bw {
namespace {

bool IsModuleHeader(const std::string& line) { return Chars(line, 5, 8) == "****"; }
// Letter case does not count: a never-rewritten file may still say "#close#",
// and the copy-back about to run makes it "#CLOSE#" anyway.
bool IsCloseLine(const std::string& line) { return UpperCase(line) == "#CLOSE#"; }

// Whether a module header anywhere in the file carries the label. Both sides
// are compared upper-cased: a hand-edited file may still hold lower case.
// Every other header found draws the "check" box over the prompt.
bool LabelTaken(Editor& ed, const std::string& label) {
    std::string wanted = UpperCase(label);
    TextReader in(ed.platform.Files(), ed.GameTextFileName);
    while (!in.AtEnd()) {
        std::string line = TrimLeft(in.ReadLine());
        if (!IsModuleHeader(line)) continue;
        if (UpperCase(Left(line, 4)) == wanted) {
            in.Close();
            return true;
        }
        DrawBox(ed, 116, 180, 34, 8, "check", 15, 10, 0, 0);
    }
    in.Close();
    return false;
}

// Exactly four characters, not starting with a space: the copy-back strips
// leading spaces, which would shift "****" out of columns 5 to 8 and lose
// the module.
bool LabelUsable(const std::string& label) { return label.size() == 4 && label[0] != ' '; }

}  // namespace

void CreateModule(Editor& ed) {
    for (bool again = false;; again = true) {
        // The field draws only glyph pixels: a refused answer is wiped first
        // so that it does not show through the next one.
        if (again) FillRect(ed, 148, 180, 175, 188, 0);
        DrawBox(ed, 116, 180, 34, 8, "LABLE:", 2, 10, 0, 0);
        EditField(ed, 148, 180, 5, 15);
        ed.NewLabel = ed.InputText;
        if (LabelUsable(ed.NewLabel) && !LabelTaken(ed, ed.NewLabel)) break;
    }
    DrawBox(ed, 176, 180, 34, 8, "DESC:", 2, 10, 0, 0);
    EditField(ed, 208, 180, 20, 15);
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
        out.WriteLine("****END");
        InsertPending = 0;
        inserted = true;
    };
    ChangePass(ed, [&](const std::string& line, TextReader& in, TextWriter& out) {
        if (!inserted && !ed.CurrentServer.empty() && Left(line, 50) == ed.CurrentServer) InsertPending = 1;
        if (IsCloseLine(line) && InsertPending == 1) insert(out);
        out.WriteLine(line);
        if (InsertPending == 1 && in.AtEnd()) insert(out);
    });
    CopyBackGameText(ed);

    DrawBox(ed, 19, 180, 280, 8,
            inserted ? ed.NewHeader + " sub has been added" : "error: server not found... nothing added.", 0, 15, 0, 0);
    ed.NewHeader.clear();
    ed.NewLabel.clear();
    ed.NewDescription.clear();
    ed.ActionText = ed.CurrentServer;
    ShowServerScreen(ed, 1);
}

}  // namespace bw
