// The three-way merge of worlds: lines (the diff3 core), units (servers and
// modules), the company list, the review listing, and properties on
// generated worlds edited at random on two sides.
#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <set>
#include <string>
#include <vector>

#include "catalogue/LineMerge.h"
#include "catalogue/WorldMerge.h"
#include "tools/worldgen/WorldGen.h"

namespace bw {
namespace {

// Lines given as one string, ";" between them ("" is no line at all).
Lines L(const std::string& text) {
    // Every ";" starts another line even when nothing stands beside it: "A;;C" gives "A", an empty
    // line and "C", and "A;" gives "A" and an empty line. An expected result with an empty section
    // must therefore have the spare ";" taken out.
    Lines lines;
    if (text.empty()) return lines;
    size_t from = 0;
    for (size_t bar; (bar = text.find(';', from)) != std::string::npos; from = bar + 1)
        lines.push_back(text.substr(from, bar - from));
    lines.push_back(text.substr(from));
    return lines;
}

// MatchLines answers for each line of a with its index in b, or below zero when it has no partner.
// Rising indices and equal texts would also hold for a result that matches nothing, so the number
// kept is what pins the shortest script: with 7 and 6 lines and 4 kept, the edits are 7 + 6 - 2 *
// 4 = 5.
TEST(LineMerge, MatchesAShortestEditScript) {
    struct Case {
        const char *a, *b;
        size_t kept;
    } cases[] = {
        {"A;B;C;A;B;B;A", "C;B;A;B;A;C", 4},  // the classic pair: 5 edits, 4 kept
        {"", "A;B", 0},
        {"A;B", "", 0},
        {"A;B;C", "A;B;C", 3},
        {"A;X;C", "A;Y;C", 2},
    };
    for (const Case& c : cases) {
        const Lines a = L(c.a), b = L(c.b);
        const std::vector<int64_t> match = MatchLines(a, b);
        size_t kept = 0;
        int64_t last = -1;
        for (size_t i = 0; i < a.size(); ++i) {
            if (match[i] < 0) continue;
            ++kept;
            EXPECT_GT(match[i], last) << c.a << " / " << c.b;  // rising
            EXPECT_EQ(a[i], b[static_cast<size_t>(match[i])]) << c.a << " / " << c.b;
            last = match[i];
        }
        EXPECT_EQ(kept, c.kept) << c.a << " / " << c.b;
    }
}

TEST(LineMerge, TakesEachSidesChangesAndMarksTheClashes) {
    // The placeholders are filled one after the other, each at the first place found, so the text
    // put in for ours must not itself hold "%b" or "%t".
    const std::string hunk = "<<<<<<< OURS;%o;||||||| BASE;%b;=======;%t;>>>>>>> THEIRS";
    auto conflict = [&](const std::string& o, const std::string& b, const std::string& t) {
        std::string s = hunk;
        s.replace(s.find("%o"), 2, o);
        s.replace(s.find("%b"), 2, b);
        s.replace(s.find("%t"), 2, t);
        return s;
    };
    // Cases with an empty section cut one ";" after filling: conflict("X", "", "Y") holds
    // "BASE;;=======", and the replace at find("BASE;") + 4 leaves "BASE;=======", a section with
    // no line instead of one empty line. An empty theirs is cut the same way, 7 characters on from
    // the start of "=======".
    struct Case {
        const char* what;
        std::string base, ours, theirs, merged;
        size_t conflicts;
    } cases[] = {
        {"ours only", "A;B;C", "A;X;C", "A;B;C", "A;X;C", 0},
        {"theirs only", "A;B;C", "A;B;C", "A;B;Y", "A;B;Y", 0},
        {"different lines", "A;B;C;D;E", "A;X;C;D;E", "A;B;C;D;Y", "A;X;C;D;Y", 0},
        {"the same change", "A;B;C", "A;X;C", "A;X;C", "A;X;C", 0},
        {"one deletes, other keeps", "A;B;C", "A;C", "A;B;C", "A;C", 0},
        {"both delete alike", "A;B;C", "A;C", "A;C", "A;C", 0},
        {"inserts apart", "A;B;C", "A;N;B;C", "A;B;C;M", "A;N;B;C;M", 0},
        {"same line changed differently", "A;B;C", "A;X;C", "A;Y;C", "A;" + conflict("X", "B", "Y") + ";C", 1},
        {"inserts at one place", "A;C", "A;X;C", "A;Y;C", "A;" + conflict("X", "", "Y").replace(conflict("X", "", "Y").find("BASE;") + 4, 1, "") + ";C", 1},
        {"change against delete", "A;B;C", "A;X;C", "A;C", "A;" + conflict("X", "B", "").replace(conflict("X", "B", "").find("=======;") + 7, 1, "") + ";C", 1},
        {"empty base, both add", "", "X", "Y", conflict("X", "", "Y").replace(conflict("X", "", "Y").find("BASE;") + 4, 1, ""), 1},
    };
    for (const Case& c : cases) {
        const LineMerge merge = MergeLines(L(c.base), L(c.ours), L(c.theirs));
        EXPECT_EQ(MergedLines(merge, {}), L(c.merged)) << c.what;
        // Counted apart from the text, so that markers without a reported conflict, or a conflict
        // without markers, fail as well.
        EXPECT_EQ(merge.Conflicts(), c.conflicts) << c.what;
    }
}

TEST(LineMerge, HunksAreFoundAndResolvedEachWay) {
    // The two hunks differ in make: the first has a base section and two lines from theirs; the
    // second has no base section, nothing between the split and the end, and an extra word behind
    // its closing marker.
    const Lines lines = L("A;<<<<<<< OURS;X;||||||| BASE;B;=======;Y;Z;>>>>>>> THEIRS;C;<<<<<<< OURS;P;=======;>>>>>>> THEIRS DELETED");
    const std::vector<MarkedHunk> hunks = FindMarkedHunks(lines);
    // Stops the test on a wrong count, as the lines below index both hunks.
    ASSERT_EQ(hunks.size(), 2u);
    EXPECT_EQ(ResolvedLines(lines, hunks[0], HunkChoice::Ours), L("X"));
    EXPECT_EQ(ResolvedLines(lines, hunks[0], HunkChoice::Theirs), L("Y;Z"));
    // Both means ours first, then theirs; the base line B is in none of the three choices.
    EXPECT_EQ(ResolvedLines(lines, hunks[0], HunkChoice::Both), L("X;Y;Z"));
    EXPECT_EQ(hunks[1].baseAt, -1);  // no base section
    EXPECT_EQ(ResolvedLines(lines, hunks[1], HunkChoice::Ours), L("P"));
    EXPECT_TRUE(ResolvedLines(lines, hunks[1], HunkChoice::Theirs).empty());
    // Seven characters alone or before a space; anything else is a line.
    for (const char* line : {"=======X", "<<<<<<", "<<<<<<<X", "==========", ">>>>>>>>"})
        EXPECT_EQ(MarkerOf(line), MarkerKind::None) << line;
    EXPECT_TRUE(FindMarkedHunks(L("<<<<<<< OURS;X;>>>>>>> THEIRS")).empty());  // no split: no hunk
}

// A world given with "\n" between lines, written as the editor writes them.
std::string W(const std::string& text) {
    // The text must use bare "\n": a "\r\n" in it would come out as "\r\r\n".
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

WorldMerge Merge(const std::string& base, const std::string& ours, const std::string& theirs) {
    // The order of the arguments matters: where both sides add at one place, the units of ours
    // come first, and where headers clash the header of ours stays in force.
    return MergeWorlds(WorldUnitsOf(base), WorldUnitsOf(ours), WorldUnitsOf(theirs));
}

const std::string kBase = W(
    "#010.010.000.1 ALPHA\n"
    "AA01**** GATE\n(GO):AA02\nTWO\nTHREE\n****END\n"
    "AA02**** HALL\nX\n****END\n"
    "#CLOSE#\n"
    "\n#020.020.000.2 BETA\n"
    "BB01**** DOOR\nY\n****END\n"
    "#CLOSE#\n");

// Text replaced once in a world.
std::string Edit(std::string world, const std::string& from, const std::string& to) {
    // The first place found is the one replaced. That matters for "#CLOSE#", which stands twice in
    // kBase: modules put in before it land in ALPHA.
    const size_t at = world.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // EXPECT_NE records the failure but goes on, and replace at npos would throw, so the world
    // then goes back unchanged.
    return at == std::string::npos ? world : world.replace(at, from.size(), to);
}

// Modules added after the same module, or servers added at the end, both stay, ours before theirs.
// Lines added at one place inside a body clash instead, as the line merge cases show.
TEST(WorldMerge, UnitsChangedApartMergeClean) {
    const std::string cc = "CC01**** NEW ONE\r\nA\r\n****END\r\n";
    const std::string dd = "DD01**** NEW TWO\r\nB\r\n****END\r\n";
    const std::string afterGate = "****END\r\nAA02**** HALL";
    struct Case {
        const char* what;
        std::string ours, theirs, merged;
    } cases[] = {
        {"modules added after the same module", Edit(kBase, afterGate, "****END\r\n" + cc + "AA02**** HALL"),
         Edit(kBase, afterGate, "****END\r\n" + dd + "AA02**** HALL"),
         Edit(kBase, afterGate, "****END\r\n" + cc + dd + "AA02**** HALL")},
        {"different lines of one module", Edit(kBase, "TWO", "2"), Edit(kBase, "THREE", "3"),
         Edit(Edit(kBase, "TWO", "2"), "THREE", "3")},
        {"deleted on one side, left alone on the other", Edit(kBase, "AA02**** HALL\r\nX\r\n****END\r\n", ""),
         Edit(kBase, "Y\r\n", "Z\r\n"), Edit(Edit(kBase, "AA02**** HALL\r\nX\r\n****END\r\n", ""), "Y\r\n", "Z\r\n")},
        {"a server added on each side", kBase + W("\n#030.100.000.3 GAMMA\n#CLOSE#\n"),
         kBase + W("\n#040.050.000.4 DELTA\n#CLOSE#\n"),
         kBase + W("\n#030.100.000.3 GAMMA\n#CLOSE#\n\n#040.050.000.4 DELTA\n#CLOSE#\n")},
        {"the same change on both sides", Edit(kBase, "HALL", "HALLWAY"), Edit(kBase, "HALL", "HALLWAY"),
         Edit(kBase, "HALL", "HALLWAY")},
        {"a header on one side, its body on the other", Edit(kBase, "GATE", "MAIN GATE"), Edit(kBase, "TWO", "2"),
         Edit(Edit(kBase, "GATE", "MAIN GATE"), "TWO", "2")},
        {"lower case and indents read as the editor writes them", Edit(kBase, "#CLOSE#\r\n\r\n", "  #close#\r\n\r\n"),
         Edit(kBase, "TWO", "  two"), Edit(kBase, "TWO", "TWO")},
    };
    for (const Case& c : cases) {
        const WorldMerge merge = Merge(kBase, c.ours, c.theirs);
        EXPECT_EQ(merge.bytes, c.merged) << c.what;
        // Googletest evaluates the streamed message when the check fails, so front() is not called
        // on an empty list of conflicts.
        EXPECT_TRUE(merge.conflicts.empty()) << c.what << ": " << merge.conflicts.front().what;
    }
}

// A clash in a header or a server's line keeps the line of ours in force and quotes all three
// forms below it. The quotes stand behind the word HEADER or SERVER, so none of them begins with a
// label or a "#" as a real one does.
TEST(WorldMerge, ClashesAreMarkedSoNoLineIsLostAndTheModuleStillOpens) {
    struct Case {
        const char* what;
        std::string ours, theirs, merged;
        int64_t line;  // of the conflict's first marker
    } cases[] = {
        {"the same line changed differently", Edit(kBase, "TWO", "2 OURS"), Edit(kBase, "TWO", "2 THEIRS"),
         Edit(kBase, "TWO", W("<<<<<<< OURS\n2 OURS\n||||||| BASE\nTWO\n=======\n2 THEIRS\n>>>>>>> THEIRS")), 4},
        {"changed on one side, deleted on the other", Edit(kBase, "AA02**** HALL\r\nX\r\n****END\r\n", ""),
         Edit(kBase, "X\r\n", "X2\r\n"),
         Edit(kBase, "X\r\n", W("<<<<<<< OURS DELETED\n||||||| BASE\nX\n=======\nX2\n>>>>>>> THEIRS\n")), 8},
        {"a header changed differently", Edit(kBase, "HALL", "OUR HALL"), Edit(kBase, "HALL", "THEIR HALL"),
         Edit(kBase, "AA02**** HALL\r\n",
              W("AA02**** OUR HALL\n<<<<<<< OURS\nHEADER AA02**** OUR HALL\n||||||| BASE\nHEADER AA02**** HALL\n"
                "=======\nHEADER AA02**** THEIR HALL\n>>>>>>> THEIRS\n")),
         8},
        {"a label added on both sides with different bodies", Edit(kBase, "#CLOSE#", W("CC01**** NEW\nA\n****END\n#CLOSE#")),
         Edit(kBase, "#CLOSE#", W("CC01**** NEW\nB\n****END\n#CLOSE#")),
         Edit(kBase, "#CLOSE#", W("CC01**** NEW\n<<<<<<< OURS\nA\n||||||| BASE\n=======\nB\n>>>>>>> THEIRS\n****END\n#CLOSE#")),
         11},
        {"a label new on both sides, in different servers", Edit(kBase, "#CLOSE#", W("CC01**** NEW\nA\n****END\n#CLOSE#")),
         Edit(kBase, "Y\r\n****END\r\n", W("Y\n****END\nCC01**** OTHER\nB\n****END\n")),
         Edit(Edit(kBase, "#CLOSE#", W("CC01**** NEW\nA\n****END\n#CLOSE#")), "Y\r\n****END\r\n",
              W("Y\n****END\nCC01**** OTHER\n<<<<<<< OURS ADDED CC01 IN 010.010.000.1\n||||||| BASE\n=======\n"
                ">>>>>>> THEIRS ADDED CC01 IN 020.020.000.2\nB\n****END\n")),
         20},
        {"a server renamed differently", Edit(kBase, "BETA", "BETA ONE"), Edit(kBase, "BETA", "BETA TWO"),
         Edit(kBase, "#020.020.000.2 BETA\r\n",
              W("#020.020.000.2 BETA ONE\n<<<<<<< OURS\nSERVER #020.020.000.2 BETA ONE\n||||||| BASE\n"
                "SERVER #020.020.000.2 BETA\n=======\nSERVER #020.020.000.2 BETA TWO\n>>>>>>> THEIRS\n")),
         13},
    };
    for (const Case& c : cases) {
        const WorldMerge merge = Merge(kBase, c.ours, c.theirs);
        EXPECT_EQ(merge.bytes, c.merged) << c.what;
        ASSERT_EQ(merge.conflicts.size(), 1u) << c.what;
        EXPECT_EQ(merge.conflicts[0].line, c.line) << c.what;
        // The world's structure is ours's and theirs's: every module of
        // either side is still a module of the same server.
        const WorldUnits merged = WorldUnitsOf(merge.bytes);
        // This holds for the clashes above, not for merges in general: a module deleted on one
        // side and untouched on the other goes away without a conflict. Here AA02, deleted by ours
        // but changed by theirs, must still be found.
        for (const std::string& side : {c.ours, c.theirs})
            for (const WorldUnits::Server& s : WorldUnitsOf(side).servers)
                for (const WorldUnits::Module& m : s.modules) {
                    // Server and module are compared by key, so a header whose description clashed
                    // still counts as the same module.
                    bool found = false;
                    for (const WorldUnits::Server& ms : merged.servers)
                        for (const WorldUnits::Module& mm : ms.modules) found |= ms.key == s.key && mm.key == m.key;
                    EXPECT_TRUE(found) << c.what << ": module " << m.key;
                }
    }
}

TEST(WorldMerge, BytesOutsideTheStructureAreKept) {
    const std::string before = W("A NOTE BEFORE ANY SERVER\n");
    // The tail holds lower-case text and a second byte 26, and both are expected back as they
    // stand: from the first byte 26 on nothing is upper-cased or read as structure.
    const std::string behind = std::string("\x1A") + "old bytes\r\nkept\x1A as they are";
    // Ours changes the note, theirs a body line; the bytes behind the mark
    // come from the only side that changed them.
    const WorldMerge merge = Merge(before + kBase + behind, W("A NOTE, EDITED\n") + kBase + behind,
                                   before + Edit(kBase, "TWO", "2") + behind + "!");
    EXPECT_EQ(merge.bytes, W("A NOTE, EDITED\n") + Edit(kBase, "TWO", "2") + behind + "!");
    EXPECT_TRUE(merge.conflicts.empty());
    // Changed differently on both: nothing can be merged there.
    EXPECT_TRUE(Merge(kBase + behind, kBase + behind + "1", kBase + behind + "2").markedTailClash);
}

TEST(WorldMerge, AnEmptyBaseMergesTwoAdditionsOfTheFile) {
    const std::string other = W("#030.030.000.3 GAMMA\n#CLOSE#\n");
    const WorldMerge merge = Merge("", kBase, other);
    // With nothing in the base both worlds count as additions, ours first. No blank line is put
    // between them, since `other` does not begin with one.
    EXPECT_EQ(merge.bytes, kBase + other);
    EXPECT_TRUE(merge.conflicts.empty());
    // The same file added on both sides comes out once, not twice.
    EXPECT_EQ(Merge("", kBase, kBase).bytes, kBase);
}

TEST(CompanyMerge, ListsTheMergedDirectoryInItsOrder) {
    // All three lists share this first line, yet the result must carry the one handed in as the
    // last argument, which is given without its line end.
    const std::string head = "*created on: 01-01-2027 10:00:00: w/ brasswhirl v1\r\n";
    const std::string base = head + "010.010.000.1 ALPHA\r\n020.020.000.2 BETA\r\n";
    const std::string ours = head + "010.010.000.1 ALPHA\r\n020.020.000.2 BETA\r\n030.100.000.3 GAMMA\r\n";
    // Theirs renames ALPHA, deletes BETA and puts DELTA right after ALPHA.
    const std::string theirs = head + "010.010.000.1 ALPHA RENAMED\r\n040.050.000.4 DELTA\r\n";
    // Ours put GAMMA behind BETA, which theirs deleted, so GAMMA follows what is left before it:
    // ALPHA, then DELTA, then GAMMA.
    EXPECT_EQ(MergeCompanyLists(base, ours, theirs, "*created on: 01-02-2027 11:00:00: w/ brasswhirl v1"),
              "*created on: 01-02-2027 11:00:00: w/ brasswhirl v1\r\n"
              "010.010.000.1 ALPHA RENAMED\r\n040.050.000.4 DELTA\r\n030.100.000.3 GAMMA\r\n");
}

TEST(WorldDiff, ListsChangesByServerAndModule) {
    // One change of each sort: a body line, a header, a module removed so that BETA stays with
    // none, and a whole server added.
    const std::string after = Edit(Edit(Edit(kBase, "TWO", "2"), "HALL", "HALLWAY"), "BB01**** DOOR\r\nY\r\n****END\r\n", "") +
                              W("\n#030.030.000.3 GAMMA\nCC01**** NEW\nZ\n****END\n#CLOSE#\n");
    // A module that came or went is listed with its header and body lines; its "****END", the
    // "#CLOSE#" of a new server and the blank line before it are not shown.
    EXPECT_EQ(DiffWorlds(WorldUnitsOf(kBase), WorldUnitsOf(after)),
              "~ server #010.010.000.1 ALPHA\n"
              "  ~ module AA01\n"
              "    ~ lines\n"
              "      - TWO\n"
              "      + 2\n"
              "  ~ module AA02\n"
              "    ~ header\n"
              "      - AA02**** HALL\n"
              "      + AA02**** HALLWAY\n"
              "~ server #020.020.000.2 BETA\n"
              "  - module BB01**** DOOR\n"
              "      - Y\n"
              "+ server #030.030.000.3 GAMMA\n"
              "  + module CC01**** NEW\n"
              "      + Z\n");
    EXPECT_EQ(DiffWorlds(WorldUnitsOf(kBase), WorldUnitsOf(kBase)), "");
}

// ---- properties on generated worlds ----

// Random edits of a world's units, each on a module not in `taken` (which
// it then joins, with any module it adds), so that edits of two sides that
// share `taken` never touch the same unit. Each edit is made on `w` and,
// the same (found by keys), on `also` when given. Every edit leaves a mark
// ("@" side number) that must survive any merge.
struct RandomEdits {
    explicit RandomEdits(uint64_t seed) : random(seed) {}
    // The standard fixes this generator's sequence for a given seed, and Pick takes a plain
    // remainder instead of a library distribution, whose results may differ between standard
    // libraries. The numbers drawn for a seed are thus the same everywhere.
    std::mt19937_64 random;
    // Holds "server key:module key", since one label can stand in two servers.
    std::set<std::string> taken;
    // Deletions put nothing here, as they leave no text to search for.
    std::vector<std::string> marks;
    int serial = 0;

    // n must be above zero, since a remainder by zero is undefined.
    size_t Pick(size_t n) { return static_cast<size_t>(random() % n); }

    static WorldUnits::Server& ServerIn(WorldUnits& w, const std::string& key) {
        for (WorldUnits::Server& s : w.servers)
            if (s.key == key) return s;
        // ADD_FAILURE lets the test run on, so some server has to be returned; the list must hold
        // at least one for front().
        ADD_FAILURE() << "no server " << key;
        return w.servers.front();
    }
    // Modules are looked up by key because positions differ between the two worlds of an edit: a
    // module the other side added or deleted shifts those behind it in `also`.
    static size_t ModuleIn(const WorldUnits::Server& s, const std::string& key) {
        for (size_t i = 0; i < s.modules.size(); ++i)
            if (s.modules[i].key == key) return i;
        ADD_FAILURE() << "no module " << key;
        return 0;
    }

    // Makes at most one edit. It draws up to 50 times until it meets a server with modules and a
    // module not yet taken; when none turns up, both worlds stay as they were and no failure is
    // recorded.
    void Apply(WorldUnits& w, const std::string& side, WorldUnits* also = nullptr) {
        for (int tries = 0; tries < 50; ++tries) {
            // The first entry is left out of the draw, so the world needs at least two or Pick
            // gets zero. The reference stays good during the edit, which changes a server's
            // modules but not the list of servers.
            const WorldUnits::Server& s = w.servers[1 + Pick(w.servers.size() - 1)];
            if (s.modules.empty()) continue;
            // A copy, because the edit of `w` may move or erase the module before `also` is
            // searched with the same key.
            const std::string key = s.modules[Pick(s.modules.size())].key;
            // Tests and claims the unit in one step; a unit claimed before costs a try.
            if (!taken.insert(s.key + ":" + key).second) continue;
            // Marks are later searched for as plain text, so none may begin another: "@O1" would
            // be found in "@O10". The test that searches makes four edits a side, which keeps the
            // numbers to one digit.
            const std::string mark = "@" + side + std::to_string(++serial);
            const size_t kind = Pick(5);
            if (kind != 4) marks.push_back(mark);
            // Drawn once, ahead of the loop, so the edit falls on the same line in both worlds;
            // the module is still alike in both, since no earlier edit has touched it.
            const size_t where = random();
            WorldUnits::Module added;
            // The seventh edit, made for side "O", gives "QO07". The side's letter keeps labels
            // added by the two sides apart, and the remainder holds the label to four characters.
            added.key = "Q" + side + (serial < 10 ? "0" : "") + std::to_string(serial % 100);
            added.header = added.key + "**** " + mark;
            added.body = {mark};
            added.hasEnd = true;
            added.end = "****END";
            // Without this a later edit could delete or overwrite the new module, whose mark is
            // already among those that must survive.
            if (kind == 3) taken.insert(s.key + ":" + added.key);
            for (WorldUnits* world : {&w, also}) {
                if (!world) continue;
                WorldUnits::Server& server = ServerIn(*world, s.key);
                const size_t at = ModuleIn(server, key);
                WorldUnits::Module& m = server.modules[at];
                switch (kind) {
                    case 0:  // a body line changed
                        // An empty body takes the mark as its first line, as there is no size to
                        // take a remainder by.
                        if (m.body.empty()) m.body.push_back(mark);
                        else m.body[where % m.body.size()] = mark;
                        break;
                    case 1:  // a body line added
                        // The size plus one includes the place behind the last line, and lets an
                        // empty body take the line too.
                        m.body.insert(m.body.begin() + static_cast<std::ptrdiff_t>(where % (m.body.size() + 1)), mark);
                        break;
                    case 2:  // the header's description changed
                        // Nine characters are the label, the four stars and the space: "AA02****
                        // HALL" becomes "AA02**** @O3".
                        m.header = m.header.substr(0, 9) + mark;
                        break;
                    case 3:  // a module added after it
                        server.modules.insert(server.modules.begin() + static_cast<std::ptrdiff_t>(at) + 1, added);
                        break;
                    case 4:  // deleted (its mark is its absence)
                        server.modules.erase(server.modules.begin() + static_cast<std::ptrdiff_t>(at));
                        break;
                }
            }
            return;
        }
    }
};

TEST(WorldMergeProperty, GeneratedWorldsEditedOnTwoSides) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        worldgen::WorldShape shape;
        shape.seed = seed;
        shape.targetBytes = 6000;
        shape.servers = 6;
        // With the generator's hand-edited noise (lower case, indents): the
        // merge reads it as the editor writes it.
        const std::string baseBytes = worldgen::GenerateWorldText(shape);
        const WorldUnits base = WorldUnitsOf(baseBytes);
        // One object serves both sides, so they share `taken` and no unit is edited twice; that is
        // what lets the test demand a merge without conflicts.
        RandomEdits edits(seed);
        // `both` gets every edit of both sides: the merge must give it.
        WorldUnits ours = base, theirs = base, both = base;
        // Runs from 1 to 4 edits a side: seed 3 gives 4, seed 4 gives 1.
        const int count = 1 + static_cast<int>(seed % 4);
        for (int i = 0; i < count; ++i) edits.Apply(ours, "O", &both);
        for (int i = 0; i < count; ++i) edits.Apply(theirs, "T", &both);
        // The sides go out as bytes and are read again by Merge, so the writing and reading of
        // units is tested along with the merge.
        const std::string o = WorldBytes(ours), t = WorldBytes(theirs);
        SCOPED_TRACE("seed " + std::to_string(seed));
        // One side unchanged, or both alike: the other side whole.
        for (const auto& [x, y, z, want] : {std::tuple{baseBytes, o, o, o}, std::tuple{baseBytes, baseBytes, t, t},
                                            std::tuple{baseBytes, o, baseBytes, o}}) {
            const WorldMerge m = Merge(x, y, z);
            EXPECT_EQ(m.bytes, want);
            EXPECT_TRUE(m.conflicts.empty());
        }
        // Edits on different units: every one of them in the result, and
        // nothing else.
        const WorldMerge m = Merge(baseBytes, o, t);
        EXPECT_TRUE(m.conflicts.empty());
        EXPECT_EQ(m.bytes, WorldBytes(both));
    }
}

std::multiset<std::string> LinesOf(const std::string& bytes) {
    // Text after the last CR LF is not taken as a line. Repeats are kept, though the checks below
    // ask no more than whether a line is there.
    std::multiset<std::string> lines;
    for (size_t from = 0, end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.insert(bytes.substr(from, end - from));
    return lines;
}

TEST(WorldMergeProperty, OverlappingEditsLoseNoLineAndAddNone) {
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        worldgen::WorldShape shape;
        shape.seed = seed;
        shape.targetBytes = 2500;
        // Few servers and a small world make it likely that the two sides meet on one unit.
        shape.servers = 2;
        const std::string baseBytes = worldgen::GenerateWorldText(shape);
        const WorldUnits base = WorldUnitsOf(baseBytes);
        // Each side edits without regard to the other: the same units at times.
        RandomEdits oe(seed), te(seed * 7 + 1);
        WorldUnits ours = base, theirs = base;
        // Each side has its own `taken`, so it avoids its own earlier edits but not those of the
        // other; no third world is kept, as clashes leave no single right result to compare with.
        for (int i = 0; i < 4; ++i) oe.Apply(ours, "O"), te.Apply(theirs, "T");
        const std::string o = WorldBytes(ours), t = WorldBytes(theirs);
        const WorldMerge m = Merge(baseBytes, o, t);
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::multiset<std::string> sides = LinesOf(o);
        for (const std::string& line : LinesOf(t)) sides.insert(line);
        // Taken from the units written out, not from the generated text, whose lower-case or
        // indented lines the merge writes in the editor's form.
        const std::multiset<std::string> inBase = LinesOf(WorldBytes(base));
        // Every line of the result is a line of a side; with conflicts also
        // the base's lines and the markers and quoted lines of the hunks.
        for (const std::string& line : LinesOf(m.bytes)) {
            // rfind with position 0 tests for a prefix. A base line counts here because a hunk
            // quotes what stood there before either side changed it.
            const bool hunkLine = MarkerOf(line) != MarkerKind::None || line.rfind("HEADER ", 0) == 0 ||
                                  line.rfind("SERVER ", 0) == 0 || inBase.count(line) != 0;
            // Without conflicts the sides alone account for every line, so a base line that both
            // of them dropped would fail here.
            EXPECT_TRUE(sides.count(line) != 0 || (hunkLine && !m.conflicts.empty())) << line;
        }
        // Every line either side put in is in the result.
        for (const RandomEdits* side : {&oe, &te})
            for (const std::string& mark : side->marks) EXPECT_NE(m.bytes.find(mark), std::string::npos) << mark;
        // And the merge reads back as the units it wrote.
        EXPECT_EQ(WorldBytes(WorldUnitsOf(m.bytes)), m.bytes);
    }
}

}  // namespace
}  // namespace bw
