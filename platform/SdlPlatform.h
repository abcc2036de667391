#pragma once
#include <memory>

#include "platform/Platform.h"

namespace bw {
// The real window, speaker and mouse. Throws FatalError when SDL cannot start.
std::unique_ptr<Platform> CreateSdlPlatform();
}  // namespace bw
