// Stub: replaced as the subsystem is built.
#include "ui/Display.h"
#include <stdexcept>

namespace bw {
void ClearScreen(Editor&) { throw std::logic_error("not built yet"); }
void PlotPixel(Editor&, int, int, int) { throw std::logic_error("not built yet"); }
void DrawLine(Editor&, int, int, int, int, int) { throw std::logic_error("not built yet"); }
void DrawRect(Editor&, int, int, int, int, int) { throw std::logic_error("not built yet"); }
void FillRect(Editor&, int, int, int, int, int) { throw std::logic_error("not built yet"); }
void DrawCircle(Editor&, int, int, int, int) { throw std::logic_error("not built yet"); }
void CaptureBlock(Editor&, int, int, int, int, SpriteBuffer&) { throw std::logic_error("not built yet"); }
void PutBlock(Editor&, int, int, const SpriteBuffer&, int) { throw std::logic_error("not built yet"); }
}  // namespace bw
