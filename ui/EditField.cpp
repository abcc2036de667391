// Stub: replaced as the subsystem is built.
#include "ui/EditField.h"
#include <stdexcept>

namespace bw {
void EditField(Editor&, int, int, int, int) { throw std::logic_error("not built yet"); }
}  // namespace bw
