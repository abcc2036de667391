/*
 * Works out the world text that takes back one write while keeping what another program changed
 * since. The units of a version are hashed into a map; backup against `left` shows what the write
 * touched, `now` against `left` what the other program touched. PlanUndoOverChange edits a copy of
 * `now` in two passes, first over the backup's units, then over units of `now` the backup lacks,
 * and settles the bytes behind the mark last. Clashes found on the way stop the plan unless
 * `writeOver` is set.
 */
#include "catalogue/UndoOverChange.h"

#include <algorithm>
#include <set>
#include <vector>

#include "catalogue/Replace.h"
#include "core/Limits.h"
#include "core/Text.h"

namespace bw {
namespace {

// Each piece goes in with its length first, so that no two different
// units read alike.
class Printer {
public:
    void Add(const std::string& s) {
        const uint64_t n = s.size();
        hash_.Add(reinterpret_cast<const uint8_t*>(&n), sizeof n);
        if (!s.empty()) hash_.Add(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    }
    void Add(const Lines& lines) {
        // The count goes in before the lines, so a line that moves from one list to the next
        // changes the print: lead {"a"} with an empty tail differs from an empty lead with tail
        // {"a"}.
        Add(std::to_string(lines.size()));
        for (const std::string& l : lines) Add(l);
    }
    uint64_t Value() const { return hash_.Value(); }

private:
    ContentHash hash_;
};

// The keys of units: a server's own lines, a module, the bytes behind a
// byte 26.
std::string ServerUnit(const std::string& server) { return "S " + server; }
std::string ModuleUnit(const std::string& server, const std::string& module) { return "M " + server + "\n" + module; }
const char* const kMarkUnit = "X";

uint64_t PrintOfServer(const WorldUnits::Server& s) {
    Printer p;
    p.Add(s.lead);
    // "D" or "-" in front keeps an empty directory line ("D") apart from none at all ("-").
    p.Add(s.hasDirectory ? "D" + s.directory : std::string("-"));
    p.Add(s.tail);
    return p.Value();
}

uint64_t PrintOfModule(const WorldUnits::Module& m) {
    Printer p;
    p.Add(m.lead);
    p.Add(m.header);
    p.Add(m.body);
    p.Add(m.hasEnd ? "E" + m.end : std::string("-"));
    return p.Value();
}

// Which version holds a unit, and how.
std::optional<uint64_t> PrintIn(const WorldPrints& prints, const std::string& key) {
    // A missing unit gives nullopt, which compares like a value: missing from both versions is
    // equal, so untouched; missing from one is a difference.
    auto found = prints.units().find(key);
    if (found == prints.units().end()) return std::nullopt;
    return found->second;
}

template <typename Unit>
Unit* Find(std::vector<Unit>& units, const std::string& key) {
    for (Unit& u : units)
        if (u.key == key) return &u;
    return nullptr;
}

template <typename Unit>
const Unit* Find(const std::vector<Unit>& units, const std::string& key) {
    for (const Unit& u : units)
        if (u.key == key) return &u;
    return nullptr;
}

// `unit` goes into `into` after the nearest unit before it in `from` that
// `into` holds, or first.
template <typename Unit>
Unit& PutBack(std::vector<Unit>& into, const std::vector<Unit>& from, const Unit& unit) {
    // A later match overwrites an earlier one, so the nearest predecessor wins. With `from` P Q R
    // S, unit S and `into` P R, `at` goes 0, 1, 2 and S lands behind R.
    size_t at = 0;
    for (size_t i = 0; i < from.size() && from[i].key != unit.key; ++i)
        for (size_t j = 0; j < into.size(); ++j)
            if (into[j].key == from[i].key) at = j + 1;
    // The insert may move the elements, so pointers got from Find on `into` before this call must
    // not be used after it.
    return *into.insert(into.begin() + static_cast<std::ptrdiff_t>(at), unit);
}

// The name is what follows the directory line's first space, without leading spaces; a line
// without a space gives the key instead.
std::string ServerName(const WorldUnits::Server* s) {
    if (!s || !s->hasDirectory) return "gametext.dat";
    const size_t space = s->directory.find(' ');
    if (space == std::string::npos) return s->key;
    return TrimLeft(s->directory.substr(space + 1));
}

std::string ModuleName(const WorldUnits::Module* m) { return m ? m->header.substr(0, 4) : std::string(); }

}  // namespace

namespace {

WorldPrints::Units UnitsOf(const WorldUnits& world) {
    WorldPrints::Units units;
    for (const WorldUnits::Server& s : world.servers) {
        units.emplace(ServerUnit(s.key), PrintOfServer(s));
        for (const WorldUnits::Module& m : s.modules) units.emplace(ModuleUnit(s.key, m.key), PrintOfModule(m));
    }
    // Without bytes behind the mark there is no entry, so two versions that both lack them compare
    // equal.
    if (!world.afterMark.empty()) {
        Printer p;
        p.Add(world.afterMark);
        units.emplace(kMarkUnit, p.Value());
    }
    return units;
}

}  // namespace

WorldPrints PrintsOf(const WorldUnits& world) { return WorldPrints(UnitsOf(world)); }

// The first call parses the bytes, keeps the prints and lets the bytes go; later calls return the
// same map. It changes mutable members under const, so two threads must not make the first call at
// once.
const WorldPrints::Units& WorldPrints::units() const {
    if (!units_) {
        units_ = UnitsOf(WorldUnitsOf(bytes_));
        bytes_ = std::string();
    }
    return *units_;
}

std::shared_ptr<const WorldPrints> PrintsOfBytes(std::string&& bytes) {
    return std::make_shared<const WorldPrints>(std::move(bytes));
}

UndoOverChange PlanUndoOverChange(const WorldUnits& backup, const WorldUnits& now, const WorldPrints& left,
                                  bool writeOver) {
    UndoOverChange plan;
    const WorldPrints b = PrintsOf(backup);
    // Shared from the start because the same prints leave with the plan as `leaving`.
    auto c = std::make_shared<WorldPrints>(PrintsOf(now));
    auto wrote = [&](const std::string& key) { return PrintIn(b, key) != PrintIn(left, key); };
    auto theyChanged = [&](const std::string& key) { return PrintIn(*c, key) != PrintIn(left, key); };
    std::set<std::string> clashes;
    // The first name found heads the message; the set counts distinct names, so clashes on AB12,
    // CD34 and AB12 again read "AB12 and 1 more".
    auto clash = [&](const std::string& name) {
        const std::string named = name.empty() ? std::string("gametext.dat") : name;
        if (plan.clash.empty()) plan.clash = named;
        clashes.insert(named);
    };

    // Every unit the write touched, in B's order, then those it made.
    WorldUnits u = now;
    for (const WorldUnits::Server& bs : backup.servers) {
        const std::string sk = ServerUnit(bs.key);
        const WorldUnits::Server* cs = Find(now.servers, bs.key);
        if (wrote(sk)) {
            if (theyChanged(sk)) clash(ServerName(cs ? cs : &bs));
            // Just the server's own lines are taken back; its modules are judged one by one below.
            if (WorldUnits::Server* us = Find(u.servers, bs.key)) {
                us->lead = bs.lead;
                us->hasDirectory = bs.hasDirectory;
                us->directory = bs.directory;
                us->tail = bs.tail;
            } else {
                WorldUnits::Server own = bs;
                // Copied without modules: one the write left alone but the other program removed
                // must not come back along with the server.
                own.modules.clear();
                PutBack(u.servers, backup.servers, own);
            }
        }
        for (const WorldUnits::Module& bm : bs.modules) {
            const std::string mk = ModuleUnit(bs.key, bm.key);
            if (!wrote(mk)) continue;
            if (theyChanged(mk)) clash(ModuleName(&bm));
            // Looked up anew for each module, since putting a server back may have moved the
            // others. A server put back here is found by the modules that follow.
            WorldUnits::Server* us = Find(u.servers, bs.key);
            if (!us) {
                // The other program took away the server the module goes
                // back into: the server comes back with it.
                clash(ModuleName(&bm));
                WorldUnits::Server own = bs;
                own.modules.clear();
                us = &PutBack(u.servers, backup.servers, own);
            }
            // A module still there is replaced where it stands, so an order the other program gave
            // the modules stays.
            if (WorldUnits::Module* um = Find(us->modules, bm.key)) *um = bm;
            else PutBack(us->modules, bs.modules, bm);
        }
    }
    // Units the write made (B has none of them) go.
    for (const WorldUnits::Server& cs : now.servers) {
        // A server the other program made is missing from both backup and `left`, so `wrote` is
        // false and it stays.
        const bool serverMade = !Find(backup.servers, cs.key) && wrote(ServerUnit(cs.key));
        if (serverMade) {
            // Everything in it goes too: a change of theirs inside it clashes.
            if (theyChanged(ServerUnit(cs.key))) clash(ServerName(&cs));
            for (const WorldUnits::Module& cm : cs.modules)
                if (theyChanged(ModuleUnit(cs.key, cm.key))) clash(ModuleName(&cm));
            std::erase_if(u.servers, [&](const WorldUnits::Server& s) { return s.key == cs.key; });
            continue;
        }
        const WorldUnits::Server* bs = Find(backup.servers, cs.key);
        for (const WorldUnits::Module& cm : cs.modules) {
            const std::string mk = ModuleUnit(cs.key, cm.key);
            // Modules the backup holds were settled in the first pass. One the write made and the
            // other program already removed turns up in neither pass: nothing is left to take
            // back.
            if ((bs && Find(bs->modules, cm.key)) || !wrote(mk)) continue;
            if (theyChanged(mk)) clash(ModuleName(&cm));
            if (WorldUnits::Server* us = Find(u.servers, cs.key))
                std::erase_if(us->modules, [&](const WorldUnits::Module& m) { return m.key == cm.key; });
        }
    }
    if (wrote(kMarkUnit)) {
        if (theyChanged(kMarkUnit)) clash("gametext.dat");
        u.afterMark = backup.afterMark;
    }
    // Every part the second key would write over is told, in one line.
    if (clashes.size() > 1) plan.clash += " and " + std::to_string(clashes.size() - 1) + " more";
    // A refusal carries the clash text alone: `bytes` is empty and both prints are null. Under
    // `writeOver` the clash text stays filled beside the finished version.
    if (!plan.clash.empty() && !writeOver) return plan;
    plan.bytes = WorldBytes(u);
    plan.coming = std::make_shared<const WorldPrints>(PrintsOf(u));
    // Moved last: `theyChanged` reads through `c`, which is null from here on.
    plan.leaving = std::move(c);
    return plan;
}

std::string UndoClashText(const std::string& name, const std::string& key) {
    const std::string rest = " again to write over it";
    std::string text = name + " changed on disk: " + key + rest;
    if (static_cast<int>(text.size()) <= kMessageChars) return text;
    // For GR03 and Ctrl+Z the full text takes 4 + 18 + 6 + 23 = 51 characters; the short form
    // needs 39 besides the name, which gets what remains of kMessageChars.
    const std::string shorter = " changed: " + key + rest;
    // Signed arithmetic lets the room fall below zero for a long key; the name is then left out.
    const int room = kMessageChars - static_cast<int>(shorter.size());
    return Left(name, room > 0 ? room : 0) + shorter;
}

}  // namespace bw
