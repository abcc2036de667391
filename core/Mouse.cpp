// Stub: replaced as the subsystem is built.
#include "core/Mouse.h"
#include <stdexcept>

namespace bw {
void MouseCall(Editor&, int&, int&, int&, int&, int&, int&, int&) { throw std::logic_error("not built yet"); }
}  // namespace bw
