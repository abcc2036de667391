// Program entry: the editor on the real window.
#include <cstdio>
#include <exception>
#include <memory>

#include "app/Program.h"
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
    try {
        return bw::RunEditor(*platform);
    } catch (const std::exception& e) {
        // Not one of the runtime's failures: a fault of the editor itself.
        // Still end with a message and a failure status, never an abort.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
