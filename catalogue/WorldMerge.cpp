/*
 * Merges three versions of a world (base, ours and theirs) by whole servers and modules, merges
 * their company lists in the same way, and describes how two worlds differ. UnitsFrom cuts the
 * reader's walk into units that carry their surrounding lines, so writing the units in order gives
 * the lines back in order. MergeOrder lines the units up by key, and each matched set is then
 * copied whole or merged part by part. Output collects the text and the conflicts, whose line
 * numbers are right only if each line goes through it. Lines are upper-cased as they are read, so
 * a difference in case alone is no change.
 */
#include "catalogue/WorldMerge.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "catalogue/BytesFile.h"
#include "catalogue/LineKinds.h"
#include "catalogue/WorldReader.h"
#include "core/Text.h"
#include "platform/Fatal.h"

namespace bw {
namespace {

std::string Upper(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = UpperChar(c);
    return s;
}

// The address of a server: its directory line from after the "#" up to the
// first space.
std::string AddressOf(const std::string& directory) {
    // In "#12 HALL" the space is at 3, so substr(1, 2) gives "12". The line must hold at least its
    // first character.
    const size_t space = directory.find(' ');
    return directory.substr(1, space == std::string::npos ? std::string::npos : space - 1);
}

// Splits the walk's lines into units (see the header).
WorldUnits UnitsFrom(WorldReader& world) {
    // Lines that belong to no unit yet wait in `pending` until the next boundary settles whose
    // they are. A header takes them all as its lead, a directory line shares them out between two
    // servers, and the end of the walk gives the rest to the last server.
    WorldUnits units;
    units.servers.emplace_back();  // the lines before the first server
    Lines pending;                 // lines since the last unit boundary
    size_t lastClose = 0;          // pending lines up to and including the last close line
    // Number repeated keys within one version. Module counts start again with each server, while
    // server counts run through the whole file.
    std::unordered_map<std::string, int> serverUses, moduleUses;
    // Points into the last server's module list. It must be cleared before that list or the server
    // list grows, as growth can move the modules; that is why endModule comes first at each
    // boundary.
    WorldUnits::Module* module = nullptr;
    auto serverOf = [&]() -> WorldUnits::Server& { return units.servers.back(); };
    auto endModule = [&]() { module = nullptr; };
    for (WorldLine line; world.Next(line);) {
        std::string text = Upper(line.text);
        switch (line.kind) {
            case WorldLineKind::Body:
            case WorldLineKind::End:
                // The walk hands these out only after a header.
                if (!module) {
                    pending.push_back(std::move(text));
                } else if (line.kind == WorldLineKind::Body) {
                    module->body.push_back(std::move(text));
                } else {
                    module->hasEnd = true;
                    module->end = std::move(text);
                    endModule();
                }
                break;
            case WorldLineKind::Header: {
                endModule();
                WorldUnits::Server& server = serverOf();
                WorldUnits::Module m;
                const std::string label = text.substr(0, 4);
                const int use = ++moduleUses[label];
                // The second AB01 in a server gets the key "AB01/2", so repeats are matched across
                // versions by their order of appearance.
                m.key = use == 1 ? label : label + "/" + std::to_string(use);
                m.lead = std::move(pending);
                // A moved-from vector holds unspecified content, so it is cleared before it is
                // filled again. lastClose counts lines of `pending` and has to go back to 0 with
                // it.
                pending.clear();
                lastClose = 0;
                m.header = std::move(text);
                server.modules.push_back(std::move(m));
                module = &server.modules.back();
                break;
            }
            case WorldLineKind::Directory: {
                endModule();
                // Up to the last close line: the server before; after it: this one's lead.
                Lines& tail = serverOf().tail;
                // Done before the new server is pushed, while back() is still the server before.
                // With a blank line, a close line and a note pending, lastClose is 2: the first
                // two lines end the old server and the note leads the new one.
                tail.insert(tail.end(), std::make_move_iterator(pending.begin()),
                            std::make_move_iterator(pending.begin() + static_cast<std::ptrdiff_t>(lastClose)));
                WorldUnits::Server server;
                server.lead.assign(std::make_move_iterator(pending.begin() + static_cast<std::ptrdiff_t>(lastClose)),
                                   std::make_move_iterator(pending.end()));
                pending.clear();
                lastClose = 0;
                const std::string address = AddressOf(text);
                const int use = ++serverUses[address];
                server.key = use == 1 ? address : address + "/" + std::to_string(use);
                server.hasDirectory = true;
                server.directory = std::move(text);
                units.servers.push_back(std::move(server));
                // The same label in another server is a different module, so its key starts
                // without a suffix again.
                moduleUses.clear();
                break;
            }
            case WorldLineKind::Close:
                endModule();
                pending.push_back(std::move(text));
                // One past this close line. A further close line moves the split along, so the
                // last one before the directory line decides.
                lastClose = pending.size();
                break;
            case WorldLineKind::Outside:
                pending.push_back(std::move(text));
                break;
        }
    }
    // No server follows, so the remaining lines stay with the last one, those after its last close
    // line included.
    Lines& tail = serverOf().tail;
    tail.insert(tail.end(), std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end()));
    return units;
}

// ---- the order of units ----

// Where each key stands in each version (-1: not there).
struct Pick {
    std::string key;
    int64_t base = -1, ours = -1, theirs = -1;
};

template <typename Unit>
std::unordered_map<std::string, int64_t> IndexOf(const std::vector<Unit>& units) {
    std::unordered_map<std::string, int64_t> index;
    index.reserve(units.size() * 2);
    // emplace keeps the first position of a repeated key, so keys must be distinct within a
    // version; the "/2" endings see to that for repeated labels and addresses.
    for (size_t i = 0; i < units.size(); ++i) index.emplace(units[i].key, static_cast<int64_t>(i));
    return index;
}

// Ours's order, with each unit only theirs holds put after the unit before
// it in theirs (past what ours added there: ours first).
template <typename Unit>
std::vector<Pick> MergeOrder(const std::vector<Unit>& base, const std::vector<Unit>& ours,
                             const std::vector<Unit>& theirs) {
    const auto inBase = IndexOf(base), inOurs = IndexOf(ours), inTheirs = IndexOf(theirs);
    // A list, because the iterators kept in `place` must survive insertions in the middle. It
    // holds pointers to the keys in the callers' vectors, which must stay unchanged until the
    // picks are made.
    std::list<const std::string*> order;
    std::unordered_map<std::string, std::list<const std::string*>::iterator> place;
    std::unordered_set<std::string> pushedAhead;  // ours's additions and theirs's insertions
    for (const Unit& u : ours) {
        place[u.key] = order.insert(order.end(), &u.key);
        if (!inBase.count(u.key)) pushedAhead.insert(u.key);
    }
    bool anchored = false;
    std::list<const std::string*>::iterator anchor = order.end();
    for (const Unit& u : theirs) {
        auto found = place.find(u.key);
        if (found != place.end()) {
            // A unit both sides hold stays where ours has it, even if theirs moved it; it only
            // marks where theirs's next new unit goes.
            anchor = found->second;
            anchored = true;
            continue;
        }
        // With base A B, ours A X B and theirs A Y B, the anchor for Y is A. The search starts at
        // X, passes it as ours's addition, and stops at B, which gives A X Y B. Before any anchor
        // is known, the search starts at the front.
        auto at = anchored ? std::next(anchor) : order.begin();
        while (at != order.end() && pushedAhead.count(**at)) ++at;
        anchor = order.insert(at, &u.key);
        anchored = true;
        place[u.key] = anchor;
        // Units that ours deleted also come this way, since they are missing from ours's order.
        // Their pick has a base position but none in ours, and the callers recognise a deletion by
        // that.
        pushedAhead.insert(u.key);
    }
    std::vector<Pick> picks;
    picks.reserve(order.size());
    // A unit only the base holds never entered the order, so a deletion on both sides needs no
    // handling later.
    for (const std::string* key : order) {
        Pick p{*key};
        if (auto i = inBase.find(*key); i != inBase.end()) p.base = i->second;
        if (auto i = inOurs.find(*key); i != inOurs.end()) p.ours = i->second;
        if (auto i = inTheirs.find(*key); i != inTheirs.end()) p.theirs = i->second;
        picks.push_back(std::move(p));
    }
    return picks;
}

// ---- writing ----

class Output {
public:
    explicit Output(const MarkerNames& names) : names_(names) {}
    // The one place where a line gets its ending and is counted; text added by another way would
    // shift the line numbers of later conflicts.
    void Line(const std::string& line) {
        bytes_ += line;
        bytes_ += "\r\n";
        ++lines_;
    }
    void AllLines(const Lines& lines) {
        for (const std::string& l : lines) Line(l);
    }
    // A merge of lines: conflicts as hunks, each noted as `what`.
    void Merged(const LineMerge& merge, const std::string& what) {
        for (const MergeChunk& chunk : merge.chunks) {
            if (chunk.conflict) Hunk(chunk, what);
            else AllLines(chunk.merged);
        }
    }
    void Hunk(const MergeChunk& chunk, const std::string& what, const std::string& oursNote = {},
              const std::string& theirsNote = {}) {
        conflicts_.push_back(MergeConflict{lines_ + 1, what});
        Lines lines;
        AppendConflict(lines, chunk, names_, oursNote, theirsNote);
        AllLines(lines);
    }
    // Appending here doesn't move the line count, so it suits only bytes that follow the last
    // line.
    std::string& Bytes() { return bytes_; }
    std::vector<MergeConflict>& Conflicts() { return conflicts_; }

