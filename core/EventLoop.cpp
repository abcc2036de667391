// Stub: replaced as the subsystem is built.
#include "core/EventLoop.h"
#include <stdexcept>

namespace bw {
void EventLoop(Editor&) { throw std::logic_error("not built yet"); }
int HitTest(const Editor&) { throw std::logic_error("not built yet"); }
DispatchResult Dispatch(Editor&) { throw std::logic_error("not built yet"); }
void DebugReadout(Editor&) { throw std::logic_error("not built yet"); }
void RunPreview(Editor&) { throw std::logic_error("not built yet"); }
}  // namespace bw
