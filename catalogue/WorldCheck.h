// The world checker (brasswhirl --check): reads gametext.dat as bytes,
// changes nothing, and names every place where the editor would read,
// show or write the file otherwise than a hand-editing author expects.
// It reads the bytes itself rather than through TextReader because it must
// see what the reader smooths over: line ends, NUL bytes, byte 26.
#pragma once
#include <string>
#include <vector>

#include "platform/Files.h"

namespace bw {

struct WorldFinding {
    int line = 0;          // 1-based line of the file
    std::string message;   // what is there and what the editor does with it
};

// Every finding in the bytes of a game text file, in line order.
std::vector<WorldFinding> CheckGameText(const std::string& bytes);

struct WorldCheck {
    bool readable = false;
    std::string error;                  // why not, when not readable
    std::vector<WorldFinding> findings;
};

// Reads path (read only) and checks it.
WorldCheck CheckWorldFile(FileServices& files, const std::string& path);

// "gametext.dat:12: message", the way compilers report.
std::string FormatFinding(const std::string& fileName, const WorldFinding& finding);
// The last line of a report: "no findings", "1 finding", "3 findings".
std::string FindingCount(size_t n);

}  // namespace bw