    // A label each side gave a new module of its own, in different
    // servers: both modules stay, theirs's body opens with a note hunk.
    struct LabelClash {
        std::string oursServer, theirsServer;
        // Points into the caller's units of theirs, which must outlive the writing.
        const WorldUnits::Module* theirs = nullptr;
    };
    std::unordered_map<std::string, LabelClash> clashes;  // by label
    // Has to be set before a server's modules are written, because WriteModule uses it to tell
    // which side's module it has in hand.
    std::string server;  // the key of the server being written

private:
    // Held by reference, so the names must live as long as the Output.
    const MarkerNames& names_;
    std::string bytes_;
    int64_t lines_ = 0;
    std::vector<MergeConflict> conflicts_;
};

// Empty units that serve as the base when both sides added a unit with the same key. Against them,
// equal parts still merge and differing non-empty parts conflict.
const WorldUnits::Server kNoServer{};
const WorldUnits::Module kNoModule{};

std::string ServerName(const WorldUnits::Server& s) {
    return s.hasDirectory ? "server " + s.key : std::string("the lines before the first server");
}
std::string ModuleName(const WorldUnits::Module& m, const WorldUnits::Server& s) {
    return "module " + m.key + " of " + ServerName(s);
}

void WriteModule(Output& out, const WorldUnits::Module& m) {
    out.AllLines(m.lead);
    out.Line(m.header);
    const std::string label = m.header.substr(0, 4);
    // The label alone isn't enough, since ours's module with the same label passes through here
    // too. The server key and the comparison with the recorded module pick out theirs. The hunk
    // has no lines on either side, only the two notes, and stands between header and body.
    if (auto clash = out.clashes.find(label);
        clash != out.clashes.end() && clash->second.theirsServer == out.server && m == *clash->second.theirs)
        out.Hunk(MergeChunk{true, {}, {}, {}, {}},
                 "module " + label + " of server " + out.server + ": the label was also given to a new module of " +
                     "server " + clash->second.oursServer + " on the other side",
                 "ADDED " + label + " IN " + clash->second.oursServer, "ADDED " + label + " IN " + out.server);
    out.AllLines(m.body);
    if (m.hasEnd) out.Line(m.end);
}

// Changed on one side, deleted on the other: the changed side's module, its
// whole body a hunk whose deleting side is empty.
void WriteKeptModule(Output& out, const WorldUnits::Module& kept, const WorldUnits::Module& base, bool oursKept,
                     const std::string& what) {
    out.AllLines(kept.lead);
    out.Line(kept.header);
    // The values are the conflict flag, then the merged, ours, base and theirs lines. The deleting
    // side is left empty and gets the DELETED note, while lead, header and end marker stay outside
    // the hunk as ordinary lines.
    MergeChunk chunk{true, {}, oursKept ? kept.body : Lines{}, base.body, oursKept ? Lines{} : kept.body};
    out.Hunk(chunk, what + ": changed on one side, deleted on the other", oursKept ? "" : "DELETED",
             oursKept ? "DELETED" : "");
    if (kept.hasEnd) out.Line(kept.end);
}

// Three values where only the whole counts: true when they merge (`into`
// the merged value), false for a conflict (`into` ours).
template <typename T>
bool MergeWhole(const T& base, const T& ours, const T& theirs, T& into) {
    // The first test covers both sides making the same change and ours being the only one to
    // change; the second covers a change by theirs alone. Base A, ours A and theirs B give B; base
    // A, ours B and theirs C give B and false.
    if (ours == theirs || theirs == base) into = ours;
    else if (ours == base) into = theirs;
    else {
        into = ours;
        return false;
    }
    return true;
}

void MergeModule(Output& out, const WorldUnits::Module& b, const WorldUnits::Module& o, const WorldUnits::Module& t,
                 const WorldUnits::Server& server) {
    const std::string name = ModuleName(o, server);
    out.Merged(MergeLines(b.lead, o.lead, t.lead), "the lines before " + name);
    std::string header;
    const bool headerMerged = MergeWhole(b.header, o.header, t.header, header);
    // A header goes out even in a conflict, ours in that case, so that the body below still
    // belongs to a module. The hunk that follows shows both versions.
    out.Line(header);
    if (!headerMerged) {
        MergeChunk chunk{true, {}, {"HEADER " + o.header}, {}, {"HEADER " + t.header}};
        // The base header is empty when both sides added the module, and the hunk then shows no
        // base line.
        if (!b.header.empty()) chunk.base.push_back("HEADER " + b.header);
        out.Hunk(chunk, name + ": header changed on both sides");
    }
    out.Merged(MergeLines(b.body, o.body, t.body), name + ": body lines changed on both sides");
    std::pair<bool, std::string> end;
    // Presence and text of the end marker are merged as one value. The result isn't tested: when
    // both sides changed it differently, ours's is written and no conflict is noted.
    MergeWhole(std::pair(b.hasEnd, b.end), std::pair(o.hasEnd, o.end), std::pair(t.hasEnd, t.end), end);
    if (end.first) out.Line(end.second);
}

void MergeModules(Output& out, const WorldUnits::Server& b, const WorldUnits::Server& o, const WorldUnits::Server& t) {
    for (const Pick& p : MergeOrder(b.modules, o.modules, t.modules)) {
        const WorldUnits::Module* bm = p.base >= 0 ? &b.modules[static_cast<size_t>(p.base)] : nullptr;
        const WorldUnits::Module* om = p.ours >= 0 ? &o.modules[static_cast<size_t>(p.ours)] : nullptr;
        const WorldUnits::Module* tm = p.theirs >= 0 ? &t.modules[static_cast<size_t>(p.theirs)] : nullptr;
        if (om && tm) {
            // If theirs is as the base had it, ours holds the only change, if there is one. The
            // next test is the mirror of this, and what remains was changed on both sides or added
            // on both with different content.
            if (*om == *tm || (bm && *tm == *bm)) WriteModule(out, *om);
            else if (bm && *om == *bm) WriteModule(out, *tm);
            else MergeModule(out, bm ? *bm : kNoModule, *om, *tm, o);
        } else if (om || tm) {
            // Exactly one side has the module here. With a base it was deleted on the other side,
            // and the deletion stands only if this side left the module as it was; otherwise the
            // changed module is kept with a conflict.
            const WorldUnits::Module& kept = om ? *om : *tm;
            if (!bm) WriteModule(out, kept);  // added on one side
            else if (!(kept == *bm)) WriteKeptModule(out, kept, *bm, om != nullptr, ModuleName(kept, om ? o : t));
            // else: deleted on one side, left alone on the other
        }
    }
}

void WriteServer(Output& out, const WorldUnits::Server& s) {
    // Set first, because the modules written below are checked for label clashes against it.
    out.server = s.key;
    out.AllLines(s.lead);
    // The unit for the lines before the first server has no directory line, and an empty one must
    // not be written for it.
    if (s.hasDirectory) out.Line(s.directory);
    for (const WorldUnits::Module& m : s.modules) WriteModule(out, m);
    out.AllLines(s.tail);
}

void MergeServer(Output& out, const WorldUnits::Server& b, const WorldUnits::Server& o, const WorldUnits::Server& t) {
    // Ours and theirs were matched by key, so either side's key would do.
    out.server = o.key;
    const std::string name = ServerName(o);
    out.Merged(MergeLines(b.lead, o.lead, t.lead), "the lines before " + name);
    // Neither side has a directory line in the unit before the first server. Elsewhere ours's line
    // is written when the two can't be merged, so the modules below keep a server to belong to.
    if (o.hasDirectory || t.hasDirectory) {
        std::string line;
        const bool merged = MergeWhole(b.directory, o.directory, t.directory, line);
        out.Line(line);
        if (!merged) {
            MergeChunk chunk{true, {}, {"SERVER " + o.directory}, {}, {"SERVER " + t.directory}};
            if (!b.directory.empty()) chunk.base.push_back("SERVER " + b.directory);
            out.Hunk(chunk, name + ": directory line changed on both sides");
        }
    }
    // Lead, directory line, modules and tail go out in the order UnitsFrom reads them, so the
    // result splits into the same parts.
    MergeModules(out, b, o, t);
    out.Merged(MergeLines(b.tail, o.tail, t.tail), "the last lines of " + name);
}

// Changed on one side, deleted on the other: the changed side's server, a
// hunk after its directory line saying which side deleted it.
void WriteKeptServer(Output& out, const WorldUnits::Server& kept, bool oursKept) {
    out.server = kept.key;
    out.AllLines(kept.lead);
    out.Line(kept.directory);
    // Only the directory line is quoted in the hunk. The modules follow as ordinary text, unlike a
    // kept module, whose whole body goes inside its hunk.
    const Lines quoted{"SERVER " + kept.directory};
    MergeChunk chunk{true, {}, oursKept ? quoted : Lines{}, {}, oursKept ? Lines{} : quoted};
    out.Hunk(chunk, ServerName(kept) + ": changed on one side, deleted on the other", oursKept ? "" : "DELETED",
             oursKept ? "DELETED" : "");
    for (const WorldUnits::Module& m : kept.modules) WriteModule(out, m);
    out.AllLines(kept.tail);
}

// The result begins with the mark itself, so appending it to the written lines restores the mark
// as well.
std::string MarkedTail(const std::string& bytes) {
    const size_t mark = bytes.find(static_cast<char>(kEndOfData));
    return mark == std::string::npos ? std::string() : bytes.substr(mark);
}

}  // namespace

