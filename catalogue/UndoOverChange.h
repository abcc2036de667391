// Undo and redo of the last write when another program changed the game
// text file since: the other program's change is kept wherever it lies in
// a part the write left alone, and a change to a part the write replaced
// refuses once, so that nothing the author has not seen is written over.
//
// The world is taken as units, as the merge of two authors' versions reads
// it (catalogue/WorldMerge.h): each module (its lead, header, body and end),
// each server's own lines (its lead, directory line and tail), and what
// lies behind a byte 26. A write's record keeps a checksum of every unit of
// the version the write left (W). With the backup's version B and the file
// as it is now C:
// - the write touched the units whose checksum differs between B and W (or
//   that one of them lacks);
// - the other program touched those of C that differ from W;
// - a unit both touched is a clash.
// The version put in place is C with every unit the write touched taken
// back to B's (a unit the write took away goes back after the unit before
// it in B; one it made goes), and C goes aside as the backup, so that the
// opposite key is the same step the other way.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "catalogue/WorldMerge.h"
#include "platform/Files.h"

namespace bw {

// A checksum of each unit of one version of the world, by unit. Made from
// a version's bytes, they are taken only when first asked for: most writes
// are never undone over another program's change.
class WorldPrints {
public:
    using Units = std::unordered_map<std::string, uint64_t>;
    explicit WorldPrints(Units units) : units_(std::move(units)) {}
    explicit WorldPrints(std::string bytes) : bytes_(std::move(bytes)) {}
    const Units& units() const;

private:
    mutable std::string bytes_;
    mutable std::optional<Units> units_;
};

WorldPrints PrintsOf(const WorldUnits& world);

// The prints of a world's bytes, which it takes (a world larger than the
// bytes a replace keeps, kKeptWriteBytes, has none: its undo over another
// program's change refuses once and then writes over, as for a file
// without units).
std::shared_ptr<const WorldPrints> PrintsOfBytes(std::string&& bytes);

// The version to put in place of `now` (C), from `backup` (B) and the
// prints of the version the write left (W).
struct UndoOverChange {
    // A unit both sides touched, named for the bar (a module's label, a
    // server's name, "AB12 and 2 more" for several); empty when there is
    // none.
    std::string clash;
    std::string bytes;  // the version to put in place, as the editor writes a world
    std::shared_ptr<const WorldPrints> coming;  // its prints
    std::shared_ptr<const WorldPrints> leaving;  // C's prints
};

// `writeOver`: a clash takes B's unit over C's (the author was told).
UndoOverChange PlanUndoOverChange(const WorldUnits& backup, const WorldUnits& now, const WorldPrints& left,
                                  bool writeOver);

// "GR03 changed on disk: Ctrl+Z again to write over it" for `key`
// ("Ctrl+Z" or "Ctrl+Y"); a name too long for that loses " on disk"
// before it is cut.
std::string UndoClashText(const std::string& name, const std::string& key);

}  // namespace bw
