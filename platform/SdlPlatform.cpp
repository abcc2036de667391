// Stub: the SDL backend is being built.
#include "platform/SdlPlatform.h"
#include "platform/Fatal.h"
namespace bw {
std::unique_ptr<Platform> CreateSdlPlatform() { throw FatalError(kIllegalFunctionCall); }
}  // namespace bw
