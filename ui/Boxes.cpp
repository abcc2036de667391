// Stub: replaced as the subsystem is built.
#include "ui/Boxes.h"
#include <stdexcept>

namespace bw {
void DrawBox(Editor&, int, int, int, int, const std::string&, int, int, int, int) { throw std::logic_error("not built yet"); }
void DrawWindow(Editor&, int, int, int, int, const std::string&, int) { throw std::logic_error("not built yet"); }
}  // namespace bw
