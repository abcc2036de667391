// Program entry: the editor on the real window.
#include <cstdio>
#include <exception>

#include "core/Program.h"
#include "platform/SdlPlatform.h"

int main() {
    std::unique_ptr<bw::Platform> platform;
    try {
        platform = bw::CreateSdlPlatform();
    } catch (const std::exception& e) {
        // No window to show it in: the message goes to stderr only.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return bw::RunEditor(*platform);
}
