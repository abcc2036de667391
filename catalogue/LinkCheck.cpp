#include "catalogue/LinkCheck.h"

#include "catalogue/LineKinds.h"
#include "catalogue/Links.h"
#include "catalogue/WorldReader.h"
#include "core/Text.h"

namespace bw {
namespace {

// Stands for the one character a near label may have otherwise; no label
// of a game text file holds it.
constexpr uint8_t kAnyChar = 1;

// Four characters, upper-cased, as one number; nothing for another length.
std::optional<uint32_t> Packed(std::string_view label) {
    if (label.size() != 4) return std::nullopt;
    uint32_t key = 0;
    for (char c : label) key = key << 8 | static_cast<uint8_t>(UpperChar(c));
    return key;
}

uint32_t Blanked(uint32_t key, int at) {
    // Place 0 is the highest byte, so blanking place 1 of 0x474F3031 shifts by 16 and gives
    // 0x47013031.
    const int shift = 8 * (3 - at);
    return (key & ~(0xFFu << shift)) | (uint32_t{kAnyChar} << shift);
}

std::string Unpacked(uint32_t key) {
    std::string s(4, ' ');
    for (int i = 3; i >= 0; --i, key >>= 8) s[static_cast<size_t>(i)] = static_cast<char>(key & 0xFF);
    return s;
}

// The high half of a 64-bit product depends on every bit of the key (the
// bits of a 32-bit product above the seventh left out its top byte, which
// is the first character of a label: labels alike but for it all met in
// one chain).
size_t Slot(uint32_t key, size_t mask) {
    return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

int64_t LabelTable::Find(uint32_t key) const {
    if (entries_.empty()) return -1;
    const size_t mask = entries_.size() - 1;
    for (size_t i = Slot(key, mask);; i = (i + 1) & mask) {
        if (entries_[i].key == key) return entries_[i].value;
        if (entries_[i].key == 0) return -1;
    }
}

void LabelTable::Insert(uint32_t key, uint32_t value) {
    if ((size_ + 1) * 2 > entries_.size()) Grow();
    const size_t mask = entries_.size() - 1;
    for (size_t i = Slot(key, mask);; i = (i + 1) & mask) {
        if (entries_[i].key == key) return;
        if (entries_[i].key == 0) {
            entries_[i] = {key, value};
            ++size_;
            return;
        }
    }
}

void LabelTable::Grow() {
    std::vector<Entry> old = std::move(entries_);
    entries_.assign(old.empty() ? 64 : old.size() * 2, Entry{});
    size_ = 0;
    for (const Entry& e : old)
        if (e.key != 0) Insert(e.key, e.value);
}

void WorldLabels::Take(std::string_view trimmed) {
    if (IsModuleHeader(trimmed)) Add(std::string(trimmed.substr(0, 4)));
}

void WorldLabels::Add(const std::string& label) {
    const std::optional<uint32_t> key = Packed(label);
    if (!key || labels_.Find(*key) >= 0) return;
    const auto order = static_cast<uint32_t>(inOrder_.size());
    labels_.Insert(*key, order);
    inOrder_.push_back(*key);
    for (int i = 0; i < 4; ++i) patterns_.Insert(Blanked(*key, i), order);
}

bool WorldLabels::Has(std::string_view label) const {
    const std::optional<uint32_t> key = Packed(label);
    return key && labels_.Find(*key) >= 0;
}

// The match with the lowest file order wins. "GO02" finds "GO01" with the last place blanked in
// both, "GO1" through a blank put in at the third place, "GO011" by leaving out a "1".
std::optional<std::string> WorldLabels::Near(std::string_view label) const {
    const std::string key = LinkKey(label);
    int64_t best = -1;
    auto consider = [&](const LabelTable& in, std::string_view probe) {
        const std::optional<uint32_t> packed = Packed(probe);
        if (!packed) return;
        const int64_t found = in.Find(*packed);
        if (found >= 0 && (best < 0 || found < best)) best = found;
    };
    const std::string any(1, static_cast<char>(kAnyChar));
    if (key.size() == 4) {
        // One character changed: the same pattern with that place blanked.
        for (int i = 0; i < 4; ++i) {
            const int64_t found = patterns_.Find(Blanked(*Packed(key), i));
            if (found >= 0 && (best < 0 || found < best)) best = found;
        }
    } else if (key.size() == 3) {
        // One character too few: a blank put in at each place.
        for (size_t i = 0; i <= 3; ++i) consider(patterns_, key.substr(0, i) + any + key.substr(i));
    } else if (key.size() == 5) {
        // One character too many: each left out in turn.
        for (size_t i = 0; i < 5; ++i) consider(labels_, key.substr(0, i) + key.substr(i + 1));
    }
    if (best < 0) return std::nullopt;
    return Unpacked(inOrder_[static_cast<size_t>(best)]);
}

namespace {

std::optional<std::string> BrokenMessage(std::string_view tag, bool present, std::string_view target,
                                         const WorldLabels& labels) {
    if (!present) return std::string(tag) + " names no module: the line ends before its link field";
    if (target.empty()) return std::string(tag) + " names no module: its link field is empty";
    if (labels.Has(target)) return std::nullopt;
    std::string message = std::string(tag) + " names " + std::string(target) + ", which no module has";
    if (auto near = labels.Near(target)) message += "; did you mean " + *near + "?";
    return message;
}

}  // namespace

std::optional<std::string> BrokenLinkMessage(const LineLink& link, const WorldLabels& labels) {
    return BrokenMessage(link.tag, link.present, link.target, labels);
}

std::optional<std::string> BrokenLinkMessage(const LinkField& link, std::string_view line, const WorldLabels& labels) {
    return BrokenMessage(link.tag, link.present, link.TargetIn(line), labels);
}

void LinkReport::Line(int number, std::string_view trimmed, std::vector<WorldFinding>& out) {
    if (IsModuleHeader(trimmed)) {
        inBody_ = true;
        return;
    }
    if (!inBody_) return;
    switch (ClassifyBodyLine(trimmed)) {
        case BodyLineKind::EndMarker:
        case BodyLineKind::Outside:
            inBody_ = false;
            return;
        case BodyLineKind::Script:
            break;
    }
    if (trimmed.empty() || trimmed[0] != '(') return;
    LinkFields links;
    const size_t count = LinkFieldsOf(trimmed, links);
    for (size_t i = 0; i < count; ++i)
        if (auto message = BrokenLinkMessage(links[i], trimmed, labels_)) out.push_back({number, *message});
}

std::vector<WorldFinding> CheckLinks(FileServices& files, const std::string& path) {
    WorldLabels labels;
    {
        // The headers alone: every other line is passed over.
        WorldReader world(files, path);
        world.Want(WorldReader::Body, {false, ""});
        world.Want(WorldReader::Outside, {false, ""});
        for (WorldLine line; world.Next(line);)
            if (line.kind == WorldLineKind::Header) labels.Take(line.text);
        world.Close();
    }
    std::vector<WorldFinding> out;
    // The body lines that can hold a link: those of a command, "(" first.
    WorldReader world(files, path);
    world.Want(WorldReader::Body, {false, "("});
    world.Want(WorldReader::Outside, {false, ""});
    for (WorldLine line; world.Next(line);) {
        if (line.kind != WorldLineKind::Body) continue;
        LinkFields links;
        const size_t count = LinkFieldsOf(line.text, links);
        for (size_t i = 0; i < count; ++i)
            if (auto message = BrokenLinkMessage(links[i], line.text, labels))
                out.push_back({static_cast<int>(line.number), *message});
    }
    world.Close();
    return out;
}

}  // namespace bw
