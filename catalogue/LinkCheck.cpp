#include "catalogue/LinkCheck.h"

#include <algorithm>

#include "catalogue/LineKinds.h"
#include "catalogue/Links.h"
#include "catalogue/TextFile.h"

namespace bw {
namespace {

// Stands for the one character a near label may have otherwise; no label
// of a game text file holds it.
constexpr char kAnyChar = '\x01';

std::string Blanked(std::string_view key, size_t at) {
    std::string p(key);
    p[at] = kAnyChar;
    return p;
}

}  // namespace

void WorldLabels::Take(std::string_view trimmed) {
    if (IsModuleHeader(trimmed)) Add(std::string(trimmed.substr(0, 4)));
}

void WorldLabels::Add(const std::string& label) {
    const std::string key = LinkKey(label);
    const size_t order = labels_.size();
    if (!labels_.emplace(key, order).second) return;
    inOrder_.push_back(key);
    for (size_t i = 0; i < key.size(); ++i) patterns_.emplace(Blanked(key, i), order);
}

bool WorldLabels::Has(std::string_view label) const { return labels_.count(LinkKey(label)) > 0; }

std::optional<std::string> WorldLabels::Near(std::string_view label) const {
    const std::string key = LinkKey(label);
    std::optional<size_t> best;
    auto consider = [&](const std::unordered_map<std::string, size_t>& in, const std::string& probe) {
        auto it = in.find(probe);
        if (it != in.end() && (!best || it->second < *best)) best = it->second;
    };
    // One character changed: the same pattern with that place blanked.
    for (size_t i = 0; i < key.size(); ++i) consider(patterns_, Blanked(key, i));
    // One character too few: a blank put in at each place.
    for (size_t i = 0; i <= key.size(); ++i) consider(patterns_, key.substr(0, i) + kAnyChar + key.substr(i));
    // One character too many: each left out in turn.
    for (size_t i = 0; key.size() > 1 && i < key.size(); ++i)
        consider(labels_, key.substr(0, i) + key.substr(i + 1));
    if (!best) return std::nullopt;
    return inOrder_[*best];
}

std::optional<std::string> BrokenLinkMessage(const LineLink& link, const WorldLabels& labels) {
    if (!link.present) return link.tag + " names no module: the line ends before its link field";
    if (link.target.empty()) return link.tag + " names no module: its link field is empty";
    if (labels.Has(link.target)) return std::nullopt;
    std::string message = link.tag + " names " + link.target + ", which no module has";
    if (auto near = labels.Near(link.target)) message += "; did you mean " + *near + "?";
    return message;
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
    for (const LineLink& link : LinksOf(trimmed))
        if (auto message = BrokenLinkMessage(link, labels_)) out.push_back({number, *message});
}

std::vector<WorldFinding> CheckLinks(FileServices& files, const std::string& path) {
    WorldLabels labels;
    {
        TextReader in(files, path);
        while (!in.AtEnd()) labels.Take(TrimmedView(in.ReadLineView()));
        in.Close();
    }
    std::vector<WorldFinding> out;
    LinkReport report(labels);
    TextReader in(files, path);
    for (int number = 1; !in.AtEnd(); ++number) report.Line(number, TrimmedView(in.ReadLineView()), out);
    in.Close();
    return out;
}

void AddLinkFindings(FileServices& files, const std::string& path, std::vector<WorldFinding>& findings) {
    std::vector<WorldFinding> links = CheckLinks(files, path);
    if (links.empty()) return;
    std::vector<WorldFinding> merged;
    merged.reserve(findings.size() + links.size());
    std::merge(findings.begin(), findings.end(), links.begin(), links.end(), std::back_inserter(merged),
               [](const WorldFinding& a, const WorldFinding& b) { return a.line < b.line; });
    findings = std::move(merged);
}

}  // namespace bw
