#include "catalogue/Links.h"

#include <array>

#include "catalogue/Templates.h"
#include "core/Text.h"

namespace bw {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSeparator(char c) { return c == ':' || c == ','; }

// [begin, end) of s without the blanks at either end.
void Trim(std::string_view s, size_t& begin, size_t& end) {
    while (begin < end && IsBlank(s[begin])) ++begin;
    while (end > begin && IsBlank(s[end - 1])) --end;
}

bool SameCaseBlind(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperChar(a[i]) != UpperChar(b[i])) return false;
    return true;
}

// A template taken apart: its pieces between separators, which of them the
// line must repeat and which are links.
struct Shape {
    int slot = 0;
    std::vector<std::string> pieces;  // pieces[0] is the command tag
    std::vector<char> separators;     // separators[i] comes after pieces[i]
    std::vector<bool> fixed;
    std::vector<int> links;           // piece numbers of the link fields
};

bool IsLinkPlaceholder(const std::string& piece) { return piece == "goto" || piece == "GOTO" || piece == "LABEL"; }

// A piece the author does not replace: the tag, a bracketed word
// ("(LINK)") or a number (the kind of a SECURE line). Every other piece is
// a placeholder word for the author's own value.
bool IsFixedPiece(size_t index, const std::string& piece) {
    if (index == 0) return true;
    if (piece.size() >= 2 && piece.front() == '(' && piece.back() == ')') return true;
    if (piece.empty()) return false;
    for (char c : piece)
        if (c < '0' || c > '9') return false;
    return true;
}

Shape ShapeOf(int slot) {
    Shape shape;
    shape.slot = slot;
    std::string piece;
    for (const char* p = kTemplateTexts[static_cast<size_t>(slot)]; *p; ++p) {
        if (IsSeparator(*p)) {
            shape.pieces.push_back(piece);
            shape.separators.push_back(*p);
            piece.clear();
        } else {
            piece.push_back(*p);
        }
    }
    shape.pieces.push_back(piece);
    for (size_t i = 0; i < shape.pieces.size(); ++i) {
        shape.fixed.push_back(IsFixedPiece(i, shape.pieces[i]));
        if (IsLinkPlaceholder(shape.pieces[i])) shape.links.push_back(static_cast<int>(i));
    }
    return shape;
}

}  // namespace

std::vector<int> PlaceholdersOfSlot(int slot) {
    std::vector<int> placeholders;
    if (slot < 0 || static_cast<size_t>(slot) >= std::size(kTemplateTexts)) return placeholders;
    const Shape shape = ShapeOf(slot);
    for (size_t i = 1; i < shape.pieces.size(); ++i)
        if (!shape.fixed[i]) placeholders.push_back(static_cast<int>(i));
    return placeholders;
}

namespace {

// The templates of one command tag that some link template carries, all
// of them in slot order, so that one without links (a SECURE 6 line) keeps
// its lines from being taken for another's.
struct TagRule {
    std::string tag;  // upper-cased
    std::vector<Shape> shapes;
};

std::string UpperTag(const Shape& s) {
    std::string tag;
    for (char c : s.pieces[0]) tag.push_back(UpperChar(c));
    return tag;
}

// A dozen tags: looked through in turn, cheaper than hashing each line's.
const std::vector<TagRule>& TheRule() {
    static const std::vector<TagRule> rule = [] {
        std::vector<TagRule> r;
        std::vector<Shape> shapes;
        for (int slot = kFirstTemplate; slot <= kLastTemplate; ++slot) shapes.push_back(ShapeOf(slot));
        for (const Shape& s : shapes) {
            if (s.links.empty()) continue;
            const std::string tag = UpperTag(s);
            bool known = false;
            for (const TagRule& t : r) known = known || t.tag == tag;
            if (known) continue;
            TagRule made{tag, {}};
            for (const Shape& t : shapes)
                if (UpperTag(t) == tag) made.shapes.push_back(t);
            r.push_back(std::move(made));
        }
        return r;
    }();
    return rule;
}

struct Cut {
    size_t begin, end;  // trimmed
};
// No template has more pieces than this.
constexpr size_t kMaxPieces = 16;
struct Cuts {
    std::array<Cut, kMaxPieces> at;
    size_t count = 0;
};

// The line cut at the template's separators in their order; the last
// piece runs to the next separator like the one before it. Fewer pieces
// when the line stops early.
Cuts CutLine(std::string_view line, const Shape& shape) {
    Cuts cuts;
    size_t at = 0;
    for (size_t i = 0; i < shape.pieces.size() && i < kMaxPieces; ++i) {
        char sep = i < shape.separators.size() ? shape.separators[i] : (i > 0 ? shape.separators[i - 1] : ':');
        size_t next = line.find(sep, at);
        size_t end = next == std::string_view::npos ? line.size() : next;
        Cut cut{at, end};
        Trim(line, cut.begin, cut.end);
        cuts.at[cuts.count++] = cut;
        if (next == std::string_view::npos || i + 1 == shape.pieces.size()) break;
        at = next + 1;
    }
    return cuts;
}

}  // namespace

