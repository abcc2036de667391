// Stub: replaced as the subsystem is built.
#include "editor/ModuleEditor.h"
#include <stdexcept>

namespace bw {
void ShowModuleEditor(Editor&, const std::string&, int) { throw std::logic_error("not built yet"); }
}  // namespace bw