WorldUnits WorldUnitsOf(const std::string& bytes) {
    WorldReader world(std::make_unique<BytesFile>(bytes));
    WorldUnits units = UnitsFrom(world);
    // Asked after the walk, as the reader can only have met the mark by then.
    if (world.MarkSeen()) units.afterMark = MarkedTail(bytes);
    return units;
}

WorldUnits ReadWorldUnits(FileServices& files, const std::string& path) {
    WorldReader world(files, path);
    WorldUnits units = UnitsFrom(world);
    const bool marked = world.MarkSeen();
    world.Close();
    if (marked) {
        // Only a world with a byte 26 is read once more, for what lies behind it.
        std::unique_ptr<RawFile> in = files.Open(path, OpenMode::Read);
        std::string bytes;
        std::vector<uint8_t> buffer(TextReader::kBlockSize);
        bool found = false;
        for (size_t n; (n = in->Read(buffer.data(), buffer.size())) > 0;) {
            const uint8_t* from = buffer.data();
            if (!found) {
                // The search is limited to the n bytes just read, because the buffer may still
                // hold older bytes behind them.
                const void* at = std::memchr(buffer.data(), kEndOfData, n);
                if (!at) continue;
                found = true;
                from = static_cast<const uint8_t*>(at);
            }
            // Blocks before the mark are skipped. If a block of 100 bytes has the mark at 40, the
            // 60 bytes from there on are taken, and later blocks are taken whole.
            bytes.append(reinterpret_cast<const char*>(from), static_cast<size_t>(buffer.data() + n - from));
        }
        in->Close();
        units.afterMark = std::move(bytes);
    }
    return units;
}

