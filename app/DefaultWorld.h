// The author's own world, for the launcher: a folder in the user's data
// folder that is made, and seeded with the demo world, the first time, and
// opened as it was left every time after.
#pragma once
#include <string>

#include "platform/Files.h"

namespace bw {

// Where it lives under the user's data folder.
inline constexpr const char* kDefaultWorldPlace = "brasswhirl/world";
// What the message bar says after the first use made it.
inline constexpr const char* kDefaultWorldMade = "new world made from the demo world";
inline constexpr const char* kNoDataHome = "no data folder for the default world (HOME and XDG_DATA_HOME unset)";

struct DefaultWorld {
    bool ready = false;
    std::string folder;   // dataHome + "/brasswhirl/world"
    bool seeded = false;  // this call made it from the demo
    std::string error;    // when not ready: one line saying what failed
};

// Makes dataHome/brasswhirl/world when it is missing and, when nothing
// stands under gametext.dat in it, copies demoFile in (whole or not at all:
// through a temporary file renamed into place). A gametext.dat that is
// there, whatever it holds, is never touched. dataHome "" means the user's
// data folder could not be told.
DefaultWorld PrepareDefaultWorld(const std::string& dataHome, const std::string& demoFile, FileServices& files);

}  // namespace bw
