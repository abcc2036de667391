/*
 * Merges two edited versions of a text with their common base, line by line, and reads conflicts
 * back out of marked text. MatchLines pairs the base with each side; MergeLines walks both
 * pairings together and yields chunks that are either settled or in conflict. MergedLines writes
 * those chunks out, with marker lines around the conflicts. In the other direction,
 * FindMarkedHunks locates the markers in a text and ResolvedLines returns the lines one choice
 * keeps.
 */
#include "catalogue/LineMerge.h"

#include <algorithm>

namespace bw {
namespace {

// The greedy search for a shortest edit script on a[a0, a1) and b[b0, b1),
// which share neither their first nor their last line; the kept pairs go
// into `match`. False when the script is longer than `maxEdits`.
bool ShortestScript(const Lines& a, int64_t a0, int64_t a1, const Lines& b, int64_t b0, int64_t b1,
                    int64_t maxEdits, std::vector<int64_t>& match) {
    // x counts lines used of a, y those of b, and k = x - y names a diagonal. v[offset + k] holds
    // the furthest x reached on diagonal k with the edits spent so far.
    const int64_t n = a1 - a0, m = b1 - b0;
    const int64_t most = std::min(n + m, maxEdits);
    // One slot more than the edits on either side: even with most = 0, the first step reads offset
    // + 1, which is slot 2 of 3.
    const int64_t offset = most + 1;
    std::vector<int64_t> v(static_cast<size_t>(2 * offset + 1), 0);
    // v as it was before each step, for walking the path back.
    std::vector<std::vector<int64_t>> trace;
    int64_t found = -1;
    for (int64_t d = 0; d <= most && found < 0; ++d) {
        // One whole copy of v for each edit tried, so memory grows with the square of the script's
        // length; maxEdits is what bounds it.
        trace.push_back(v);
        // After d edits only diagonals of d's parity can be reached. Stepping by 2 therefore
        // leaves the neighbours k - 1 and k + 1 as the previous step wrote them.
        for (int64_t k = -d; k <= d; k += 2) {
            int64_t x;
            // Continues from the neighbour that got further; at the outermost diagonals only one
            // exists. On a tie the deletion wins, and the walk back must decide the same way.
            if (k == -d || (k != d && v[static_cast<size_t>(offset + k - 1)] < v[static_cast<size_t>(offset + k + 1)]))
                x = v[static_cast<size_t>(offset + k + 1)];  // down: a line of b inserted
            else
                x = v[static_cast<size_t>(offset + k - 1)] + 1;  // right: a line of a deleted
            int64_t y = x - k;
            while (x < n && y < m && a[static_cast<size_t>(a0 + x)] == b[static_cast<size_t>(b0 + y)]) ++x, ++y;
            v[static_cast<size_t>(offset + k)] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    // Nothing has been written to match yet, so giving up leaves the whole stretch unpaired.
    if (found < 0) return false;
    // Back from the end: each step's snake is kept pairs.
    int64_t x = n, y = m;
    for (int64_t d = found; d >= 0; --d) {
        // The state before step d, the same one the forward pass chose from, so the test below
        // repeats its choice.
        const std::vector<int64_t>& before = trace[static_cast<size_t>(d)];
        const int64_t k = x - y;
        int64_t prevK;
        if (d == 0) prevK = 0;
        else if (k == -d || (k != d && before[static_cast<size_t>(offset + k - 1)] < before[static_cast<size_t>(offset + k + 1)]))
            prevK = k + 1;
        else
            prevK = k - 1;
        const int64_t prevX = d == 0 ? 0 : before[static_cast<size_t>(offset + prevK)];
        const int64_t prevY = prevX - prevK;
        // Where the equal lines of this step begin: an insertion leaves x as it was, a deletion
        // has used one line of a. All from there up to x are pairs.
        const int64_t snakeStartX = d == 0 ? 0 : (prevK == k + 1 ? prevX : prevX + 1);
        while (x > snakeStartX) {
            --x, --y;
            match[static_cast<size_t>(a0 + x)] = b0 + y;
        }
        x = prevX;
        y = prevY;
    }
    return true;
}

bool SameLines(const Lines& a, const Lines& b) { return a == b; }

Lines Slice(const Lines& lines, int64_t from, int64_t to) {
    return Lines(lines.begin() + from, lines.begin() + to);
}

}  // namespace

// Returns, for each line of a, the index of its partner in b or -1. Partners rise strictly, which
// MergeLines relies on to move only forward.
std::vector<int64_t> MatchLines(const Lines& a, const Lines& b, int64_t maxEdits) {
    const int64_t n = static_cast<int64_t>(a.size()), m = static_cast<int64_t>(b.size());
    std::vector<int64_t> match(a.size(), -1);
    int64_t p = 0;
    while (p < n && p < m && a[static_cast<size_t>(p)] == b[static_cast<size_t>(p)]) match[static_cast<size_t>(p)] = p, ++p;
    int64_t s = 0;
    // Bounded by what the common start left over, so no line is paired twice: for a = [x, x] and b
    // = [x] the start takes the pair and the end finds none.
    while (s < n - p && s < m - p && a[static_cast<size_t>(n - 1 - s)] == b[static_cast<size_t>(m - 1 - s)]) {
        match[static_cast<size_t>(n - 1 - s)] = m - 1 - s;
        ++s;
    }
    // With either middle empty there is nothing to pair. The result is ignored on purpose of the
    // -1 entries: a script over maxEdits just makes the middle count as replaced, a coarser but
    // valid pairing.
    if (p < n - s && p < m - s) ShortestScript(a, p, n - s, b, p, m - s, maxEdits, match);
    return match;
}

bool LineMerge::Clean() const { return Conflicts() == 0; }

size_t LineMerge::Conflicts() const {
    // Counts conflict chunks, not lines: three clashing lines in a row are one conflict.
    return static_cast<size_t>(std::count_if(chunks.begin(), chunks.end(), [](const MergeChunk& c) { return c.conflict; }));
}

LineMerge MergeLines(const Lines& base, const Lines& ours, const Lines& theirs) {
    LineMerge result;
    // Settled lines join the settled chunk before them, so two such chunks never stand side by
    // side, and an empty stretch (a deletion) adds no chunk.
    auto take = [&](Lines lines) {
        if (lines.empty()) return;
        if (!result.chunks.empty() && !result.chunks.back().conflict) {
            Lines& last = result.chunks.back().merged;
            last.insert(last.end(), lines.begin(), lines.end());
        } else {
            result.chunks.push_back(MergeChunk{false, std::move(lines), {}, {}, {}});
        }
    };
    if (SameLines(ours, theirs)) {
        take(ours);
        return result;
    }
    const std::vector<int64_t> toOurs = MatchLines(base, ours), toTheirs = MatchLines(base, theirs);
    const int64_t nO = static_cast<int64_t>(base.size()), nA = static_cast<int64_t>(ours.size()),
                  nB = static_cast<int64_t>(theirs.size());
    int64_t o = 0, a = 0, b = 0;
    for (;;) {
        // A stretch that all three hold alike.
        int64_t run = 0;
        while (o + run < nO && toOurs[static_cast<size_t>(o + run)] == a + run &&
               toTheirs[static_cast<size_t>(o + run)] == b + run)
            ++run;
        if (run > 0) {
            take(Slice(base, o, o + run));
            o += run, a += run, b += run;
        }
        // All three must be used up: lines a side added after the last base line still need a pass
        // with an empty base stretch.
        if (o >= nO && a >= nA && b >= nB) break;
        // Up to the next base line both sides kept.
        int64_t next = o;
        while (next < nO && (toOurs[static_cast<size_t>(next)] < 0 || toTheirs[static_cast<size_t>(next)] < 0)) ++next;
        // Every turn advances: when next equals o, both sides kept that base line but at least one
        // has new lines before it, so aTo is past a or bTo past b.
        const int64_t aTo = next < nO ? toOurs[static_cast<size_t>(next)] : nA;
        const int64_t bTo = next < nO ? toTheirs[static_cast<size_t>(next)] : nB;
        Lines baseLines = Slice(base, o, next), oursLines = Slice(ours, a, aTo), theirLines = Slice(theirs, b, bTo);
        // Ours left the stretch alone, so theirs stands, even when it is empty because they
        // deleted it.
        if (oursLines == baseLines) take(std::move(theirLines));
        else if (theirLines == baseLines || oursLines == theirLines) take(std::move(oursLines));
        else if (oursLines.size() == baseLines.size() && theirLines.size() == baseLines.size())
            // Each side changed lines in place: line for line, so that two
            // authors' edits of neighbouring lines do not clash.
            for (size_t i = 0; i < baseLines.size();) {
                const std::string &bl = baseLines[i], &ol = oursLines[i], &tl = theirLines[i];
                // With base x, y, ours X, y and theirs x, Y, each line was changed by one side at
                // most, and the result is X, Y without a conflict.
                if (ol == bl || tl == bl || ol == tl) {
                    take({ol == bl ? tl : ol});
                    ++i;
                    continue;
                }
                MergeChunk clash{true, {}, {}, {}, {}};
                // The exact opposite of the test above, so at least one line is taken and i moves
                // on. Neighbouring clashes gather in one chunk.
                for (; i < baseLines.size() && oursLines[i] != baseLines[i] && theirLines[i] != baseLines[i] &&
                       oursLines[i] != theirLines[i];
                     ++i) {
                    clash.ours.push_back(oursLines[i]);
                    clash.base.push_back(baseLines[i]);
                    clash.theirs.push_back(theirLines[i]);
                }
                result.chunks.push_back(std::move(clash));
            }
        else result.chunks.push_back(MergeChunk{true, {}, std::move(oursLines), std::move(baseLines), std::move(theirLines)});
        o = next, a = aTo, b = bTo;
    }
    return result;
}

MarkerKind MarkerOf(const std::string& line) {
    // Exactly seven marks, then the end or a space: eight equals signs, as under a heading, are
    // plain text.
    if (line.size() < 7 || (line.size() > 7 && line[7] != ' ')) return MarkerKind::None;
    const char c = line[0];
    for (size_t i = 1; i < 7; ++i)
        if (line[i] != c) return MarkerKind::None;
    switch (c) {
        case '<': return MarkerKind::Ours;
        case '|': return MarkerKind::Base;
        // The split carries no name, so "======= x" is not one.
        case '=': return line.size() == 7 ? MarkerKind::Split : MarkerKind::None;
        case '>': return MarkerKind::Theirs;
        default: return MarkerKind::None;
    }
}

namespace {
std::string Named(const char* marks, const std::string& name, const std::string& note) {
    std::string line = marks;
    if (!name.empty()) line += " " + name;
    if (!note.empty()) line += " " + note;
    return line;
}
}  // namespace

// Ours, base, split, theirs: the order FindMarkedHunks expects when it reads the text back.
void AppendConflict(Lines& out, const MergeChunk& chunk, const MarkerNames& names, const std::string& oursNote,
                    const std::string& theirsNote) {
    out.push_back(Named("<<<<<<<", names.ours, oursNote));
    out.insert(out.end(), chunk.ours.begin(), chunk.ours.end());
    out.push_back(Named("|||||||", names.base, ""));
    out.insert(out.end(), chunk.base.begin(), chunk.base.end());
    out.push_back("=======");
    out.insert(out.end(), chunk.theirs.begin(), chunk.theirs.end());
    out.push_back(Named(">>>>>>>", names.theirs, theirsNote));
}

Lines MergedLines(const LineMerge& merge, const MarkerNames& names) {
    Lines out;
    for (const MergeChunk& chunk : merge.chunks) {
        if (chunk.conflict) AppendConflict(out, chunk, names);
        else out.insert(out.end(), chunk.merged.begin(), chunk.merged.end());
    }
    return out;
}

std::vector<MarkedHunk> FindMarkedHunks(const Lines& lines) {
    std::vector<MarkedHunk> hunks;
    MarkedHunk open;
    for (int64_t i = 0; i < static_cast<int64_t>(lines.size()); ++i) {
        switch (MarkerOf(lines[static_cast<size_t>(i)])) {
            // A new opening marker drops a hunk still unfinished, so hunks do not nest.
            case MarkerKind::Ours: open = MarkedHunk{i, -1, -1, -1}; break;
            case MarkerKind::Base:
                // Counts only between the opening and the split, and only the first time; without
                // one, baseAt stays -1.
                if (open.open >= 0 && open.baseAt < 0 && open.split < 0) open.baseAt = i;
                break;
            case MarkerKind::Split:
                // Only the first split counts; a later one is left as text of their side.
                if (open.open >= 0 && open.split < 0) open.split = i;
                break;
            case MarkerKind::Theirs:
                if (open.open >= 0 && open.split >= 0) {
                    open.close = i;
                    hunks.push_back(open);
                }
                // Reset even when the hunk was incomplete, so a closing marker without a split
                // cannot pair with a later opening.
                open = MarkedHunk{};
                break;
            case MarkerKind::None: break;
        }
    }
    return hunks;
}

Lines ResolvedLines(const Lines& lines, const MarkedHunk& hunk, HunkChoice choice) {
    const int64_t oursEnd = hunk.baseAt >= 0 ? hunk.baseAt : hunk.split;
    Lines out;
    // A choice that is neither side alone passes both tests and gives ours followed by theirs.
    if (choice != HunkChoice::Theirs) out.insert(out.end(), lines.begin() + hunk.open + 1, lines.begin() + oursEnd);
    if (choice != HunkChoice::Ours) out.insert(out.end(), lines.begin() + hunk.split + 1, lines.begin() + hunk.close);
    return out;
}

}  // namespace bw
