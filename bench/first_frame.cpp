// Preloaded into a program under measure: the first time it shows a frame,
// the wall-clock time goes to the file named by BW_FIRST_FRAME_FILE and the
// program ends. Used only by bench/run for "start to first frame".
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_RenderPresent(void* renderer) {
    using Present = void (*)(void*);
    auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(renderer);
    const char* path = std::getenv("BW_FIRST_FRAME_FILE");
    if (!path) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (std::FILE* f = std::fopen(path, "w")) {
        std::fprintf(f, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(f);
    }
    _exit(0);
}
