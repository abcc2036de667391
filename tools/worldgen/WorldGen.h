// Large game text files for benchmarks and tests: a seeded generator that
// writes worlds in the form the editor writes them, with the noise of hand
// editing mixed in (lower case, lines indented by spaces). The same seed and
// size always give the same bytes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace bw::worldgen {

struct WorldShape {
    uint64_t seed = 1;
    uint64_t targetBytes = 1 << 20;  // the world stops at the first block end past this
    int servers = 100;               // blocks, the modules spread evenly over them
    int lowerCasePercent = 10;       // lines written in lower case
    int indentPercent = 10;          // lines indented by one to four spaces
};

struct WorldFacts {
    uint64_t bytes = 0;
    int servers = 0;
    int64_t modules = 0;
    int64_t lines = 0;
};

// Hands the world out in pieces of about 64 KB, so a world of any size is
// written without being held.
WorldFacts GenerateWorld(const WorldShape& shape, const std::function<void(std::string_view)>& sink);

// The whole world as one string (for tests: keep it small).
std::string GenerateWorldText(const WorldShape& shape);

// Writes the world to `path`; throws std::runtime_error when it cannot.
WorldFacts WriteWorldFile(const WorldShape& shape, const std::string& path);

// The label of module number n (0-based): four characters of A-Z and 0-9,
// different for every n below 36^4.
std::string ModuleLabel(int64_t n);

}  // namespace bw::worldgen
