#include "editor/ModuleBody.h"

#include "core/Text.h"
#include "ui/MessageBar.h"

namespace bw {

void PlaceModuleBody(Editor& ed, const FileBody& body) {
    ed.ModuleLines.Replace({body.lines, body.endMarker ? *body.endMarker : kEndMarker});
    ed.ModuleLines.ScrollTo(1);
}

std::vector<std::string> BodyToWrite(const Editor& ed) {
    std::vector<std::string> out = ed.ModuleLines.Value().lines;
    out.push_back(kEndMarker);
    return out;
}

std::vector<std::string> BodyAsFiled(const Editor& ed) {
    std::vector<std::string> body = BodyToWrite(ed);
    for (std::string& line : body) line = UpperCase(TrimLeft(line));
    return body;
}

void MarkSaved(Editor& ed) { ed.ModuleLines.SetFiled(BodyAsFiled(ed)); }

namespace {

// `line` files as `filed`: trimmed of its leading spaces and upper-cased,
// it is those bytes. Compared in place, with nothing built.
bool FilesAs(const std::string& line, const std::string& filed) {
    size_t from = line.find_first_not_of(' ');
    if (from == std::string::npos) from = line.size();
    if (line.size() - from != filed.size()) return false;
    for (size_t i = 0; i < filed.size(); ++i) {
        char c = line[from + i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != filed[i]) return false;
    }
    return true;
}

// BodyAsFiled(body) != Filed(), line by line without building the filed
// body.
bool DiffersFromFiled(const OpenBody& body) {
    const std::vector<std::string>& lines = body.Value().lines;
    const std::vector<std::string>& filed = body.Filed();
    if (filed.size() != lines.size() + 1) return true;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!FilesAs(lines[i], filed[i])) return true;
    return !FilesAs(kEndMarker, filed.back());
}
}  // namespace

bool HasUnsavedChanges(const Editor& ed) {
    if (ed.EditorActive != 1 || ed.CurrentModule.empty()) return false;
    // Every redraw of the editor asks, a scroll step too, and a module may
    // be long: the answer is kept until the body changes.
    const OpenBody& body = ed.ModuleLines;
    OpenBody::Memo& memo = body.unsavedMemo;
    if (!memo.known || memo.revision != body.Revision()) memo = {true, body.Revision(), DiffersFromFiled(body)};
    return memo.unsaved;
}

bool PutRowLine(Editor& ed, int row, std::string text) {
    // The one door every typed, template and pasted line comes through.
    if (std::optional<std::string> refusal = BodyLineRefusal(text)) {
        KeepMessage(ed, *refusal);
        return false;
    }
    OpenBody& body = ed.ModuleLines;
    int position = body.PositionOfRow(row);
    if (IsEndMarker(TrimLeft(text))) {
        // The file would end the body at this line: the editor shows what
        // the file will hold, the marker here and nothing of the body after it.
        if (position > body.LineCount()) return true;
        while (body.LineCount() >= position) body.EraseLine(body.LineCount());
        body.Replace({body.Value().lines, std::move(text)});
        return true;
    }
    if (position <= body.LineCount()) {
        body.SetLine(position, std::move(text));
        return true;
    }
    if (position > body.EndPosition() && text.empty()) return true;
    while (body.LineCount() < position - 1) body.InsertLine(body.EndPosition(), "");
    body.InsertLine(body.EndPosition(), std::move(text));
    // Put into the last row, the line pushes the end marker below the
    // window: one row up brings it into view, where the body now ends.
    body.Reveal(body.EndPosition());
    return true;
}

bool PutBody(Editor& ed, BodyLines body) {
    for (const std::string& line : body.lines) {
        // Among the body's lines even the marker itself would end it early.
        if (IsEndMarker(TrimLeft(line))) {
            KeepMessage(ed, std::string("a module line cannot read as ") + kEndMarker);
            return false;
        }
        if (std::optional<std::string> refusal = BodyLineRefusal(line)) {
            KeepMessage(ed, *refusal);
            return false;
        }
    }
    ed.ModuleLines.Replace(std::move(body));
    return true;
}

void EraseRowLine(Editor& ed, int row) {
    if (ed.ModuleLines.KindOfRow(row) == RowKind::BelowEnd) return;
    PutRowLine(ed, row, "");
}

void InsertBlankRow(Editor& ed, int row) {
    OpenBody& body = ed.ModuleLines;
    RowKind kind = body.KindOfRow(row);
    if (kind == RowKind::BelowEnd) return;
    body.InsertLine(body.PositionOfRow(row), "");
    // As for a line put into the end row: the end marker stays in view.
    if (kind == RowKind::EndMarker) body.Reveal(body.EndPosition());
}

bool DeleteBlankRow(Editor& ed, int row) {
    OpenBody& body = ed.ModuleLines;
    if (!body.RowText(row).empty()) return false;
    if (body.KindOfRow(row) == RowKind::Line) body.EraseLine(body.PositionOfRow(row));
    return true;
}

}  // namespace bw
