/*
 * Fingerprints parts of the game text and stops a write when a part differs from its stored print.
 * Lines go through a UnitPrinter in file order, and CheckSeen compares the resulting Value with
 * the entry held in the Editor's SeenWorld.
 */
#include "catalogue/SeenUnits.h"

#include "core/Limits.h"
#include "core/Text.h"

namespace bw {

void UnitPrinter::Read(std::string_view line, int64_t start, int64_t next) {
    if (!line.empty()) hash_.Add(reinterpret_cast<const uint8_t*>(line.data()), line.size());
    // The line end's length (with any NUL the reader dropped) tells a CR LF
    // from a bare LF, and keeps "AB" + "C" apart from "A" + "BC".
    const uint8_t end = static_cast<uint8_t>(next - start - static_cast<int64_t>(line.size()));
    const uint8_t mark[2] = {0, end};
    hash_.Add(mark, 2);
    bytes_ += next - start;
}

void UnitPrinter::Written(std::string_view line) {
    const std::string filed = UpperCase(TrimLeft(std::string(line)));
    const int64_t start = bytes_;
    // The 2 stands for CR LF, so this print equals that of Read on the same line once filed.
    Read(filed, start, start + static_cast<int64_t>(filed.size()) + 2);
}

UnitPrint UnitPrinter::Value() const { return {true, bytes_, hash_.Value()}; }

SeenWorld& Seen(Editor& ed) {
    if (!ed.SeenParts) ed.SeenParts = std::make_shared<SeenWorld>();
    return *ed.SeenParts;
}

std::string BlockKey(const std::string& server) { return UpperCase(Left(server, 16)); }

std::string ModuleKey(const std::string& server, const std::string& label) {
    // The newline keeps a short server key from running into the label.
    return BlockKey(server) + "\n" + UpperCase(label);
}

std::string RowKey(const std::string& server, int ordinal) { return BlockKey(server) + "\n" + std::to_string(ordinal); }

std::string ChangedOnDiskText(const std::string& name, const std::string& action) {
    const std::string rest = " changed on disk: " + action + " again to write over it";
    // With "SAVE" the fixed text takes 45 characters; the name gets what remains, possibly
    // nothing.
    const int room = kMessageChars - static_cast<int>(rest.size());
    return Left(name, room > 0 ? room : 0) + rest;
}

void CheckSeen(std::map<std::string, UnitPrint>& table, const std::string& key, const UnitPrint& found,
               const std::string& message) {
    auto seen = table.find(key);
    if (seen == table.end() || !seen->second.known || seen->second == found) return;
    // Must precede the throw, or every retry would fail; a further change on disk still throws
    // again.
    seen->second = found;
    throw UnseenChange(message);
}

}  // namespace bw
