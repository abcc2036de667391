// The world merge on any three inputs (the bytes cut at each 0xFE into
// base, ours and theirs): one side as the base had it gives the other
// whole; a merge without conflicts holds no line that neither side has;
// every merge reads back as the lines it wrote; a world compared with
// itself lists no change.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FuzzEditor.h"
#include "catalogue/WorldMerge.h"

namespace {

std::set<std::string> LinesOf(const std::string& bytes) {
    std::set<std::string> lines;
    for (size_t from = 0, end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.insert(bytes.substr(from, end - from));
    return lines;
}

// The written world up to its byte 26, if any.
std::string Data(const std::string& bytes) { return bytes.substr(0, bytes.find('\x1a')); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts(1);
    for (char c : input) {
        if (c == '\xfe' && parts.size() < 3) parts.emplace_back();
        else parts.back() += c;
    }
    parts.resize(3);
    const bw::WorldUnits base = bw::WorldUnitsOf(parts[0]), ours = bw::WorldUnitsOf(parts[1]),
                         theirs = bw::WorldUnitsOf(parts[2]);
    const std::string o = bw::WorldBytes(ours), t = bw::WorldBytes(theirs);

    struct Same {
        const bw::WorldUnits *b, *x, *y;
        const std::string* want;
    } same[] = {{&base, &ours, &ours, &o}, {&base, &base, &theirs, &t}, {&base, &ours, &base, &o}};
    for (const Same& s : same) {
        const bw::WorldMerge m = bw::MergeWorlds(*s.b, *s.x, *s.y);
        if (m.bytes != *s.want || !m.conflicts.empty()) bw::fuzz::Finding("one side unchanged did not give the other whole");
    }

    const bw::WorldMerge m = bw::MergeWorlds(base, ours, theirs);
    if (m.markedTailClash) return 0;
    if (bw::WorldBytes(bw::WorldUnitsOf(m.bytes)) != m.bytes) bw::fuzz::Finding("the merge reads back otherwise");
    if (m.conflicts.empty()) {
        const std::set<std::string> sides = [&] {
            std::set<std::string> all = LinesOf(Data(o));
            for (const std::string& line : LinesOf(Data(t))) all.insert(line);
            return all;
        }();
        for (const std::string& line : LinesOf(Data(m.bytes)))
            if (!sides.count(line)) bw::fuzz::Finding("a clean merge holds a line of neither side: " + line);
    }
    if (!bw::DiffWorlds(ours, ours).empty()) bw::fuzz::Finding("a world differs from itself");
    return 0;
}
