#pragma once
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace bw {
// The real window, speaker and mouse. Throws FatalError when SDL cannot start.
std::unique_ptr<Platform> CreateSdlPlatform();
// Where the program's own art (and the demo world, in demo/) lies: the
// "assets" folder beside a program in a build folder, share/brasswhirl
// beside an installed one's bin (or games) folder, else the folder the
// build was configured to install to. Needs no window.
std::string FindArtFolder();
}  // namespace bw