std::string WorldBytes(const WorldUnits& world) {
    // Needed only to construct the Output: no clashes are entered here, so WriteModule makes no
    // hunk and the names don't appear.
    const MarkerNames names;
    Output out(names);
    // The lines come out upper-cased and ended with CR LF, so the result needn't equal the bytes
    // the units were read from.
    for (const WorldUnits::Server& s : world.servers) WriteServer(out, s);
    out.Bytes() += world.afterMark;
    return std::move(out.Bytes());
}

WorldMerge MergeWorlds(const WorldUnits& base, const WorldUnits& ours, const WorldUnits& theirs,
                       const MarkerNames& names) {
    WorldMerge result;
    std::string afterMark;
    // These bytes aren't divided into lines, so only one side may have changed them. If both did
    // so differently, the merge stops with the flag set and no text at all.
    if (!MergeWhole(base.afterMark, ours.afterMark, theirs.afterMark, afterMark)) {
        result.markedTailClash = true;
        return result;
    }
    // One side as the base had it: the other side whole, its order too.
    if (ours == base || theirs == base || ours == theirs) {
        // If only theirs changed, going through MergeOrder would keep ours's order and lose any
        // units theirs moved. When ours and theirs are equal but differ from the base, ours is
        // taken.
        result.bytes = WorldBytes(ours == base ? theirs : ours);
        return result;
    }
    Output out(names);
    // Labels new to the world on both sides, in different servers: links
    // to the label would lead by the server they start from, so the two
    // authors' modules are not both what their links meant.
    std::unordered_set<std::string> known;
    // Collected over all servers, so a base module moved to another server isn't taken for a new
    // label.
    for (const WorldUnits::Server& s : base.servers)
        for (const WorldUnits::Module& m : s.modules) known.insert(m.header.substr(0, 4));
    using Added = std::unordered_map<std::string, std::pair<std::string, const WorldUnits::Module*>>;
    // Keeps the first new module for each label, with the key of its server. The pointers lead
    // into the units passed in.
    auto addedIn = [&](const WorldUnits& w) {
        Added added;
        for (const WorldUnits::Server& s : w.servers)
            for (const WorldUnits::Module& m : s.modules)
                if (!known.count(m.header.substr(0, 4))) added.emplace(m.header.substr(0, 4), std::pair(s.key, &m));
        return added;
    };
    const Added oursAdded = addedIn(ours), theirsAdded = addedIn(theirs);
    for (const auto& [label, t] : theirsAdded) {
        auto o = oursAdded.find(label);
        // Under the same server key the two modules meet in MergeModules, which compares them
        // directly.
        if (o == oursAdded.end() || o->second.first == t.first) continue;
        const WorldUnits::Module &om = *o->second.second, &tm = *t.second;
        // With equal header and body it makes no difference which of the two a link reaches; the
        // lines before them and their end markers aren't compared.
        if (om.header == tm.header && om.body == tm.body) continue;
        // All clashes must be entered before the loop below, since WriteModule looks them up while
        // it writes.
        out.clashes[label] = {o->second.first, t.first, t.second};
    }
    // The same decisions as in MergeModules, one level up: an untouched side gives way to the
    // other, and a deletion stands only against an unchanged server.
    for (const Pick& p : MergeOrder(base.servers, ours.servers, theirs.servers)) {
        const WorldUnits::Server* b = p.base >= 0 ? &base.servers[static_cast<size_t>(p.base)] : nullptr;
        const WorldUnits::Server* o = p.ours >= 0 ? &ours.servers[static_cast<size_t>(p.ours)] : nullptr;
        const WorldUnits::Server* t = p.theirs >= 0 ? &theirs.servers[static_cast<size_t>(p.theirs)] : nullptr;
        if (o && t) {
            if (*o == *t || (b && *t == *b)) WriteServer(out, *o);
            else if (b && *o == *b) WriteServer(out, *t);
            else MergeServer(out, b ? *b : kNoServer, *o, *t);
        } else if (o || t) {
            const WorldUnits::Server& kept = o ? *o : *t;
            if (!b) WriteServer(out, kept);
            else if (!(kept == *b)) WriteKeptServer(out, kept, o != nullptr);
        }
    }
    // Goes last, because the reader treats what follows the mark as lying outside the world's
    // lines.
    out.Bytes() += afterMark;
    result.bytes = std::move(out.Bytes());
    result.conflicts = std::move(out.Conflicts());
    return result;
}

