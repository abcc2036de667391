// Stub: replaced as the subsystem is built.
#include "core/Program.h"
#include <stdexcept>

namespace bw {
void StartUp(Editor&) { throw std::logic_error("not built yet"); }
void OuterLoopHead(Editor&) { throw std::logic_error("not built yet"); }
void RunProgram(Editor&) { throw std::logic_error("not built yet"); }
int RunEditor(Platform&) { throw std::logic_error("not built yet"); }
int ShowFatalScreen(Platform&, const FatalError&) { throw std::logic_error("not built yet"); }
}  // namespace bw
