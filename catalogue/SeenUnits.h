// What the editor last read of each part of the game text file that one of
// its writes replaces: an open module's header and body, each module of
// the module list shown, a server's whole block, and the headers of a block
// (where a new module goes among them).
//
// Another program may change the file while the editor runs (a text editor
// beside it, a second copy of the editor, a version-control pull). A write
// puts what the author has in memory in place of one such part, so before
// it does, the part as the file holds it now must be the part the editor
// read; otherwise the author has not seen what the write would destroy:
// nothing is written, the bar says so, and the part as found becomes the
// part seen, so the same write tried again writes over it (and Ctrl+Z on
// the list then brings the replaced version back). A change anywhere else
// in the file never stops a write: the rewrite carries it over.
//
// A part is known by its bytes: their number and a checksum of the lines
// as read and of each line's end, never by a time or a size alone.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Replace.h"
#include "core/Editor.h"
#include "platform/Fatal.h"

namespace bw {

// One part's bytes, as the file held them when it was read.
struct UnitPrint {
    bool known = false;
    int64_t bytes = 0;
    uint64_t hash = 0;
    bool operator==(const UnitPrint&) const = default;
};

// Takes a part's lines in file order.
class UnitPrinter {
public:
    // A line as the reader gave it (leading spaces kept), where it starts
    // and where the next line starts (its line end lies between).
    void Read(std::string_view line, int64_t start, int64_t next);
    // A line as the copy-back writes it: trimmed, upper-cased, CR LF.
    void Written(std::string_view line);
    UnitPrint Value() const;

private:
    ContentHash hash_;
    int64_t bytes_ = 0;
};

// The parts seen, by key.
struct SeenWorld {
    std::map<std::string, UnitPrint> modules;  // ModuleKey: header and body
    std::map<std::string, UnitPrint> blocks;   // BlockKey: directory line to close line
    std::map<std::string, UnitPrint> headers;  // BlockKey: the block's module headers
    std::map<std::string, UnitPrint> rows;     // RowKey: the module of a list row, as DEL takes it
};

SeenWorld& Seen(Editor& ed);

// A server is known by the first 16 characters of its line, a module by
// its server and label; case does not count (the next rewrite upper-cases).
std::string BlockKey(const std::string& server);
std::string ModuleKey(const std::string& server, const std::string& label);
// The block's `ordinal`-th module (1 for the first), as the list counts them.
std::string RowKey(const std::string& server, int ordinal);

// "GR03 changed on disk: SAVE again to write over it", `name` cut so that
// the whole fits the bar.
std::string ChangedOnDiskText(const std::string& name, const std::string& action);

// The part found on disk against the part seen under `key` in `table`.
// Nothing seen: nothing to hold against it. A difference throws
// UnseenChange with `message`, the found part noted as seen first.
void CheckSeen(std::map<std::string, UnitPrint>& table, const std::string& key, const UnitPrint& found,
               const std::string& message);

}  // namespace bw