// ---- company.dat ----

namespace {

// The field must be called `key`, as MergeOrder reads it by that name and thereby works on these
// entries as it does on servers and modules.
struct CompanyEntry {
    std::string key;
    std::string line;
};

std::vector<CompanyEntry> CompanyEntries(const std::string& bytes) {
    std::vector<CompanyEntry> entries;
    std::unordered_map<std::string, int> uses;
    TextReader lines(std::make_unique<BytesFile>(bytes));
    // The first line is the stamp.
    for (bool first = true; !lines.AtEnd(); first = false) {
        const std::string_view line = lines.ReadLineView();
        // Read and dropped, so that differing stamps never take part in the merge; the caller
        // supplies the new first line.
        if (first) continue;
        std::string text = Upper(TrimmedView(line));
        const size_t space = text.find(' ');
        // Without a space, find gives npos and the whole line becomes the address.
        const std::string address = text.substr(0, space);
        const int use = ++uses[address];
        entries.push_back({use == 1 ? address : address + "/" + std::to_string(use), std::move(text)});
    }
    return entries;
}

}  // namespace

std::string MergeCompanyLists(const std::string& base, const std::string& ours, const std::string& theirs,
                              const std::string& headLine) {
    const auto b = CompanyEntries(base), o = CompanyEntries(ours), t = CompanyEntries(theirs);
    std::string out = headLine + "\r\n";
    for (const Pick& p : MergeOrder(b, o, t)) {
        const std::string* bl = p.base >= 0 ? &b[static_cast<size_t>(p.base)].line : nullptr;
        const std::string* ol = p.ours >= 0 ? &o[static_cast<size_t>(p.ours)].line : nullptr;
        const std::string* tl = p.theirs >= 0 ? &t[static_cast<size_t>(p.theirs)].line : nullptr;
        std::string line;
        // The result isn't tested: if both sides changed an entry differently, ours's line is used
        // and nothing is reported. An entry new on both sides is merged against an empty base
        // line.
        if (ol && tl) MergeWhole(bl ? *bl : std::string(), *ol, *tl, line);
        else if (ol || tl) {
            const std::string& kept = ol ? *ol : *tl;
            // Only an entry left as the base had it is dropped. One that was changed here and
            // deleted on the other side stays.
            if (bl && kept == *bl) continue;  // deleted on the other side
            line = kept;
        } else {
            continue;
        }
        out += line + "\r\n";
    }
    return out;
}

