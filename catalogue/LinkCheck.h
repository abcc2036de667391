// The world's links, checked: every link field of every module body (the
// rule of catalogue/Links.h) must name a module header somewhere in the
// world. Two passes over the file, each holding one line at a time: the
// first gathers the labels, the second reports the links that name none.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/WorldCheck.h"
#include "platform/Files.h"

namespace bw {

// First pass: every module header's label, case-blind.
class WorldLabels {
public:
    // The most labels taken: a world has hundreds; a file of millions of
    // headers is checked in bounded memory, its links not followed.
    static constexpr size_t kMaxLabels = 16384;
    bool Full() const { return labels_.size() >= kMaxLabels; }
    // Each line of the file in order, trimmed as the editor reads it.
    void Take(std::string_view trimmed);
    void Add(const std::string& label);
    bool Has(std::string_view label) const;
    // The first label of the world (in file order) that differs from
    // `label` by one character changed, added or left out.
    std::optional<std::string> Near(std::string_view label) const;
    size_t Count() const { return labels_.size(); }

private:
    std::unordered_map<std::string, size_t> labels_;    // upper-cased label -> file order
    std::unordered_map<std::string, size_t> patterns_;  // label with one character blanked
    std::vector<std::string> inOrder_;                  // the labels in file order
};

// Second pass: the lines of module bodies, with their line numbers.
class LinkReport {
public:
    explicit LinkReport(const WorldLabels& labels) : labels_(labels) {}
    void Line(int number, std::string_view trimmed, std::vector<WorldFinding>& out);

private:
    const WorldLabels& labels_;
    bool inBody_ = false;
};

// The finding for one broken link on its line (empty when it is whole).
std::optional<std::string> BrokenLinkMessage(const struct LineLink& link, const WorldLabels& labels);

// Both passes over the file at `path` (read only).
std::vector<WorldFinding> CheckLinks(FileServices& files, const std::string& path);

// The link findings of the file, merged into `findings` in line order (a
// line's own structural findings first).
void AddLinkFindings(FileServices& files, const std::string& path, std::vector<WorldFinding>& findings);

}  // namespace bw
