#include "editor/ModuleBody.h"

#include "core/Text.h"

namespace bw {

namespace {
constexpr int kRowsWritten = 18;
const char* const kEndMarker = "****END";
}  // namespace

bool IsHeaderOf(const std::string& trimmed, const std::string& label) {
    return Chars(trimmed, 1, 8) == label + "****";
}

BodyLineKind ClassifyBodyLine(const std::string& trimmed) {
    // Judged as the file reads after the copy-back has upper-cased it, so a
    // hand-written "****end" or "#close#" bounds the body from the start.
    const std::string line = UpperCase(trimmed);
    if (Chars(line, 1, 7) == kEndMarker) return BodyLineKind::EndMarker;
    bool header = Chars(line, 5, 8) == "****";
    bool closeLine = line == "#CLOSE#";
    bool directoryLine = Chars(line, 1, 1) == "#" && Chars(line, 5, 5) == ".";
    if (header || closeLine || directoryLine) return BodyLineKind::Outside;
    return BodyLineKind::Script;
}

FileBody ReadModuleBody(TextReader& in) {
    FileBody body;
    while (!in.AtEnd()) {
        std::string line = TrimLeft(in.ReadLine());
        switch (ClassifyBodyLine(line)) {
            case BodyLineKind::Script:
                body.lines.push_back(std::move(line));
                break;
            case BodyLineKind::EndMarker:
                body.endMarker = std::move(line);
                return body;
            case BodyLineKind::Outside:
                body.after = std::move(line);
                return body;
        }
    }
    return body;
}

void PlaceModuleBody(Editor& ed, const FileBody& body) {
    for (int i = 1; i <= 100; ++i) ed.ModuleLines(i) = "";
    ed.ModuleTail.clear();
    int row = 0;
    for (const std::string& line : body.lines) {
        if (row < kRowsWritten) {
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
    for (int row = 1; row <= kRowsWritten; ++row) {
        if (ClassifyBodyLine(TrimLeft(ed.ModuleLines(row))) == BodyLineKind::EndMarker) return row;
    }
    return kRowsWritten + 1;
}

std::vector<std::string> BodyToWrite(Editor& ed) {
    std::vector<std::string> out;
    int end = FirstEndRow(ed);
    for (int row = 1; row < end; ++row) out.push_back(ed.ModuleLines(row));
    out.insert(out.end(), ed.ModuleTail.begin(), ed.ModuleTail.end());
    out.push_back(kEndMarker);
    return out;
}

}  // namespace bw
