#include "ui/MessageBar.h"

#include "ui/Boxes.h"

namespace bw {

void ShowMessage(Editor& ed, const std::string& text) { DrawBox(ed, {19, 180, 280, 8}, text, Filled(0, 15)); }

}  // namespace bw
