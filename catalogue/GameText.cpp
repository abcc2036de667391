// Stub: replaced as the subsystem is built.
#include "catalogue/GameText.h"
#include <stdexcept>

namespace bw {
void CopyBackGameText(Editor&) { throw std::logic_error("not built yet"); }
void AppendServerBlock(Editor&, const std::string&) { throw std::logic_error("not built yet"); }
void WriteCompanyList(Editor&) { throw std::logic_error("not built yet"); }
}  // namespace bw
