#include "catalogue/WorldCheck.h"

#include <algorithm>
#include <map>
#include <optional>

#include "catalogue/LineKinds.h"
#include "catalogue/LinkCheck.h"
#include "core/Limits.h"
#include "core/Text.h"
#include "platform/Fatal.h"

namespace bw {
namespace {

// The most characters of a script line the module editor's line field takes.
constexpr int kLineFieldChars = 54;

enum class LineEnd { CrLf, LfOnly, CrOnly, None };

struct RawLine {
    int number = 0;
    std::string bytes;  // without its line end
    LineEnd end = LineEnd::None;
};

// The file split as the editor splits it: CR LF, a lone LF and a lone CR
// each end a line. Stops at the first byte 26; `tail` says where it was.
std::vector<RawLine> SplitLines(const std::string& bytes, std::optional<size_t>& endOfData) {
    std::vector<RawLine> lines;
    size_t stop = bytes.find(kEndOfData);
    if (stop != std::string::npos) endOfData = stop;
    else stop = bytes.size();
    RawLine line{1, {}, LineEnd::None};
    for (size_t i = 0; i < stop; ++i) {
        char c = bytes[i];
        if (c != '\r' && c != '\n') {
            line.bytes.push_back(c);
            continue;
        }
        if (c == '\r' && i + 1 < stop && bytes[i + 1] == '\n') {
            line.end = LineEnd::CrLf;
            ++i;
        } else {
            line.end = c == '\n' ? LineEnd::LfOnly : LineEnd::CrOnly;
        }
        int next = line.number + 1;
        lines.push_back(std::move(line));
        line = RawLine{next, {}, LineEnd::None};
    }
    // The last line, or the one a byte 26 cuts: kept when it holds anything.
    if (!line.bytes.empty() || endOfData) lines.push_back(std::move(line));
    return lines;
}

std::string Count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// One report for every line ending the same odd way: the first line, and
// how many more (a file saved by another editor has them all).
void ReportLineEnds(const std::vector<RawLine>& lines, LineEnd kind, const std::string& what,
                    std::vector<WorldFinding>& out) {
    std::vector<int> at;
    for (const RawLine& l : lines)
        if (l.end == kind) at.push_back(l.number);
    if (at.empty()) return;
    std::string message = what;
    if (at.size() > 1)
        message += " (so do " + Count(at.size() - 1, "more line", "more lines") + ", the last at line " +
                   std::to_string(at.back()) + ")";
    out.push_back({at.front(), message});
}

// A line the editor reads: NUL bytes dropped, leading spaces removed.
std::string EditorLine(const std::string& raw) {
    std::string kept;
    kept.reserve(raw.size());
    for (char c : raw)
        if (c != '\0') kept.push_back(c);
    return TrimLeft(kept);
}

// The label of a line that looks like a module header but has its "****"
// elsewhere than in columns 5 to 8 ("ABC**** GATE", "ABCDE**** GATE").
std::optional<std::string> MisplacedHeaderLabel(const std::string& line) {
    size_t stars = line.find("****");
    if (stars == std::string::npos || stars == 0 || stars == 4 || stars > 8) return std::nullopt;
    std::string label = line.substr(0, stars);
    // Labels are letters and digits; "(BIG)****" is a script line's text.
    for (char c : label)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return std::nullopt;
    return label;
}

struct Server {
    int line = 0;
    int index = 0;
    int modules = 0;
};

class Checker {
public:
    explicit Checker(std::vector<WorldFinding>& out) : out_(out) {}

    void Line(int number, const std::string& line) {
        if (IsDirectoryLine(line)) return DirectoryLine(number, line);
        if (IsCloseLine(line)) return CloseLine(number);
        if (IsModuleHeader(line)) return Header(number, line);
        if (body_) return BodyLine(number, line);
        std::string upper = UpperCase(line);
        if (upper.rfind(kCloseLine, 0) == 0)
            Add(number, "looks like a close line but has more after \"#CLOSE#\"; the editor does not take it for one");
        else if (auto label = MisplacedHeaderLabel(line))
            Add(number, "looks like a module header, but its label \"" + *label + "\" has " +
                            Count(label->size(), "character", "characters") +
                            ", not four; the editor does not take it for a header and no module list shows it");
    }

