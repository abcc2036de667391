#include "editor/ModuleBody.h"

#include "core/Limits.h"
#include "core/Text.h"

namespace bw {

void PlaceModuleBody(Editor& ed, const FileBody& body) {
    for (int i = 1; i <= kTableEntries; ++i) ed.ModuleLines(i) = "";
    ed.ModuleTail.clear();
    int row = 0;
    for (const std::string& line : body.lines) {
        if (row < kBodyRows) {
            ed.ModuleLines(++row) = line;
        } else {
            ed.ModuleTail.push_back(line);
        }
    }
    // A short body shows its own end marker; a long one shows one in row 19
    // with the rest of its lines held behind it.
    bool shortBody = ed.ModuleTail.empty() && body.endMarker;
    ed.ModuleLines(row + 1) = shortBody ? *body.endMarker : kEndMarker;
}

int FirstEndRow(Editor& ed) {
    for (int row = 1; row <= kBodyRows; ++row) {
        if (IsEndMarker(TrimLeft(ed.ModuleLines(row)))) return row;
    }
    return kBodyRows + 1;
}

std::vector<std::string> BodyToWrite(Editor& ed) {
    std::vector<std::string> out;
    int end = FirstEndRow(ed);
    for (int row = 1; row < end; ++row) out.push_back(ed.ModuleLines(row));
    out.insert(out.end(), ed.ModuleTail.begin(), ed.ModuleTail.end());
    out.push_back(kEndMarker);
    return out;
}

std::vector<std::string> BodyAsFiled(Editor& ed) {
    std::vector<std::string> body = BodyToWrite(ed);
    for (std::string& line : body) line = UpperCase(TrimLeft(line));
    return body;
}

void MarkSaved(Editor& ed) { ed.SavedBody = BodyAsFiled(ed); }

bool HasUnsavedChanges(Editor& ed) {
    return ed.EditorActive == 1 && !ed.CurrentModule.empty() && BodyAsFiled(ed) != ed.SavedBody;
}

}  // namespace bw
