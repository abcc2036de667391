// The one-line text entry field. Editing never redraws the line: an
// insertion or deletion moves the pixels right of the caret one cell as a
// block (capture, clear, put) and draws at most one glyph.
//
// A text that does not fit the field with its caret (a hand-edited module
// line of 55 characters or more in the line field) is shown through a
// window that scrolls sideways with the caret: every key draws the window
// afresh, what fits and no more, with a mark at either end where the text
// goes on, so a line of any length is read and edited whole at the cost of
// one field's width. The text after the caret is kept whole however long.
#include "ui/EditField.h"

#include <algorithm>
#include <string>

#include "core/Text.h"
#include "ui/Display.h"
#include "ui/LabelList.h"
#include "ui/Text.h"

namespace bw {
namespace {

constexpr char kBackspace = 8;
constexpr int kLeftArrow = 75, kRightArrow = 77, kShiftTab = 15;
constexpr int kCell = 5;
// The block moved on the screen carries at most this many characters right
// of the caret, which keeps it within ShiftBuffer.
constexpr int kMovedChars = 50;
constexpr size_t kShiftBufferBytes = 2002;

struct Field {
    Field(Editor& e, int x_, int y_, int colour_) : ed(e), x(x_), y(y_), colour(colour_) {}
    Editor& ed;
    int x, y, colour;
    int CaretPos = 1;
    std::string RightPart;
    int X = 0;
    SpriteBuffer ShiftBuffer{kShiftBufferBytes};
    // The selection: characters [selFrom, selFrom + selLength) of InputText.
    size_t selFrom = 0, selLength = 0;
    // The cells after the leading one that the field shows: its width, or
    // as many as the screen has room for.
    int visible = 0;
    // While the text does not fit: the first character the window shows.
    bool scrolled = false;
    size_t first = 0;
    // The placeholders Tab selects, and which of them is selected last.
    std::vector<int> placeholders;
    size_t placeholder = 0;
    // The label list: which placeholders are links, whether Escape put the
    // list away for this one, and what the list covers while it is up.
    std::vector<int> linkPieces;
    bool listDismissed = false;
    int listX = 0;
    SpriteBuffer underList{4096};
    int buttons = 0;
    bool done = false;
};

void HandleKey(Field& f, const std::string& key, int FieldWidth);

// Where piece `n` (0 the command tag) of `text` lies, cut at ":" and ",".
bool PieceRange(const std::string& text, int n, size_t& from, size_t& length) {
    size_t start = 0;
    for (int piece = 0;; ++piece) {
        size_t end = text.find_first_of(":,", start);
        if (end == std::string::npos) end = text.size();
        if (piece == n) {
            from = start;
            length = end - start;
            return true;
        }
        if (end == text.size()) return false;
        start = end + 1;
    }
}

// The selection's ground colour.
constexpr int kSelectionGround = 1;

// Everything from `pos` on, trailing spaces removed; never cut short, so no
// typing or deleting can lose the end of a long line.
std::string TailFrom(const std::string& text, int pos) {
    size_t from = static_cast<size_t>(pos - 1);
    return from >= text.size() ? std::string() : TrimRight(text.substr(from));
}

// The caret is XOR-put, so putting it again at the same place erases it.
void ToggleCaret(Field& f) { PutBlockClipped(f.ed, f.X, f.y + 1, f.ed.CursorSprite, kXorMode); }

// Moves the band (X, y + 1)-(captureRight, y + 7) by dx after clearing
// (X, y + 1)-(fillRight, y + 7), clipped to the screen; then draws those of
// the tail's characters (now starting at X + dx) that the block did not
// carry whole: beyond its fifty, or beyond the screen's right edge.
void ShiftTail(Field& f, int captureRight, int fillRight, int dx) {
    Editor& ed = f.ed;
    int top = std::max(f.y + 1, 0), bottom = std::min(f.y + 7, kScreenHeight - 1);
    int left = std::max(f.X, 0), right = std::min(captureRight, kScreenWidth - 1);
    bool captured = left <= right && top <= bottom;
    if (captured) CaptureBlock(ed, left, top, right, bottom, f.ShiftBuffer);
    FillRect(ed, f.X, f.y + 1, fillRight, f.y + 7, 0);
    if (captured) PutBlockClipped(ed, left + dx, top, f.ShiftBuffer, kCopyMode);
    // A deletion near the right edge moves a band that lies partly or wholly
    // off the screen back onto it: the columns between the last one the put
    // reached and the cleared band still hold the deleted character. What
    // belongs there is blank, or tail drawn below.
    int reached = captured ? right + dx : f.X + dx - 1;
    if (reached < f.X - 1) FillRect(ed, reached + 1, f.y + 1, f.X - 1, f.y + 7, 0);

    int n = static_cast<int>(f.RightPart.size());
    int carried = captured ? std::min(std::min(n, kMovedChars) + 1, (right - f.X + 1) / kCell) : 0;
    if (carried >= n) return;
    int from = f.X + dx + kCell * carried;
    if (from > kScreenWidth - 1) return;
    FillRect(ed, from, f.y, f.X + kCell * n + kCell, f.y + 7, 0);
    DrawText(ed, f.RightPart.substr(static_cast<size_t>(carried)), from, f.y, f.colour, 0, 0);
}

void MoveLeft(Field& f) {
    if (f.CaretPos == 1) return;
    ToggleCaret(f);
    --f.CaretPos;
    f.X -= kCell;
    f.RightPart = TailFrom(f.ed.InputText, f.CaretPos);
    ToggleCaret(f);
}

void MoveRight(Field& f) {
    if (f.RightPart.empty()) return;
    ToggleCaret(f);
    ++f.CaretPos;
    f.X += kCell;
    f.RightPart = TailFrom(f.ed.InputText, f.CaretPos);
    ToggleCaret(f);
}

void DeleteBeforeCaret(Field& f) {
    if (f.CaretPos == 1) return;
    --f.CaretPos;
    f.ed.InputText = f.ed.InputText.substr(0, static_cast<size_t>(f.CaretPos - 1)) + f.RightPart;
    ToggleCaret(f);
    int moved = std::min(static_cast<int>(f.RightPart.size()), kMovedChars);
    ShiftTail(f, f.X + kCell * moved + 4, f.X + kCell * moved + 5, -kCell);
    f.X -= kCell;
    ToggleCaret(f);
}

void Insert(Field& f, char key) {
    std::string& text = f.ed.InputText;
    f.RightPart = TailFrom(text, f.CaretPos);
    text = text.substr(0, static_cast<size_t>(f.CaretPos - 1)) + key + f.RightPart;
    ++f.CaretPos;
    ToggleCaret(f);
    int moved = std::min(static_cast<int>(f.RightPart.size()), kMovedChars);
    ShiftTail(f, f.X + kCell * moved + 5, f.X + kCell * moved + 5, kCell);
    DrawText(f.ed, std::string(1, key), f.X, f.y, f.colour, 0, 0);
    f.X += kCell;
    ToggleCaret(f);
}

void Leave(Field& f, char key) {
    // The fill covers the caret's cell but not its eighth row; erasing the
    // caret first leaves nothing of it behind whatever the caret art holds.
    ToggleCaret(f);
    FillRect(f.ed, f.X - 1, f.y + 1, f.X + 5, f.y + 7, 0);
    f.ed.FieldExitKey = key;
}

// Whether the text and its caret no longer fit the field's cells.
bool TooLongToShow(const Field& f) { return f.ed.InputText.size() >= static_cast<size_t>(f.visible); }

// Moves the window as little as keeps the caret in it, never in the last
// cell (where the mark that the text goes on stands).
void FollowCaret(Field& f) {
    f.scrolled = TooLongToShow(f);
    if (!f.scrolled) {
        f.first = 0;
        return;
    }
    size_t caret = static_cast<size_t>(f.CaretPos - 1);
    size_t room = static_cast<size_t>(f.visible - 1);
    if (caret < f.first) f.first = caret;
    if (caret >= f.first + room) f.first = caret - room + 1;
}

// The field drawn whole afresh, `wide` characters cleared first: the
// text (through its window when scrolled), the selection on its ground,
// the caret. The caret must not be showing.
void Redraw(Field& f, size_t wide) {
    Editor& ed = f.ed;
    const std::string& text = ed.InputText;
    // Nothing was ever drawn past the screen's edge.
    size_t cleared = std::min(f.scrolled ? static_cast<size_t>(f.visible) : wide, static_cast<size_t>(kScreenWidth / kCell));
    FillRect(ed, f.x, f.y, f.x + kCell * static_cast<int>(cleared + 2), f.y + 8, 0);
    size_t shown = text.size() - f.first;
    const bool goesOn = f.scrolled && shown > static_cast<size_t>(f.visible);
    if (f.scrolled) shown = std::min(shown, static_cast<size_t>(f.visible - (goesOn ? 1 : 0)));
    if (f.selLength > 0 && f.selFrom + f.selLength > f.first && f.selFrom < f.first + shown) {
        size_t from = std::max(f.selFrom, f.first), to = std::min(f.selFrom + f.selLength, f.first + shown);
        int left = f.x + kCell * static_cast<int>(from - f.first + 1);
        FillRect(ed, left - 1, f.y, left + kCell * static_cast<int>(to - from) - 1, f.y + 7, kSelectionGround);
    }
    DrawText(ed, " " + text.substr(f.first, shown), f.x, f.y, f.colour, 0, 0);
    if (f.first > 0) DrawGoesOnMark(ed, f.x, f.y, f.colour, false);
    if (goesOn) DrawGoesOnMark(ed, f.x + kCell * f.visible, f.y, f.colour, true);
    f.X = f.x + kCell * (f.CaretPos - static_cast<int>(f.first));
    if (!f.scrolled) f.RightPart = TailFrom(text, f.CaretPos);
    ToggleCaret(f);
}

// A key that types (`key`) or deletes (0) while a selection stands: the
// selection goes, the key's character in its place.
void ReplaceSelection(Field& f, char key, int FieldWidth) {
    std::string& text = f.ed.InputText;
    const size_t wide = text.size();
    std::string kept = text.substr(0, f.selFrom) + text.substr(f.selFrom + f.selLength);
    if (key != 0 && static_cast<long>(kept.size()) < FieldWidth - 1) kept.insert(f.selFrom, 1, key);
    else key = 0;
    ToggleCaret(f);
    text = kept;
    f.CaretPos = static_cast<int>(f.selFrom) + 1 + (key != 0 ? 1 : 0);
    f.selLength = 0;
    FollowCaret(f);
    Redraw(f, wide);
}

void DropSelection(Field& f) {
    if (f.selLength == 0) return;
    ToggleCaret(f);
    f.selLength = 0;
    Redraw(f, f.ed.InputText.size());
}

// A key on a field too long to show whole (before the key or after it):
// the edit made on the text, then the window drawn afresh.
void KeyOnLongText(Field& f, const std::string& key, int FieldWidth) {
    std::string& text = f.ed.InputText;
    const size_t wide = text.size();
    const size_t caret = static_cast<size_t>(f.CaretPos - 1);
    // As the short field's: the text right of the caret, trailing spaces
    // dropped, is what moves and what is kept.
    auto rest = [&] { return caret >= text.size() ? std::string() : TrimRight(text.substr(caret)); };
    ToggleCaret(f);
    if (key.size() == 2) {
        int scan = static_cast<unsigned char>(key[1]);
        if (scan == kLeftArrow && caret > 0) --f.CaretPos;
        if (scan == kRightArrow && !rest().empty()) ++f.CaretPos;
    } else if (key[0] == kBackspace) {
        if (caret > 0) {
            text = text.substr(0, caret - 1) + rest();
            --f.CaretPos;
        }
    } else if (static_cast<long>(text.size()) < FieldWidth - 1) {
        text = text.substr(0, caret) + key[0] + rest();
        ++f.CaretPos;
    }
    FollowCaret(f);
    Redraw(f, wide);
}

// Tab (+1) or Shift+Tab (-1) among the placeholders: the next one is
// selected; false when there is none that way.
bool StepPlaceholder(Field& f, int step) {
    const std::string& text = f.ed.InputText;
    for (size_t at = f.placeholder;;) {
        if (step > 0 ? at + 1 >= f.placeholders.size() : at == 0) return false;
        at = step > 0 ? at + 1 : at - 1;
        size_t from = 0, length = 0;
        if (!PieceRange(text, f.placeholders[at], from, length)) continue;
        ToggleCaret(f);
        f.placeholder = at;
        f.listDismissed = false;
        f.selFrom = from;
        f.selLength = length;
        f.CaretPos = static_cast<int>(from + length) + 1;
        FollowCaret(f);
        Redraw(f, text.size());
        return true;
    }
}

// The next key; between polls the frame goes by, so the window stays alive.
// While the label list is up, a new press of the left button on one of its
// rows comes back as that label in `clicked` (and no key).
std::string NextKey(Field& f, std::string& clicked) {
    Editor& ed = f.ed;
    clicked.clear();
    std::string key = ed.platform.ReadKey();
    while (key.empty()) {
        ed.platform.WaitInput();
        key = ed.platform.ReadKey();
        if (!key.empty() || !ed.LabelChoice.open) continue;
        int buttons = 0, rawX = 0, rawY = 0;
        ed.platform.ReadPointer(buttons, rawX, rawY);
        const bool pressed = (buttons & 1) != 0 && (f.buttons & 1) == 0;
        f.buttons = buttons;
        if (!pressed) continue;
        // As the event loop sees the pointer: half pixels across, one off.
        clicked = LabelListRowAt(ed, f.listX, f.y, rawX / 2 - 1, rawY - 1);
        if (clicked.empty()) continue;
        // The press is the list's: the event loop waits for it to be let go.
        ed.ClickLatch = 1;
        return {};
    }
    return key;
}

// The link placeholder the caret stands in, if any: its place in the text.
bool InLinkPiece(const Field& f, size_t& from, size_t& length) {
    if (f.linkPieces.empty() || f.placeholder >= f.placeholders.size()) return false;
    const int piece = f.placeholders[f.placeholder];
    if (std::find(f.linkPieces.begin(), f.linkPieces.end(), piece) == f.linkPieces.end()) return false;
    if (!PieceRange(f.ed.InputText, piece, from, length)) return false;
    const size_t caret = static_cast<size_t>(f.CaretPos - 1);
    return caret >= from && caret <= from + length;
}

void HideLabelList(Field& f) {
    LabelOffer& offer = f.ed.LabelChoice;
    if (!offer.open) return;
    const LabelListBox most = LabelListMostPlace(f.listX, f.y);
    PutBlockClipped(f.ed, most.x, most.y, f.underList, kCopyMode);
    offer.open = false;
}

// The list as the field now stands: up (narrowed by the link piece's text)
// while the caret is in a link placeholder that has labels beginning so,
// away otherwise.
void UpdateLabelList(Field& f) {
    Editor& ed = f.ed;
    LabelOffer& offer = ed.LabelChoice;
    if (offer.labels.empty()) return;
    size_t from = 0, length = 0;
    bool wanted = !f.listDismissed && InLinkPiece(f, from, length);
    if (wanted) {
        // A placeholder still selected whole is not typed yet: every label.
        std::string typed = f.selLength > 0 ? std::string() : TrimRight(TrimLeft(ed.InputText.substr(from, length)));
        NarrowLabels(offer, typed);
        wanted = !offer.shown.empty();
    }
    if (!wanted) return HideLabelList(f);
    const int pieceX = f.x + kCell * (static_cast<int>(from) - static_cast<int>(std::min(f.first, from)) + 1);
    if (offer.open && pieceX != f.listX) HideLabelList(f);
    const LabelListBox most = LabelListMostPlace(pieceX, f.y);
    if (!offer.open) {
        f.listX = pieceX;
        offer.x = pieceX;
        offer.y = f.y;
        CaptureBlock(ed, most.x, most.y, most.x + most.w, most.y + most.h, f.underList);
        offer.open = true;
    } else {
        PutBlockClipped(ed, most.x, most.y, f.underList, kCopyMode);
    }
    DrawLabelList(ed, f.listX, f.y);
}

// `label` in place of the link piece the caret stands in; the caret after it.
void TakeLabel(Field& f, const std::string& label) {
    size_t from = 0, length = 0;
    if (!InLinkPiece(f, from, length)) return;
    std::string& text = f.ed.InputText;
    const size_t wide = text.size();
    ToggleCaret(f);
    text = text.substr(0, from) + label + text.substr(from + length);
    f.selLength = 0;
    f.CaretPos = static_cast<int>(from + label.size()) + 1;
    FollowCaret(f);
    Redraw(f, wide);
    f.listDismissed = true;
    HideLabelList(f);
}

// What the selected row shows; with no row selected (0), nothing.
std::string SelectedRowText(const Editor& ed) {
    return ed.CurrentLine == 0 ? std::string() : ed.ModuleLines.RowText(ed.CurrentLine);
}

}  // namespace

void EditField(Editor& ed, int x, int y, int FieldWidth, int colour) {
    FieldStart start;
    // The end row's field opens empty: what is typed there is a new line
    // above the end, never text after the marker.
    if (ed.FieldPrefill == 1 && !(ed.CurrentLine >= 1 && ed.ModuleLines.KindOfRow(ed.CurrentLine) == RowKind::EndMarker))
        start.text = SelectedRowText(ed);
    if (ed.FieldPrefill == 2) start.text = ed.ActionText;
    EditField(ed, x, y, FieldWidth, colour, start);
}

FieldStart AtFirstPlaceholder(const std::string& text, const std::vector<int>& placeholders) {
    FieldStart start{text, text.size(), 0, placeholders, {}};
    for (int piece : placeholders) {
        size_t from = 0, length = 0;
        if (PieceRange(text, piece, from, length)) {
            start.from = from;
            start.length = length;
            break;
        }
    }
    return start;
}

void EditField(Editor& ed, int x, int y, int FieldWidth, int colour, const FieldStart& start) {
    DrawScreenDue(ed);
    Field f{ed, x, y, colour};
    ed.InputText = start.text;
    f.placeholders = start.placeholders;
    f.linkPieces = start.linkPieces;
    ed.LabelChoice.open = false;
    for (size_t i = 0; i < f.placeholders.size(); ++i) {
        size_t from = 0, length = 0;
        if (PieceRange(start.text, f.placeholders[i], from, length)) {
            f.placeholder = i;
            break;
        }
    }
    f.selFrom = std::min(start.from, ed.InputText.size());
    f.selLength = std::min(start.length, ed.InputText.size() - f.selFrom);
    f.CaretPos = static_cast<int>(f.selLength > 0 ? f.selFrom + f.selLength : ed.InputText.size()) + 1;
    f.X = x + kCell * f.CaretPos;
    f.visible = std::max(2, std::min(FieldWidth, (kScreenWidth - x) / kCell - 1));
    FollowCaret(f);
    if (f.selLength > 0 || f.scrolled) {
        Redraw(f, 0);
    } else {
        DrawText(ed, " " + ed.InputText, x, y, colour, 0, 0);
        ToggleCaret(f);
    }
    UpdateLabelList(f);

    for (;;) {
        std::string clicked;
        std::string key = NextKey(f, clicked);
        if (!clicked.empty()) {
            TakeLabel(f, clicked);
            continue;
        }
        if (ed.LabelChoice.open && LabelListStep(ed.LabelChoice, key)) {
            UpdateLabelList(f);
            continue;
        }
        if (ed.LabelChoice.open && key.size() == 1 && key[0] == kFieldEscape) {
            f.listDismissed = true;
            HideLabelList(f);
            continue;
        }
        if (ed.LabelChoice.open && key.size() == 1 && key[0] == kFieldEnter && ed.LabelChoice.highlighted >= 0) {
            // A field that holds the label already has nothing to take:
            // Enter then closes the field as always.
            const std::string& label = ed.LabelChoice.shown[static_cast<size_t>(ed.LabelChoice.highlighted)];
            if (UpperCase(ed.LabelChoice.typed) != UpperCase(label)) {
                TakeLabel(f, label);
                continue;
            }
        }
        HandleKey(f, key, FieldWidth);
        if (f.done) {
            HideLabelList(f);
            return;
        }
        UpdateLabelList(f);
    }
}

namespace {
// One key of the field that is not the label list's; sets `done` when
// the key closes the field.
void HandleKey(Field& f, const std::string& key, int FieldWidth) {
    Editor& ed = f.ed;
    {
        const bool extended = key[0] == '\0' && key.size() == 2;
        const bool edits = extended ? key[1] == kLeftArrow || key[1] == kRightArrow
                                    : key.size() == 1 && key[0] != kFieldEscape && key[0] != kFieldEnter &&
                                          key[0] != kFieldTab;
        if (edits && f.selLength == 0 && (f.scrolled || (!extended && key[0] != kBackspace &&
                                                         static_cast<size_t>(f.visible) <= ed.InputText.size() + 1 &&
                                                         static_cast<long>(ed.InputText.size()) < FieldWidth - 1))) {
            // Too long to show whole, or about to be.
            KeyOnLongText(f, key, FieldWidth);
            return;
        }
        if (extended) {
            int scan = static_cast<unsigned char>(key[1]);
            if (scan == kShiftTab) {
                StepPlaceholder(f, -1);
                return;
            }
            if (scan == kLeftArrow || scan == kRightArrow) DropSelection(f);
            if (scan == kLeftArrow) MoveLeft(f);
            if (scan == kRightArrow) MoveRight(f);
            return;  // every other extended key is ignored
        }
        if (key.size() != 1) return;
        switch (key[0]) {
            case kFieldEscape:
                DropSelection(f);
                ed.InputText = SelectedRowText(ed);
                Leave(f, kFieldEscape);
                f.done = true;
                return;
            case kFieldTab:
                if (StepPlaceholder(f, +1)) return;
                DropSelection(f);
                Leave(f, key[0]);
                f.done = true;
                return;
            case kFieldEnter:
                DropSelection(f);
                Leave(f, key[0]);
                f.done = true;
                return;
            case kBackspace:
                if (f.selLength > 0) ReplaceSelection(f, 0, FieldWidth);
                else DeleteBeforeCaret(f);
                break;
            default:
                if (f.selLength > 0) ReplaceSelection(f, key[0], FieldWidth);
                else if (static_cast<long>(ed.InputText.size()) < FieldWidth - 1) Insert(f, key[0]);
                break;
        }
    }
}
}  // namespace

void DrawGoesOnMark(Editor& ed, int cellX, int y, int colour, bool right) {
    for (int q = 0; q < 5; ++q) PlotPixel(ed, cellX + q, y + 3, colour);
    int head = right ? cellX + 3 : cellX + 1;
    for (int d = 1; d <= 2; ++d) {
        int at = right ? head - d + 1 : head + d - 1;
        PlotPixel(ed, at, y + 3 - d, colour);
        PlotPixel(ed, at, y + 3 + d, colour);
    }
}

}  // namespace bw
