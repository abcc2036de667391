// The one-line text entry field. Editing never redraws the line: an
// insertion or deletion moves the pixels right of the caret one cell as a
// block (capture, clear, put) and draws at most one glyph.
//
// A start text can be longer than the screen is wide (a hand-edited module
// line of 59 characters or more in the field at x = 16). The caret and the
// moved block are then clipped at the screen's edge instead of stopping the
// program, the text after the caret is kept whole however long it is, and
// the characters the moved block could not carry are drawn afresh.
#include "ui/EditField.h"

#include <algorithm>
#include <string>

#include "core/Text.h"
#include "ui/Display.h"
#include "ui/Text.h"

namespace bw {
namespace {

constexpr char kBackspace = 8;
constexpr int kLeftArrow = 75, kRightArrow = 77;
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
};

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

// The field drawn whole afresh, `wide` characters cleared first: the
// text, the selection on its ground, the caret.
void Redraw(Field& f, size_t wide) {
    Editor& ed = f.ed;
    FillRect(ed, f.x, f.y, f.x + kCell * static_cast<int>(wide + 2), f.y + 8, 0);
    if (f.selLength > 0) {
        int left = f.x + kCell * static_cast<int>(f.selFrom + 1);
        FillRect(ed, left - 1, f.y, left + kCell * static_cast<int>(f.selLength) - 1, f.y + 7, kSelectionGround);
    }
    DrawText(ed, " " + ed.InputText, f.x, f.y, f.colour, 0, 0);
    f.X = f.x + kCell * f.CaretPos;
    f.RightPart = TailFrom(ed.InputText, f.CaretPos);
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
    Redraw(f, wide);
}

void DropSelection(Field& f) {
    if (f.selLength == 0) return;
    ToggleCaret(f);
    f.selLength = 0;
    Redraw(f, f.ed.InputText.size());
}

// The next key; between polls the frame goes by, so the window stays alive.
std::string NextKey(Editor& ed) {
    std::string key = ed.platform.ReadKey();
    while (key.empty()) {
        ed.platform.WaitInput();
        key = ed.platform.ReadKey();
    }
    return key;
}

// What the selected row shows; with no row selected (0), nothing.
std::string SelectedRowText(const Editor& ed) {
    return ed.CurrentLine == 0 ? std::string() : ed.ModuleLines.RowText(ed.CurrentLine);
}

}  // namespace

void EditField(Editor& ed, int x, int y, int FieldWidth, int colour) {
    FieldStart start;
    if (ed.FieldPrefill == 1) start.text = SelectedRowText(ed);
    if (ed.FieldPrefill == 2) start.text = ed.ActionText;
    EditField(ed, x, y, FieldWidth, colour, start);
}

void EditField(Editor& ed, int x, int y, int FieldWidth, int colour, const FieldStart& start) {
    Field f{ed, x, y, colour};
    ed.InputText = start.text;
    f.selFrom = std::min(start.from, ed.InputText.size());
    f.selLength = std::min(start.length, ed.InputText.size() - f.selFrom);
    f.CaretPos = static_cast<int>(f.selLength > 0 ? f.selFrom + f.selLength : ed.InputText.size()) + 1;
    f.X = x + kCell * f.CaretPos;
    if (f.selLength > 0) {
        Redraw(f, 0);
    } else {
        DrawText(ed, " " + ed.InputText, x, y, colour, 0, 0);
        ToggleCaret(f);
    }

    for (;;) {
        std::string key = NextKey(ed);
        if (key[0] == '\0' && key.size() == 2) {
            int scan = static_cast<unsigned char>(key[1]);
            if (scan == kLeftArrow || scan == kRightArrow) DropSelection(f);
            if (scan == kLeftArrow) MoveLeft(f);
            if (scan == kRightArrow) MoveRight(f);
            continue;  // every other extended key is ignored
        }
        if (key.size() != 1) continue;
        switch (key[0]) {
            case kFieldEscape:
                DropSelection(f);
                ed.InputText = SelectedRowText(ed);
                Leave(f, kFieldEscape);
                return;
            case kFieldEnter:
            case kFieldTab:
                DropSelection(f);
                Leave(f, key[0]);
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

}  // namespace bw
