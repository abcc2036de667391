/*
 * Copies the catalogue's template texts into the editor's list, slot by slot.
 */
#include "editor/Templates.h"

#include "catalogue/Templates.h"

namespace bw {

void FillTemplateList(Editor& ed) {
    for (int slot = 0; slot < kTemplateSlots; ++slot) ed.TemplateList(slot) = kTemplateTexts[static_cast<size_t>(slot)];
}

}  // namespace bw
