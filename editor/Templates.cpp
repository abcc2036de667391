// Stub: replaced as the subsystem is built.
#include "editor/Templates.h"
#include <stdexcept>

namespace bw {
void FillTemplateList(Editor&) { throw std::logic_error("not built yet"); }
}  // namespace bw
