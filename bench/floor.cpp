// brasswhirl_bench_floor: one floor of bench/Floor.h as a process of its
// own, so that bench/run can time it from the shell on the same file and in
// the same way as the whole-process rewrite.
//
//   brasswhirl_bench_floor rewrite FILE SCRATCH
//   brasswhirl_bench_floor append FILE LIST
#include <cstdio>
#include <exception>
#include <string>

#include "bench/Floor.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s rewrite FILE SCRATCH | append FILE LIST\n", argv[0]);
        return 2;
    }
    try {
        const std::string kind = argv[1];
        if (kind == "rewrite") {
            bw::bench::RewriteFloor(argv[2], argv[3]);
        } else if (kind == "append") {
            bw::bench::AppendFloor(argv[2], argv[3]);
        } else {
            std::fprintf(stderr, "unknown floor: %s\n", argv[1]);
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