// ---- the review view ----

namespace {

void DiffLines(std::string& out, const Lines& before, const Lines& after, const std::string& indent) {
    const std::vector<int64_t> match = MatchLines(before, after);
    int64_t j = 0;
    // Runs one step past the last line, so that lines added at the end are written too. With
    // before A B C and after A X C the matches are 0, -1 and 2: A is passed over, "- B" is
    // written, then "+ X" on reaching C. This needs matches that rise with i.
    for (size_t i = 0; i <= before.size(); ++i) {
        const int64_t to = i < before.size() ? match[i] : static_cast<int64_t>(after.size());
        if (i < before.size() && to < 0) {
            out += indent + "- " + before[i] + "\n";
            continue;
        }
        for (; j < to; ++j) out += indent + "+ " + after[static_cast<size_t>(j)] + "\n";
        j = to + 1;
    }
}

// Shows the header and body only; the lines before the module and its end marker are left out.
void ListModule(std::string& out, char sign, const WorldUnits::Module& m) {
    out += std::string("  ") + sign + " module " + m.header + "\n";
    for (const std::string& l : m.body) out += std::string("      ") + sign + " " + l + "\n";
}

}  // namespace

std::string DiffWorlds(const WorldUnits& before, const WorldUnits& after) {
    std::string out;
    // `before` is passed as base and as ours, so a pick's `ours` is its position in `before`.
    // Removed servers keep their old place, and new ones stand after the server they follow in
    // `after`.
    for (const Pick& p : MergeOrder(before.servers, before.servers, after.servers)) {
        const WorldUnits::Server* b = p.ours >= 0 ? &before.servers[static_cast<size_t>(p.ours)] : nullptr;
        const WorldUnits::Server* a = p.theirs >= 0 ? &after.servers[static_cast<size_t>(p.theirs)] : nullptr;
        if (b && a && *b == *a) continue;
        // At least one of the two is set, since each key in the order comes from `before` or
        // `after`.
        const WorldUnits::Server& s = a ? *a : *b;
        const std::string title = s.hasDirectory ? s.directory : "(before the first server)";
        if (!a) {
            out += "- server " + title + "\n";
            for (const WorldUnits::Module& m : b->modules) ListModule(out, '-', m);
            continue;
        }
        if (!b) {
            out += "+ server " + title + "\n";
            for (const WorldUnits::Module& m : a->modules) ListModule(out, '+', m);
            continue;
        }
        // The title above comes from `after`, so the old directory line is used here; a change to
        // it is shown just below.
        out += "~ server " + (b->hasDirectory ? b->directory : title) + "\n";
        if (b->directory != a->directory) out += "  ~ directory line\n      - " + b->directory + "\n      + " + a->directory + "\n";
        if (b->lead != a->lead) {
            out += "  ~ lines before the server\n";
            DiffLines(out, b->lead, a->lead, "      ");
        }
        for (const Pick& q : MergeOrder(b->modules, b->modules, a->modules)) {
            const WorldUnits::Module* bm = q.ours >= 0 ? &b->modules[static_cast<size_t>(q.ours)] : nullptr;
            const WorldUnits::Module* am = q.theirs >= 0 ? &a->modules[static_cast<size_t>(q.theirs)] : nullptr;
            if (bm && am && *bm == *am) continue;
            if (!am || !bm) {
                // Only one of the two is set here: `am` alone means the module was added, `bm`
                // alone that it was removed.
                ListModule(out, am ? '+' : '-', am ? *am : *bm);
                continue;
            }
            // Cuts the key back to the label, so a repeated module's "/2" isn't shown.
            out += "  ~ module " + bm->key.substr(0, 4) + "\n";
            if (bm->header != am->header) out += "    ~ header\n      - " + bm->header + "\n      + " + am->header + "\n";
            if (bm->lead != am->lead) {
                out += "    ~ lines before the module\n";
                DiffLines(out, bm->lead, am->lead, "      ");
            }
            if (bm->body != am->body) {
                out += "    ~ lines\n";
                DiffLines(out, bm->body, am->body, "      ");
            }
            // Compares presence as well as text, and a side without a marker is shown as "(none)".
            if (bm->hasEnd != am->hasEnd || bm->end != am->end)
                out += "    ~ end marker\n      - " + (bm->hasEnd ? bm->end : "(none)") + "\n      + " +
                       (am->hasEnd ? am->end : "(none)") + "\n";
        }
        if (b->tail != a->tail) {
            out += "  ~ lines after the modules\n";
            DiffLines(out, b->tail, a->tail, "      ");
        }
    }
    // Reports only that these bytes differ, since they were never split into lines that could be
    // listed.
    if (before.afterMark != after.afterMark) out += "~ bytes after the end-of-data mark (byte 26)\n";
    return out;
}

}  // namespace bw
