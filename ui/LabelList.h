// The small list of labels the line field offers under a link field: drawn
// from the editor's LabelOffer, above the field, and answering the keys
// and clicks meant for it. The field (ui/EditField) opens, narrows and
// closes it; this file only says what the list shows and where.
#pragma once
#include <string>

#include "core/Editor.h"

namespace bw {

// The most rows the list shows at once; more labels scroll with Up and Down.
inline constexpr int kLabelListRows = 8;

// Where the list stands for a field piece beginning at (pieceX, fieldY):
// above the field, as many rows as it shows, inside the screen.
struct LabelListBox {
    int x = 0, y = 0, w = 0, h = 0;
};
LabelListBox LabelListPlace(const Editor& ed, int pieceX, int fieldY);
// The largest box the list can take, for keeping what lies under it.
LabelListBox LabelListMostPlace(int pieceX, int fieldY);

// Narrows the offer to the labels that begin with `typed` (letter case
// ignored). What Enter takes: the first of them once something is typed,
// none while nothing is (Enter then keeps the line as it stands).
void NarrowLabels(LabelOffer& offer, const std::string& typed);

// Draws the list as the offer stands, the highlighted row on the
// selection's blue ground.
void DrawLabelList(Editor& ed, int pieceX, int fieldY);

// Up and Down move the highlight, scrolling the rows; true when `key` was one.
bool LabelListStep(LabelOffer& offer, const std::string& key);

// The label of the row at screen point (px, py), or "" when none is there.
std::string LabelListRowAt(const Editor& ed, int pieceX, int fieldY, int px, int py);

}  // namespace bw
