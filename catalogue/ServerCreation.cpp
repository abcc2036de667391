// Stub: replaced as the subsystem is built.
#include "catalogue/ServerCreation.h"
#include <stdexcept>

namespace bw {
void ShowNewServerScreen(Editor&) { throw std::logic_error("not built yet"); }
void LeaveNewServerScreen(Editor&) { throw std::logic_error("not built yet"); }
bool CreateServerAtMapPoint(Editor&) { throw std::logic_error("not built yet"); }
}  // namespace bw
