// Stub: replaced as the subsystem is built.
#include "catalogue/ServerScreen.h"
#include <stdexcept>

namespace bw {
void ShowServerScreen(Editor&, int) { throw std::logic_error("not built yet"); }
}  // namespace bw