    void End(bool byByte26) {
        const std::string where = byByte26 ? "before the byte 26" : "before the end of the file";
        EndBody(where);
        if (server_)
            Add(server_->line, "server's block has no #CLOSE# " + where +
                                   "; its module list runs to there, and a module added to it goes at that end");
        if (servers_ > kTableEntries)
            Add(server101_, "server " + std::to_string(kTableEntries + 1) + " of " + std::to_string(servers_) +
                                ": the directory holds " + std::to_string(kTableEntries) + ", so this one and the " +
                                std::to_string(servers_ - kTableEntries - 1) +
                                " after it are never listed, and new servers are refused");
    }

private:
    struct Body {
        int header = 0;
        std::string label;
        int lines = 0;
    };

    void Add(int line, std::string message) { out_.push_back({line, std::move(message)}); }

    void DirectoryLine(int number, const std::string& line) {
        EndBody("before line " + std::to_string(number) + " (the next server)");
        if (server_)
            Add(server_->line, "server's block has no #CLOSE# before the next server at line " +
                                   std::to_string(number) +
                                   "; its module list runs on into that server's modules, and a module added to "
                                   "it goes into that server's block");
        ++servers_;
        if (servers_ == kTableEntries + 1) server101_ = number;
        server_ = Server{number, servers_, 0};
        if (static_cast<int>(line.size()) > kListedChars)
            Add(number, "directory line is " + std::to_string(line.size()) + " characters; the directory shows the first " +
                            std::to_string(kListedChars) + " and the editor knows the server by them");
        const std::string column = Chars(line, 2, 4);
        if (auto seen = columns_.find(column); seen != columns_.end())
            Add(number, "second server on map column " + column + " (the first is at line " +
                            std::to_string(seen->second) +
                            "); the editor never places two servers on one column and refuses new ones there");
        else
            columns_[column] = number;
        const std::string key = UpperCase(Left(line, kServerKeyChars));
        if (auto seen = serverKeys_.find(key); seen != serverKeys_.end())
            Add(number, "directory line begins with the same " + std::to_string(kServerKeyChars) +
                            " characters as line " + std::to_string(seen->second) +
                            "; the editor finds a server's block by them, so this server's module list shows "
                            "that one's modules");
        else
            serverKeys_[key] = number;
    }

    void CloseLine(int number) {
        EndBody("before line " + std::to_string(number) + " (the close line)");
        if (!server_) Add(number, "close line outside any server's block; the editor ignores it");
        server_.reset();
    }

    void Header(int number, const std::string& line) {
        EndBody("before line " + std::to_string(number) + " (the next module header)");
        const std::string label = Chars(line, 1, 4);
        const std::string key = UpperCase(label);
        if (!server_) {
            Add(number, "module header " + label +
                            " outside any server's block; no module list shows it, so the editor never opens it");
        } else {
            ++server_->modules;
            if (server_->modules == kTableEntries + 1)
                Add(number, "module " + label + " is the " + std::to_string(kTableEntries + 1) +
                                "st of its server: the module list holds " + std::to_string(kTableEntries) +
                                ", so it and those after it are never listed");
            auto seen = labels_.find(key);
            if (seen != labels_.end()) {
                const bool caseOnly = seen->second.label != label;
                const std::string same = caseOnly ? " (differing only in case until the next rewrite upper-cases both)" : "";
                if (seen->second.server == server_->index)
                    Add(number, "label " + key + " is used twice in this server (first at line " +
                                    std::to_string(seen->second.line) + ")" + same +
                                    "; opening and saving either module takes the first");
                else
                    Add(number, "label " + key + " is also used at line " + std::to_string(seen->second.line) +
                                    " in another server" + same +
                                    "; each server opens its own, but the label prompt refuses it to any other "
                                    "module");
            } else {
                labels_[key] = {number, server_->index, label};
            }
        }
        if (static_cast<int>(line.size()) > kListedChars)
            Add(number, "module header is " + std::to_string(line.size()) +
                            " characters; the module list shows the first " + std::to_string(kListedChars));
        body_ = Body{number, label, 0};
    }

    void BodyLine(int number, const std::string& line) {
        if (ClassifyBodyLine(line) == BodyLineKind::EndMarker) {
            EndBody({});
            return;
        }
        ++body_->lines;
        if (auto label = MisplacedHeaderLabel(line))
            Add(number, "looks like a module header, but its label \"" + *label + "\" has " +
                            Count(label->size(), "character", "characters") +
                            ", not four; the editor reads it as a line of module " + body_->label + "'s body");
        if (static_cast<int>(line.size()) > kLineFieldChars)
            Add(number, "line is " + std::to_string(line.size()) + " characters, more than the " +
                            std::to_string(kLineFieldChars) +
                            " the module editor's line field takes; its row runs past the box (the line is kept)");
    }

