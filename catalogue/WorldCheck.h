// The world checker (brasswhirl --check): reads gametext.dat as bytes,
// changes nothing, and names every place where the editor would read,
// show or write the file otherwise than a hand-editing author expects.
// It reads through the one walk of the file (catalogue/WorldReader.h),
// asking how each line it looks at was stored, since it must see what the
// reader smooths over: line ends, NUL bytes, byte 26. Lines that can hold
// no finding it lets the walk pass over in wide steps.
//
// It streams: two passes over the file, each holding one line at a time (a
// long one only in part), so any file is checked in a few megabytes.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace bw {

struct WorldFinding {
    int line = 0;          // 1-based line of the file; 0: the file as a whole
    std::string message;   // what is there and what the editor does with it
};

// Every finding in the bytes of a game text file, in line order (the
// file's own structure: no link is followed).
std::vector<WorldFinding> CheckGameText(const std::string& bytes);

// Takes each finding as it is found, in line order.
using FindingSink = std::function<void(const WorldFinding&)>;

struct WorldCheck {
    bool readable = false;
    std::string error;                  // why not, when not readable
    size_t count = 0;                   // findings handed on
    std::string leadsTo;                // where a link takes the file, when out of its folder
    std::vector<WorldFinding> findings; // gathered, by the overload without a sink
};

// Reads path (read only) and checks it, links too, handing each finding
// on as it is found; a read failing part-way leaves those already handed on.
WorldCheck CheckWorldFile(FileServices& files, const std::string& path, const FindingSink& sink);
// The same, every finding gathered in `findings`.
WorldCheck CheckWorldFile(FileServices& files, const std::string& path);

// "gametext.dat:12: message", the way compilers report ("gametext.dat:
// message" for the file as a whole).
std::string FormatFinding(const std::string& fileName, const WorldFinding& finding);
// The last line of a report: "no findings", "1 finding", "3 findings".
std::string FindingCount(size_t n);

}  // namespace bw
