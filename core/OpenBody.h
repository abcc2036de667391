// The open module's body as one value, and the screen's rows as a window
// onto it.
//
// API in brief (positions count from 1, as the file's lines after the header):
//   BodyLines                 a body: its script lines and the end marker that
//                             closes them; copyable and comparable (undo keeps
//                             whole bodies, the clipboard holds one).
//   OpenBody::Value()/Replace the body held; Replace keeps the window in range.
//   LineCount()               script lines, the end marker not counted.
//   Line(n) / SetLine(n, s)   body line n, 1..LineCount().
//   InsertLine(n, s)          s becomes line n (n = LineCount() + 1 appends).
//   EraseLine(n)              line n goes; the lines after it move up.
//   EndPosition()             where the end marker stands: LineCount() + 1.
//   First() / ScrollTo / ScrollBy / LastFirst()
//                             the window: the position shown in row 1; it
//                             never goes past the end marker (LastFirst()).
//   Reveal(n)                 scrolls the least that brings position n into
//                             the window (find: open scrolled to a line).
//   PositionOfRow(row) / RowOfPosition(n)
//                             row <-> position; RowOfPosition is 0 outside
//                             the window.
//   KindOfRow(row) / RowText(row)
//                             what a row shows: a body line, the end marker,
//                             or an empty row below it.
//   Filed() / SetFiled()      the body as the file holds it (as loaded or last
//                             saved), in the form a save writes: what the
//                             unsaved-changes guard compares against.
//   Revision()                counts the changes to the body (never the
//                             window's moves): equal counts, same body.
//
// The rules that depend on the game text file's format (what files as an end
// marker, what a line put below the end does) live with the editor
// (editor/ModuleBody.h); this value only keeps the lines and the window
// consistent: the end marker is always the row after the last line.
#pragma once
#include <string>
#include <vector>

namespace bw {

// The text that closes every body a save writes.
inline constexpr const char* kEndMarker = "****END";

struct BodyLines {
    std::vector<std::string> lines;       // the script lines, in file order
    std::string endMarker = kEndMarker;   // the closing line as held (shown in its row)
    bool operator==(const BodyLines&) const = default;
};

// What a row of the window shows.
enum class RowKind {
    Line,       // a body line
    EndMarker,  // the end marker, the row after the last line
    BelowEnd,   // an empty row after the end marker
};

class OpenBody {
public:
    // Rows of the editor screen, all of them a window onto the body.
    static constexpr int kRows = 19;

    const BodyLines& Value() const { return body_; }
    // Puts another body in place (a load, PASTE ALL, an undo step); the
    // window stays where it was as far as the new body allows.
    void Replace(BodyLines body);

    int LineCount() const { return static_cast<int>(body_.lines.size()); }
    const std::string& Line(int n) const;
    void SetLine(int n, std::string text);
    void InsertLine(int n, std::string text);
    void EraseLine(int n);
    // Lines n .. n + count - 1 give way to `lines`, and the end marker
    // becomes `endMarker`: one step of an undo, whatever its size.
    void Splice(int n, int count, const std::vector<std::string>& lines, std::string endMarker);
    const std::string& EndMarker() const { return body_.endMarker; }
    int EndPosition() const { return LineCount() + 1; }

    // The window.
    int First() const { return first_; }
    // The furthest the window goes: the end marker in the last row, or the
    // top when the whole body fits.
    int LastFirst() const;
    void ScrollTo(int first);
    void ScrollBy(int rows) { ScrollTo(first_ + rows); }
    void Reveal(int position);
    int PositionOfRow(int row) const { return first_ + row - 1; }
    int RowOfPosition(int position) const;
    RowKind KindOfRow(int row) const;
    // The body line, the end marker or "" (below the end), for row 1..kRows.
    const std::string& RowText(int row) const;

    // The saved form the guard measures against.
    const std::vector<std::string>& Filed() const { return filed_; }
    void SetFiled(std::vector<std::string> filed) {
        filed_ = std::move(filed);
        unsavedMemo = {};
    }

    unsigned long Revision() const { return revision_; }
    // The guard's last answer and the revision it was for: comparing a long
    // body line by line on every redraw (each scroll step) would cost more
    // than the drawing. Forgotten when the saved form changes.
    struct Memo {
        bool known = false;
        unsigned long revision = 0;
        bool unsaved = false;
    };
    mutable Memo unsavedMemo;

private:
    BodyLines body_;
    int first_ = 1;
    std::vector<std::string> filed_;
    unsigned long revision_ = 0;
};

}  // namespace bw
