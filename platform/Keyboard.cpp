#include "platform/Keyboard.h"

#include "platform/Platform.h"

namespace bw {

std::vector<std::string> TypedKeys(const std::string& utf8) {
    std::vector<std::string> keys;
    for (char c : Utf8ToCp437(utf8)) {
        switch (static_cast<unsigned char>(c)) {
            case 0:    // would start an extended key
            case 8:    // Backspace
            case 9:    // Tab
            case 10:   // line feed
            case 13:   // Enter
            case 26:   // end of a DOS text file
            case 27:   // Escape
                continue;
            default:
                keys.emplace_back(1, c);
        }
    }
    return keys;
}

}  // namespace bw
