// brasswhirl_worldgen SIZE PATH [SEED]: writes a generated world of about
// SIZE bytes (a number, optionally followed by K or M) to PATH.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "tools/worldgen/WorldGen.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SIZE[K|M] PATH [SEED]\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    double size = std::strtod(argv[1], &end);
    if (*end == 'K' || *end == 'k') size *= 1024;
    if (*end == 'M' || *end == 'm') size *= 1024 * 1024;
    bw::worldgen::WorldShape shape;
    shape.targetBytes = static_cast<uint64_t>(size);
    if (argc > 3) shape.seed = std::strtoull(argv[3], nullptr, 10);
    try {
        bw::worldgen::WorldFacts facts = bw::worldgen::WriteWorldFile(shape, argv[2]);
        std::printf("%s: %llu bytes, %d servers, %lld modules, %lld lines\n", argv[2],
                    static_cast<unsigned long long>(facts.bytes), facts.servers,
                    static_cast<long long>(facts.modules), static_cast<long long>(facts.lines));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
