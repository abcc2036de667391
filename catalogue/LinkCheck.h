// The world's links, checked: every link field of every module body (the
// rule of catalogue/Links.h) must name a module header somewhere in the
// world. Two passes over the file, each holding one line at a time: the
// first gathers the labels, the second reports the links that name none.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/WorldCheck.h"
#include "platform/Files.h"

namespace bw {

// Four bytes to a number, each label once: an open-addressed table, small
// and quick enough to ask for every link of a large world.
class LabelTable {
public:
    // The number stored for `key`, or -1.
    int64_t Find(uint32_t key) const;
    // Stores `value` for `key` unless the key is there already.
    void Insert(uint32_t key, uint32_t value);
    size_t Size() const { return size_; }

private:
    void Grow();
    // Key and value side by side: a lookup that hits reads one cache line.
    struct Entry {
        uint32_t key = 0;  // 0: empty (no label holds a NUL)
        uint32_t value = 0;
    };
    std::vector<Entry> entries_;
    size_t size_ = 0;
};

// First pass: every module header's label, case-blind.
class WorldLabels {
public:
    // The most labels taken: a world has hundreds; a file of more headers
    // is checked in bounded memory (a few megabytes at most here), its links
    // not followed. The same bound as the editor's own index of labels.
    static constexpr size_t kMaxLabels = 65536;
    bool Full() const { return inOrder_.size() >= kMaxLabels; }
    // Each line of the file in order, trimmed as the editor reads it.
    void Take(std::string_view trimmed);
    void Add(const std::string& label);
    bool Has(std::string_view label) const;
    // The first label of the world (in file order) that differs from
    // `label` by one character changed, added or left out.
    std::optional<std::string> Near(std::string_view label) const;
    size_t Count() const { return inOrder_.size(); }

private:
    LabelTable labels_;              // upper-cased label -> file order
    LabelTable patterns_;            // label with one character blanked -> first file order
    std::vector<uint32_t> inOrder_;  // the labels in file order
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
// The same for a link field of `line`: nothing is built for a whole link.
std::optional<std::string> BrokenLinkMessage(const struct LinkField& link, std::string_view line,
                                             const WorldLabels& labels);

// Both passes over the file at `path` (read only).
std::vector<WorldFinding> CheckLinks(FileServices& files, const std::string& path);

}  // namespace bw
