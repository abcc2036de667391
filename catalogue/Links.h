// Which fields of a module line name another module. The template
// catalogue (catalogue/Templates.h) is the one home of the rule: a template
// field whose placeholder is "goto", "GOTO" or "LABEL" is a link, and a line
// is a link line when it has that template's command tag and every other
// fixed part of it ("(LINK)" of a SEL line, the kind number of a SECURE
// line). The line is cut at the template's own ":" or "," separators, and
// each piece is compared and taken with its blanks trimmed, letter case
// ignored. Nothing here changes a line unless asked to (RepointLinks): the
// editor writes every line as typed.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

// One link field of a line.
struct LineLink {
    int slot = 0;         // the template slot that makes the line a link line
    std::string tag;      // that template's command tag, as it is written there: "(GO)"
    bool present = false; // false: the line stops before the field
    std::string target;   // the field's text, trimmed, as written (empty when missing)
    size_t begin = 0;     // where the trimmed field lies in the line
    size_t end = 0;
};

// The links of a line: none when it is not a link line.
std::vector<LineLink> LinksOf(std::string_view line);

// One link field as it lies in the line, nothing copied: what a pass over
// every command line of a large world asks, where LinksOf's strings would
// cost more than the rest of the look at the line.
struct LinkField {
    int slot = 0;
    std::string_view tag;  // the template's command tag, as it is written there
    bool present = false;
    size_t begin = 0;      // the trimmed field: [begin, end) of the line
    size_t end = 0;
    std::string_view TargetIn(std::string_view line) const { return line.substr(begin, end - begin); }
};
// No template has more link fields than this.
inline constexpr size_t kMaxLinkFields = 16;
using LinkFields = std::array<LinkField, kMaxLinkFields>;
// The links LinksOf finds, in its order, into `out`; how many.
size_t LinkFieldsOf(std::string_view line, LinkFields& out);

// A template slot's link fields, counted from 1 after the command tag
// ("(GO):goto" has field 1): what the rule reads from the catalogue.
std::vector<int> LinkFieldsOfSlot(int slot);

// A template slot's placeholders: the pieces between its ":" and ","
// separators, counted from 1 after the command tag, that the author
// replaces with a value of their own (every piece but the tag, a bracketed
// word such as "(LINK)" and a number such as a SECURE line's kind).
std::vector<int> PlaceholdersOfSlot(int slot);

// What a link target is compared by: labels are case-blind.
std::string LinkKey(std::string_view target);

// Whether a link field can name `label` and stay one field: a label that
// holds ":" or "," would cut the line into other fields than the template's.
bool LabelFitsLinkField(std::string_view label);

// The line with every link field that names `from` (case-blind) replaced by
// `to`, every other byte as it was; `count` (when given) grows by how many.
std::string RepointLinks(std::string_view line, std::string_view from, const std::string& to, int* count = nullptr);

}  // namespace bw
