// Line sequences compared and merged three ways, as version control merges
// text: a shortest edit script between two sequences (the greedy
// O((N+M)D) search for the furthest-reaching paths), and on top of it the
// three-way merge that takes each side's changes where the other left the
// base alone and marks the places both changed differently.
//
// Our own code rather than a library: the bodies and the runs of lines
// between modules that the world merge hands in are short, the sequences are
// of strings already in the form they are compared in, and the conflict
// hunks must come out as values the world merge places itself, not as text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bw {

using Lines = std::vector<std::string>;

// For each line of `a`, the index of the line of `b` it is kept as in a
// shortest edit script from a to b, or -1 for a line deleted. The kept
// pairs rise in both sequences. Past `maxEdits` differences the middle
// left after the common start and end is taken as all changed (correct,
// only coarser): the cost stays bounded on sequences that share little.
std::vector<int64_t> MatchLines(const Lines& a, const Lines& b, int64_t maxEdits = 1024);

// One stretch of a three-way merge.
struct MergeChunk {
    bool conflict = false;
    Lines merged;                // clean: the lines taken
    Lines ours, base, theirs;    // conflict: each side's lines and the base's
};

struct LineMerge {
    std::vector<MergeChunk> chunks;
    bool Clean() const;
    size_t Conflicts() const;
};

// Changes of `ours` and of `theirs` against `base`: a stretch changed on one
// side only takes that side, changed alike on both takes it once, changed
// differently on both is a conflict. Where both sides replaced the same
// stretch line for line (as many lines as the base had), it merges line by
// line: only the lines both changed differently clash.
LineMerge MergeLines(const Lines& base, const Lines& ours, const Lines& theirs);

// The names written on the marker lines.
struct MarkerNames {
    std::string ours = "OURS", base = "BASE", theirs = "THEIRS";
};

// Marker lines: seven characters and, for the named ones, a space and the
// name ("<<<<<<< OURS", "||||||| BASE", "=======", ">>>>>>> THEIRS").
enum class MarkerKind { None, Ours, Base, Split, Theirs };
// What marker a line (trimmed) is: the seven characters alone or followed
// by a space.
MarkerKind MarkerOf(const std::string& line);

// A conflict as lines:
//     <<<<<<< OURS
//     ...ours
//     ||||||| BASE
//     ...base
//     =======
//     ...theirs
//     >>>>>>> THEIRS
// with `note` after each name when it is not empty ("THEIRS DELETED").
void AppendConflict(Lines& out, const MergeChunk& chunk, const MarkerNames& names, const std::string& oursNote = {},
                    const std::string& theirsNote = {});

// The merge as lines, conflicts written with markers.
Lines MergedLines(const LineMerge& merge, const MarkerNames& names);

// A conflict hunk found in a sequence of lines: where its markers are.
struct MarkedHunk {
    int64_t open = -1, baseAt = -1, split = -1, close = -1;  // indices of the marker lines; baseAt -1 without one
};
// Every whole hunk (an opening marker, perhaps a base marker, the split and
// the closing marker, in that order) in `lines`, first to last.
std::vector<MarkedHunk> FindMarkedHunks(const Lines& lines);

// What a hunk resolved to: its ours lines, its theirs lines, or both (ours
// first).
enum class HunkChoice { Ours, Theirs, Both };
Lines ResolvedLines(const Lines& lines, const MarkedHunk& hunk, HunkChoice choice);

}  // namespace bw
