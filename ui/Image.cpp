// Stub: replaced as the subsystem is built.
#include "ui/Image.h"
#include <stdexcept>

namespace bw {
std::string ArtPath(Editor&, const std::string&) { throw std::logic_error("not built yet"); }
void LoadImage(Editor&, const std::string&, int, int, int, int) { throw std::logic_error("not built yet"); }
}  // namespace bw
