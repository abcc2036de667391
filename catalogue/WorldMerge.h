// Two authors' versions of one world merged by the world's own units, and
// the changes between two versions listed the same way.
//
// A world is read (through the one walk of catalogue/WorldReader.h) into
// servers and modules: a server is known by the address in its directory
// line, a module by its server and its label (a label used twice in one
// server is told apart by its place among them). Every line belongs to one
// unit: a module holds the lines outside any body right before its header
// (its lead), its header, its body and its end marker; a server holds the
// lines after the previous server's close line (its lead, the empty line
// before a block), its directory line, its modules and the lines after the
// last one up to and including its close line (its tail). Lines before the
// first server belong to a server without a directory line.
//
// Each unit merges three ways: changed on one side only takes that side,
// changed alike on both takes it once, added on both sides (also at
// different places) keeps both, ours first; deleted on one side and left
// alone on the other is deleted. Inside a unit, headers and directory lines
// merge as a whole and runs of lines (bodies, leads, tails) line by line.
//
// What cannot merge is written so that the file stays a world the editor
// opens and no line of either side is lost:
// - lines changed differently in a body (or in the lines between modules)
//   become a conflict hunk of marker lines in their place;
// - a header changed differently keeps ours in the file and opens its body
//   with a hunk of each side's header, each quoted as "HEADER " + header so
//   that it reads as a script line, not as a module's start;
// - a module deleted on one side and changed on the other is kept as the
//   changed side has it, its whole body one hunk whose deleting side is
//   empty and whose marker says "DELETED";
// - a label that each side gave a new module of its own, in different
//   servers, keeps both modules; theirs's body opens with a hunk of empty
//   sides whose markers name both servers, so that the author relabels one
//   (links to the label would lead by the server they start from);
// - a server's directory line changed differently, or a server deleted on
//   one side and changed on the other, is the same right after the
//   directory line, quoted as "SERVER " + line (lines outside any body,
//   which every rewrite carries through).
// The result is written as the editor's rewrite writes a world: every line
// trimmed of leading spaces, upper-cased, ended by CR LF; behind a byte 26,
// ours's bytes as they are (theirs's when only theirs changed them).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/LineMerge.h"
#include "platform/Files.h"

namespace bw {

// One world as units; its lines in the form the editor writes them.
struct WorldUnits {
    struct Module {
        std::string key;  // label, and "/2", "/3" for a label's later uses in the server
        Lines lead;       // outside lines before the header
        std::string header;
        Lines body;
        bool hasEnd = false;
        std::string end;  // the end marker as written
        bool operator==(const Module&) const = default;
    };
    struct Server {
        std::string key;           // the address ("" for the lines before the first server)
        Lines lead;                // lines after the previous close line
        bool hasDirectory = false;
        std::string directory;
        std::vector<Module> modules;
        Lines tail;                // lines after the last module, the close line among them
        bool operator==(const Server&) const = default;
    };
    std::vector<Server> servers;
    std::string afterMark;  // a byte 26 and every byte behind it, as they are
    bool operator==(const WorldUnits&) const = default;
};

// Reads the world at `path`; an empty or missing-data file is a world of no
// lines. "File not found" (a FatalError) when it is missing.
WorldUnits ReadWorldUnits(FileServices& files, const std::string& path);
// The same from bytes (tests, fuzz targets).
WorldUnits WorldUnitsOf(const std::string& bytes);

// One conflict left in a merged world.
struct MergeConflict {
    int64_t line = 0;       // of the opening marker, counted from 1
    std::string what;       // "module AB12 of server 010.020.000.3: body lines changed on both sides"
};

struct WorldMerge {
    std::string bytes;  // the merged world, as written
    std::vector<MergeConflict> conflicts;
    // The bytes behind a byte 26 changed differently on both sides: no
    // merge is written (ours stays as it is).
    bool markedTailClash = false;
};

WorldMerge MergeWorlds(const WorldUnits& base, const WorldUnits& ours, const WorldUnits& theirs,
                       const MarkerNames& names = {});

// The world's units written out, as the editor writes a world.
std::string WorldBytes(const WorldUnits& world);

// company.dat merged: its server lines by address, in the order the world
// merge gives the servers, under `headLine` (the list's stamp).
std::string MergeCompanyLists(const std::string& base, const std::string& ours, const std::string& theirs,
                              const std::string& headLine);

// The changes from `before` to `after`, one line each, by server and
// module ("+ module AB12 ...", "- server ...", "~ header ...", then the
// lines changed, each marked "-" or "+"). Empty when nothing changed.
std::string DiffWorlds(const WorldUnits& before, const WorldUnits& after);

}  // namespace bw
