// The desktops' rule for the user's data folder, the same on every system
// (the Windows build asks the system instead, but the rule is tested there too).
#include "platform/Folders.h"

namespace bw {

std::string UserDataHome(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && xdgDataHome[0] == '/') return xdgDataHome;
    if (home && home[0] == '/') {
        std::string base = home;
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        return (base == "/" ? "" : base) + "/.local/share";
    }
    return "";
}

}  // namespace bw