size_t LinkFieldsOf(std::string_view line, LinkFields& out) {
    size_t count = 0;
    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first >= line.size() || line[first] != '(') return count;
    // The tag runs to the first separator, whichever it is.
    size_t tagEnd = first;
    while (tagEnd < line.size() && !IsSeparator(line[tagEnd])) ++tagEnd;
    size_t tb = first, te = tagEnd;
    Trim(line, tb, te);
    const std::string_view tag = line.substr(tb, te - tb);
    const TagRule* found = nullptr;
    for (const TagRule& rule : TheRule())
        if (SameCaseBlind(tag, rule.tag)) found = &rule;
    if (!found) return count;
    for (const Shape& shape : found->shapes) {
        if (tagEnd < line.size() && !shape.separators.empty() && line[tagEnd] != shape.separators[0]) continue;
        const Cuts cuts = CutLine(line, shape);
        bool matches = true;
        for (size_t i = 1; i < shape.pieces.size() && matches; ++i) {
            if (!shape.fixed[i]) continue;
            matches = i < cuts.count &&
                      SameCaseBlind(line.substr(cuts.at[i].begin, cuts.at[i].end - cuts.at[i].begin), shape.pieces[i]);
        }
        if (!matches) continue;
        for (int field : shape.links) {
            if (count == out.size()) break;
            LinkField& link = out[count++];
            link.slot = shape.slot;
            link.tag = shape.pieces[0];
            if (static_cast<size_t>(field) < cuts.count) {
                const Cut& c = cuts.at[static_cast<size_t>(field)];
                link.present = true;
                link.begin = c.begin;
                link.end = c.end;
            } else {
                link.present = false;
                link.begin = link.end = line.size();
            }
        }
        // The first template that fits decides, links or none.
        break;
    }
    return count;
}

std::vector<LineLink> LinksOf(std::string_view line) {
    std::vector<LineLink> links;
    LinkFields fields;
    const size_t count = LinkFieldsOf(line, fields);
    for (size_t i = 0; i < count; ++i) {
        const LinkField& f = fields[i];
        LineLink link;
        link.slot = f.slot;
        link.tag = std::string(f.tag);
        link.present = f.present;
        link.target = std::string(f.TargetIn(line));
        link.begin = f.begin;
        link.end = f.end;
        links.push_back(std::move(link));
    }
    return links;
}

std::vector<int> LinkFieldsOfSlot(int slot) {
    if (slot < 0 || slot >= kTemplateSlots) return {};
    return ShapeOf(slot).links;
}

std::string LinkKey(std::string_view target) {
    std::string key;
    key.reserve(target.size());
    for (char c : target) key.push_back(UpperChar(c));
    return key;
}

bool LabelFitsLinkField(std::string_view label) {
    for (char c : label)
        if (IsSeparator(c)) return false;
    return true;
}

std::string RepointLinks(std::string_view line, std::string_view from, const std::string& to, int* count) {
    std::string out(line);
    std::vector<LineLink> links = LinksOf(line);
    // From the last field back, so the earlier fields' places still hold.
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        if (!it->present || !SameCaseBlind(it->target, from)) continue;
        out.replace(it->begin, it->end - it->begin, to);
        if (count) ++*count;
    }
    return out;
}

}  // namespace bw
