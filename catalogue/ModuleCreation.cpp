// Stub: replaced as the subsystem is built.
#include "catalogue/ModuleCreation.h"
#include <stdexcept>

namespace bw {
void CreateModule(Editor&) { throw std::logic_error("not built yet"); }
}  // namespace bw
