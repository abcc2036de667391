/*
 * Filters a set of labels by typed text and shows the matches as a small scrolling box.
 * NarrowLabels rebuilds the matches, LabelListStep moves the highlight and scroll position within
 * them, and DrawLabelList and LabelListRowAt read the result from the editor's LabelChoice.
 * Drawing and hit testing share one placement calculation, so both need the same pieceX and fieldY
 * for clicks to match the rows on screen.
 */
#include "ui/LabelList.h"

#include <algorithm>

#include "core/Text.h"
#include "ui/Display.h"
#include "ui/Text.h"

namespace bw {
namespace {

constexpr int kCell = 5, kRowH = 8;
constexpr int kUpArrow = 72, kDownArrow = 80;
// Labels are four characters; a list as wide as six cells leaves a blank
// cell either side.
constexpr int kListCells = 6;

// The length test keeps label[i] in range; empty typed text matches every label.
bool BeginsCaseBlind(const std::string& label, const std::string& typed) {
    if (typed.size() > label.size()) return false;
    for (size_t i = 0; i < typed.size(); ++i)
        if (UpperChar(label[i]) != UpperChar(typed[i])) return false;
    return true;
}

int RowsShown(const LabelOffer& offer) {
    return std::min(static_cast<int>(offer.shown.size()), kLabelListRows);
}

LabelListBox PlaceFor(int pieceX, int fieldY, int rows) {
    LabelListBox box;
    box.w = kCell * kListCells + 2;
    box.h = kRowH * rows + 2;
    // The box starts one pixel left of the piece, so its interior lines up with pieceX unless the
    // screen edge shifts it.
    box.x = std::clamp(pieceX - 1, 0, kScreenWidth - box.w - 1);
    box.y = std::max(0, fieldY - box.h - 1);
    return box;
}

}  // namespace

LabelListBox LabelListPlace(const Editor& ed, int pieceX, int fieldY) {
    return PlaceFor(pieceX, fieldY, RowsShown(ed.LabelChoice));
}

LabelListBox LabelListMostPlace(int pieceX, int fieldY) { return PlaceFor(pieceX, fieldY, kLabelListRows); }

void NarrowLabels(LabelOffer& offer, const std::string& typed) {
    // Unchanged text keeps the highlight and scroll position, which a rebuild would reset.
    if (offer.open && typed == offer.typed && !offer.shown.empty()) return;
    offer.typed = typed;
    offer.shown.clear();
    for (const std::string& label : offer.labels)
        if (BeginsCaseBlind(label, typed)) offer.shown.push_back(label);
    offer.top = 0;
    offer.highlighted = typed.empty() || offer.shown.empty() ? -1 : 0;
}

void DrawLabelList(Editor& ed, int pieceX, int fieldY) {
    const LabelOffer& offer = ed.LabelChoice;
    const int rows = RowsShown(offer);
    if (rows == 0) return;
    const LabelListBox box = LabelListPlace(ed, pieceX, fieldY);
    FillRect(ed, box.x, box.y, box.x + box.w, box.y + box.h, 15);
    FillRect(ed, box.x + 1, box.y + 1, box.x + box.w - 1, box.y + box.h - 1, 0);
    for (int r = 0; r < rows; ++r) {
        const int at = offer.top + r;
        const int y = box.y + 1 + kRowH * r;
        if (at == offer.highlighted) FillRect(ed, box.x + 1, y, box.x + box.w - 1, y + kRowH - 1, 1);
        DrawText(ed, " " + Left(offer.shown[static_cast<size_t>(at)], kListCells - 1), box.x + 1, y, 15, 0, 0);
    }
}

// Expects a two-character key, a zero and then the scan code. An arrow counts as handled even when
// the list is empty.
bool LabelListStep(LabelOffer& offer, const std::string& key) {
    if (key.size() != 2 || key[0] != '\0') return false;
    const int scan = static_cast<unsigned char>(key[1]);
    if (scan != kUpArrow && scan != kDownArrow) return false;
    const int last = static_cast<int>(offer.shown.size()) - 1;
    if (last < 0) return true;
    // From -1, no highlight, either arrow lands on row 0.
    offer.highlighted = scan == kDownArrow ? std::min(offer.highlighted + 1, last) : std::max(offer.highlighted - 1, 0);
    if (offer.highlighted < offer.top) offer.top = offer.highlighted;
    // Scrolls just far enough: moving from 7 to 8 with top 0 makes top 1, showing 1 to 8.
    if (offer.highlighted >= offer.top + kLabelListRows) offer.top = offer.highlighted - kLabelListRows + 1;
    return true;
}

std::string LabelListRowAt(const Editor& ed, int pieceX, int fieldY, int px, int py) {
    const LabelOffer& offer = ed.LabelChoice;
    const LabelListBox box = LabelListPlace(ed, pieceX, fieldY);
    if (RowsShown(offer) == 0 || px <= box.x || px >= box.x + box.w || py <= box.y || py >= box.y + box.h) return "";
    // Skips the border line, so box.y + 9 gives row 1.
    const int at = offer.top + (py - box.y - 1) / kRowH;
    if (at < 0 || at >= static_cast<int>(offer.shown.size())) return "";
    return offer.shown[static_cast<size_t>(at)];
}

}  // namespace bw