    // The open body ends; `missing` says where, when it has no end marker.
    void EndBody(const std::string& missing) {
        if (!body_) return;
        if (!missing.empty())
            Add(body_->header, "module " + body_->label + " has no ****END " + missing +
                                   "; the editor ends its body there, shows ****END after it and SAVE writes one");
        if (body_->lines > kBodyRows)
            Add(body_->header, "module " + body_->label + " has " + std::to_string(body_->lines) +
                                   " body lines, more than the " + std::to_string(kBodyRows) +
                                   " a module once held; the editor scrolls to the other " +
                                   std::to_string(body_->lines - kBodyRows) + " and SAVE writes them all");
        body_.reset();
    }

    struct LabelSeen {
        int line = 0;
        int server = 0;
        std::string label;  // as written
    };

    std::vector<WorldFinding>& out_;
    std::optional<Server> server_;
    std::optional<Body> body_;
    int servers_ = 0;
    int server101_ = 0;
    std::map<std::string, int> columns_;
    std::map<std::string, int> serverKeys_;
    std::map<std::string, LabelSeen> labels_;
};

}  // namespace

std::vector<WorldFinding> CheckGameText(const std::string& bytes) {
    std::vector<WorldFinding> out;
    std::optional<size_t> endOfData;
    const std::vector<RawLine> lines = SplitLines(bytes, endOfData);

    ReportLineEnds(lines, LineEnd::LfOnly, "line ends in LF only; the editor reads it as a line end and the next "
                                          "rewrite writes CR LF", out);
    ReportLineEnds(lines, LineEnd::CrOnly, "line ends in CR only; the editor reads it as a line end and the next "
                                          "rewrite writes CR LF", out);
    for (const RawLine& l : lines) {
        size_t nul = l.bytes.find('\0');
        if (nul == std::string::npos) continue;
        size_t n = static_cast<size_t>(std::count(l.bytes.begin(), l.bytes.end(), '\0'));
        out.push_back({l.number, Count(n, "NUL byte", "NUL bytes") + " from column " + std::to_string(nul + 1) +
                                     "; the editor drops them and the next rewrite removes them from the file"});
    }
    // A byte 26 as the very last byte is the old DOS end-of-file mark, and
    // hides nothing.
    const bool hides = endOfData && *endOfData + 1 < bytes.size();
    if (hides) {
        const RawLine& last = lines.back();
        out.push_back({last.number, "byte 26 at column " + std::to_string(last.bytes.size() + 1) +
                                        ": the editor sees nothing after it; rewrites and new servers keep the " +
                                        Count(bytes.size() - *endOfData, "byte", "bytes") +
                                        " from it on unchanged and unseen"});
    }

    Checker checker(out);
    for (const RawLine& l : lines) checker.Line(l.number, EditorLine(l.bytes));
    checker.End(hides);

    std::stable_sort(out.begin(), out.end(), [](const WorldFinding& a, const WorldFinding& b) { return a.line < b.line; });
    return out;
}

WorldCheck CheckWorldFile(FileServices& files, const std::string& path) {
    WorldCheck result;
    std::string bytes;
    try {
        std::unique_ptr<RawFile> file = files.Open(path, OpenMode::Read);
        uint8_t buffer[65536];
        for (size_t got; (got = file->Read(buffer, sizeof buffer)) > 0;)
            bytes.append(reinterpret_cast<const char*>(buffer), got);
        file->Close();
    } catch (const FatalError& e) {
        result.error = e.what();
        return result;
    }
    result.findings = CheckGameText(bytes);
    try {
        AddLinkFindings(files, path, result.findings);
    } catch (const FatalError& e) {
        result.error = e.what();
        return result;
    }
    result.readable = true;
    return result;
}

std::string FormatFinding(const std::string& fileName, const WorldFinding& finding) {
    return fileName + ":" + std::to_string(finding.line) + ": " + finding.message;
}

std::string FindingCount(size_t n) { return n == 0 ? "no findings" : Count(n, "finding", "findings"); }

}  // namespace bw
