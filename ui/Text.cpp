// Stub: replaced as the subsystem is built.
#include "ui/Text.h"
#include <stdexcept>

namespace bw {
void DrawText(Editor&, const std::string&, int, int, int, int, int) { throw std::logic_error("not built yet"); }
void Delay(int) { throw std::logic_error("not built yet"); }
}  // namespace bw
