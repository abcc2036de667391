// Stub: replaced as the subsystem is built.
#include "editor/SaveModule.h"
#include <stdexcept>

namespace bw {
void SaveModule(Editor&) { throw std::logic_error("not built yet"); }
void ChangeHeader(Editor&) { throw std::logic_error("not built yet"); }
}  // namespace bw
