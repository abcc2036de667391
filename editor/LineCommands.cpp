// Stub: replaced as the subsystem is built.
#include "editor/LineCommands.h"
#include <stdexcept>

namespace bw {
void SelectLine(Editor&) { throw std::logic_error("not built yet"); }
void StepPaletteBack(Editor&) { throw std::logic_error("not built yet"); }
void StepPaletteForward(Editor&) { throw std::logic_error("not built yet"); }
void ManualLineEdit(Editor&) { throw std::logic_error("not built yet"); }
void EraseLine(Editor&) { throw std::logic_error("not built yet"); }
void InsertBlankLine(Editor&) { throw std::logic_error("not built yet"); }
void CopyLine(Editor&) { throw std::logic_error("not built yet"); }
void CopyAll(Editor&) { throw std::logic_error("not built yet"); }
void PasteAll(Editor&) { throw std::logic_error("not built yet"); }
void PasteLine(Editor&) { throw std::logic_error("not built yet"); }
void DropSelection(Editor&) { throw std::logic_error("not built yet"); }
void EditFromTemplate(Editor&) { throw std::logic_error("not built yet"); }
}  // namespace bw
