/*
 * Holds the open module's lines and the window that shows part of them. Methods that take a
 * position check it first, so a refused call changes nothing, and then count a revision before
 * they touch the lines. Those that can shorten the body end in ScrollTo, which pulls the window's
 * first row back into range. RowText relies on KindOfRow to sort a row by its position against the
 * line count.
 */
#include "core/OpenBody.h"

#include <algorithm>

#include "platform/Fatal.h"

namespace bw {

namespace {
const std::string kNoText;

// A position outside the body is a fault of the caller, stopped as every
// table stops one.
void Check(bool inRange) {
    if (!inRange) throw FatalError(kSubscriptOutOfRange);
}
}  // namespace

void OpenBody::Replace(BodyLines body) {
    ++revision_;
    body_ = std::move(body);
    ScrollTo(first_);
}

const std::string& OpenBody::Line(int n) const {
    Check(n >= 1 && n <= LineCount());
    return body_.lines[static_cast<size_t>(n - 1)];
}

void OpenBody::SetLine(int n, std::string text) {
    Check(n >= 1 && n <= LineCount());
    ++revision_;
    body_.lines[static_cast<size_t>(n - 1)] = std::move(text);
}

// No ScrollTo is needed here: a longer body only moves LastFirst down, so the window stays in
// range.
void OpenBody::InsertLine(int n, std::string text) {
    Check(n >= 1 && n <= LineCount() + 1);
    ++revision_;
    body_.lines.insert(body_.lines.begin() + (n - 1), std::move(text));
}

void OpenBody::EraseLine(int n) {
    Check(n >= 1 && n <= LineCount());
    ++revision_;
    body_.lines.erase(body_.lines.begin() + (n - 1));
    ScrollTo(first_);
}

void OpenBody::Splice(int n, int count, const std::vector<std::string>& lines, std::string endMarker) {
    Check(n >= 1 && count >= 0 && n + count - 1 <= LineCount());
    ++revision_;
    auto at = body_.lines.begin() + (n - 1);
    // The erase invalidates the old iterator, so the insert must use the one returned. A count of
    // 0 erases nothing and only inserts.
    at = body_.lines.erase(at, at + count);
    body_.lines.insert(at, lines.begin(), lines.end());
    body_.endMarker = std::move(endMarker);
    ScrollTo(first_);
}

int OpenBody::LastFirst() const { return std::max(1, EndPosition() - kRows + 1); }

void OpenBody::ScrollTo(int first) { first_ = std::clamp(first, 1, LastFirst()); }

void OpenBody::Reveal(int position) {
    if (position < first_) {
        ScrollTo(position);
    } else if (position > first_ + kRows - 1) {
        // The position lands in the last row: for position 25 the window starts at 7.
        ScrollTo(position - kRows + 1);
    }
}

int OpenBody::RowOfPosition(int position) const {
    int row = position - first_ + 1;
    return row >= 1 && row <= kRows ? row : 0;
}

RowKind OpenBody::KindOfRow(int row) const {
    Check(row >= 1 && row <= kRows);
    int position = PositionOfRow(row);
    if (position <= LineCount()) return RowKind::Line;
    return position == EndPosition() ? RowKind::EndMarker : RowKind::BelowEnd;
}

const std::string& OpenBody::RowText(int row) const {
    switch (KindOfRow(row)) {
        case RowKind::Line:
            return Line(PositionOfRow(row));
        case RowKind::EndMarker:
            return body_.endMarker;
        case RowKind::BelowEnd:
            break;
    }
    return kNoText;
}

}  // namespace bw
