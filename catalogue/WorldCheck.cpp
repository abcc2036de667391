#include "catalogue/WorldCheck.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>

#include "catalogue/BytesFile.h"
#include "catalogue/GameText.h"
#include "catalogue/LineKinds.h"
#include "catalogue/LineMerge.h"
#include "catalogue/LinkCheck.h"
#include "catalogue/Links.h"
#include "catalogue/TextFile.h"
#include "catalogue/WorldReader.h"
#include "catalogue/WorldFiles.h"
#include "core/Limits.h"
#include "core/Text.h"
#include "platform/Fatal.h"

namespace bw {
namespace {

// The most characters of a script line the module editor's line field takes.
constexpr int kLineFieldChars = 54;

// The most characters of a line the checks look at; a longer line is
// checked on its first ones and counted whole (one line of a 50 MB file
// must not take 50 MB).
constexpr size_t kKeptChars = 64 * 1024;
// Labels compared for reuse, and servers for their map column and their
// first characters: a world has a hundred servers and some hundreds of
// modules, and the check stays small on a file of millions.
constexpr size_t kTrackedLabels = 65536;
constexpr size_t kTrackedServers = 4096;
// Findings held back to be put in line order (a module's and a server's
// findings are known only when they end); past this many the first go out.
constexpr size_t kHeldFindings = 4096;

// One line as the editor reads it, and what the check needs of its bytes.
struct RawLine {
    WorldLineKind kind = WorldLineKind::Outside;
    int number = 0;
    // NUL bytes dropped, leading spaces removed: its first kKeptChars, in
    // the walk's buffer (good until the walk's next line)
    std::string_view text;
    int64_t length = 0;  // the whole length of that line
    StoredLine stored;   // its line end, NULs and byte 26
};

void TakeLine(RawLine& l, const WorldLine& w) {
    l.kind = w.kind;
    l.number = static_cast<int>(w.number);
    l.text = w.text.substr(0, std::min(w.text.size(), kKeptChars));
    l.length = static_cast<int64_t>(w.text.size()) + w.stored.dropped;
    l.stored = w.stored;
}

// A byte 26 at a line's start ends the data before any line the editor
// sees; the check still names it, on a line of its own (empty) after the
// last one.
void TakeMarkLine(RawLine& l, const WorldReader& world) {
    l.kind = world.InBody() ? WorldLineKind::Body : WorldLineKind::Outside;
    l.number = static_cast<int>(world.LinesRead() + 1);
    l.text = {};
    l.length = 0;
    l.stored = StoredLine{};
    l.stored.cutByMark = true;
}

std::string Count(int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// How many lines end one odd way, the first and the last of them.
struct OddEnds {
    int64_t count = 0;
    int first = 0, last = 0;
    void Take(const RawLine& l) {
        if (count++ == 0) first = l.number;
        last = l.number;
    }
    // One report for them all, at the first (a file saved by another editor
    // has them all).
    std::optional<std::string> Message(const std::string& what) const {
        if (count == 0) return std::nullopt;
        std::string message = what;
        if (count > 1)
            message += " (so do " + Count(count - 1, "more line", "more lines") + ", the last at line " +
                       std::to_string(last) + ")";
        return message;
    }
};

// What the first pass learns of the whole file, for findings that need it
// at their first line.
struct WholeFile {
    int64_t size = 0;  // every byte, a byte 26 and those after it too
    OddEnds lfOnly, crOnly;
    OddEnds lowerCase;  // lines with letters a to z
    int servers = 0;
    WorldLabels labels;      // for the link check
    int labelsFullAt = 0;    // the header line the link check's labels ran out at
};

// The label of a line that looks like a module header but has its "****"
// elsewhere than in columns 5 to 8 ("ABC**** GATE", "ABCDE**** GATE").
std::optional<std::string> MisplacedHeaderLabel(std::string_view line) {
    // Its "****" begins in column 2 to 4 (so holds column 5) or 6 to 9
    // (so holds column 9).
    if (!(line.size() > 4 && line[4] == '*') && !(line.size() > 8 && line[8] == '*')) return std::nullopt;
    size_t stars = line.find("****");
    if (stars == std::string_view::npos || stars == 0 || stars == 4 || stars > 8) return std::nullopt;
    std::string label(line.substr(0, stars));
    // Labels are letters and digits; "(BIG)****" is a script line's text.
    for (char c : label)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return std::nullopt;
    return label;
}

// True for the bytes an author cannot tell from spaces in a text editor: a
// tab and the other control bytes, DEL, and code page 437's non-breaking
// space. The editor strips only real spaces.
bool LooksBlank(unsigned char c) { return c == ' ' || c < 32 || c == 127 || c == 255; }

// How a line with such bytes in front is named: "a tab", "byte 255".
std::string BlankName(unsigned char c) { return c == '\t' ? "a tab" : "byte " + std::to_string(c); }

// Does any line have letters a to z?
bool HasLowerCase(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

struct Server {
    int line = 0;
    int index = 0;
    int modules = 0;
};

class Checker {
public:
    Checker(const WholeFile& whole, const std::function<void(WorldFinding)>& add) : whole_(whole), add_(add) {}

    // Lines the walk passed over: in the writer's form and holding nothing
    // a finding could name, so only counted (a body's length).
    void Passed(int64_t lines) {
        if (body_) body_->lines += static_cast<int>(lines);
    }

    // The one place a line is looked at: a finding about a line goes in the
    // branch of its kind, through Add, which keeps them in line order.
    void Line(const RawLine& raw) {
        const int number = raw.number;
        length_ = raw.length;
        HiddenStructure(number, raw.text);
        if (!raw.text.empty() && raw.text[0] == '<' && MarkerOf(std::string(raw.text)) == MarkerKind::Ours)
            Add(number, body_ ? "conflict left by a merge in module " + body_->label +
                                    "'s body: select a line of it in the module editor and press F5 (ours), "
                                    "F6 (theirs) or F7 (both)"
                              : std::string("conflict left by a merge, outside any module's body: keep one side's "
                                            "lines (or both) and remove the marker lines, up to the >>>>>>> line"));
        // The walk told a body's script line already: none of the tests
        // below would take it for more.
        if (raw.kind == WorldLineKind::Body && body_) return ScriptLine(number, raw.text);
        const std::string line(raw.text);
        if (IsDirectoryLine(line)) return DirectoryLine(number, line);
        if (IsCloseLine(line)) return CloseLine(number);
        if (IsModuleHeader(line)) return Header(number, line);
        if (body_) return BodyLine(number, line);
        if (IsEndMarker(line)) return StrayEndMarker(number);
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
    }

    // The first line a finding may still be added to: that of the open
    // module's header or the open server's line, else none before `next`.
    int Earliest(int next) const {
        int at = next;
        if (body_) at = std::min(at, body_->header);
        if (server_) at = std::min(at, server_->line);
        if (cut_) at = std::min(at, cut_->line);
        return at;
    }

private:
    struct Body {
        int header = 0;
        std::string label;
        int lines = 0;
    };

    void Add(int line, std::string message) { add_({line, std::move(message)}); }

    // A line that would be one of the file's structure, were it not for a
    // tab (or another byte that looks blank) in front: the editor removes
    // only spaces, so it reads the line as plain text. Said before the
    // line is taken as what the editor takes it for.
    void HiddenStructure(int number, std::string_view line) {
        if (line.empty() || line[0] == ' ' || !LooksBlank(static_cast<unsigned char>(line[0]))) return;
        size_t start = 0;
        while (start < line.size() && LooksBlank(static_cast<unsigned char>(line[start]))) ++start;
        const std::string_view rest = line.substr(start);
        if (IsDirectoryLine(line) || IsCloseLine(line) || IsModuleHeader(line)) return;
        const std::string front = BlankName(static_cast<unsigned char>(line[0])) + " in front of what would be ";
        const std::string inBody = body_ ? "; it reads as a line of module " + body_->label + "'s body" : "";
        if (IsDirectoryLine(rest))
            Add(number, front + "a directory line; the editor strips only spaces, so the directory lists no "
                                "server here" + inBody);
        else if (IsCloseLine(rest))
            Add(number, front + "a close line; the editor strips only spaces, so no server's block ends here" + inBody);
        else if (IsModuleHeader(rest))
            Add(number, front + "the header of module " + std::string(rest.substr(0, 4)) +
                            "; the editor strips only spaces, so no module list shows that module" + inBody);
        else if (body_ && IsEndMarker(rest))
            Add(number, front + "****END; the editor strips only spaces, so module " + body_->label +
                            "'s body does not end here and it shows the line as a row of it");
    }

    // A server's line or a close line that ended a body: when a stray
    // ****END follows before the next module, it stood in the body (typed
    // there by hand) and the file reads it as structure.
    struct Cut {
        int line = 0;
        std::string label;
        bool server = false;  // a server's line, else a close line
    };

    void NoteCut(int number, bool server) {
        cut_.reset();
        if (body_) cut_ = Cut{number, body_->label, server};
    }

    void StrayEndMarker(int number) {
        if (!cut_) return;
        if (cut_->server)
            Add(cut_->line, "line reads as a server line inside module " + cut_->label +
                                "'s body (its ****END is at line " + std::to_string(number) +
                                "): the editor ends the body before it and lists it as a server");
        else
            Add(cut_->line, "line reads as #CLOSE# inside module " + cut_->label + "'s body (its ****END is at line " +
                                std::to_string(number) +
                                "): the editor ends the body and the server's block there, and no module list "
                                "shows the modules after it");
        cut_.reset();
    }

    void DirectoryLine(int number, const std::string& line) {
        NoteCut(number, true);
        EndBody("before line " + std::to_string(number) + " (the next server)");
        if (server_)
            Add(server_->line, "server's block has no #CLOSE# before the next server at line " +
                                   std::to_string(number) +
                                   "; its module list runs on into that server's modules, and a module added to "
                                   "it goes into that server's block");
        ++servers_;
        server_ = Server{number, servers_, 0};
        if (length_ > kListedChars)
            Add(number, "directory line is " + std::to_string(length_) + " characters; the directory shows the first " +
                            std::to_string(kListedChars) + " and the editor knows the server by them");
        const std::string column = Chars(line, 2, 4);
        if (auto seen = columns_.find(column); seen != columns_.end())
            Add(number, "second server on map column " + column + " (the first is at line " +
                            std::to_string(seen->second) +
                            "); the editor never places two servers on one column and refuses new ones there");
        else if (columns_.size() < kTrackedServers)
            columns_[column] = number;
        const std::string key = UpperCase(Left(line, kServerKeyChars));
        if (auto seen = serverKeys_.find(key); seen != serverKeys_.end())
            Add(number, "directory line begins with the same " + std::to_string(kServerKeyChars) +
                            " characters as line " + std::to_string(seen->second) +
                            "; the editor finds a server's block by them, so this server's module list shows "
                            "that one's modules");
        else if (serverKeys_.size() < kTrackedServers)
            serverKeys_[key] = number;
        if (servers_ == kTableEntries + 1)
            Add(number, "server " + std::to_string(kTableEntries + 1) + " of " + std::to_string(whole_.servers) +
                            ": the directory holds " + std::to_string(kTableEntries) + ", so this one and the " +
                            std::to_string(whole_.servers - kTableEntries - 1) +
                            " after it are never listed, and new servers are refused");
    }

    void CloseLine(int number) {
        NoteCut(number, false);
        EndBody("before line " + std::to_string(number) + " (the close line)");
        if (!server_) Add(number, "close line outside any server's block; the editor ignores it");
        server_.reset();
    }

    void Header(int number, const std::string& line) {
        cut_.reset();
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
            if (const int64_t at = labelsAt_.Find(Four(key)); at >= 0) {
                const LabelSeen& seen = labels_[static_cast<size_t>(at)];
                const bool caseOnly = seen.label != Four(label);
                const std::string same = caseOnly ? " (differing only in case until the next rewrite upper-cases both)" : "";
                if (seen.server == server_->index)
                    Add(number, "label " + key + " is used twice in this server (first at line " +
                                    std::to_string(seen.line) + ")" + same +
                                    "; opening and saving either module takes the first");
                else
                    Add(number, "label " + key + " is also used at line " + std::to_string(seen.line) +
                                    " in another server" + same +
                                    "; each server opens its own, but the label prompt refuses it to any other "
                                    "module");
            } else if (labels_.size() < kTrackedLabels) {
                labelsAt_.Insert(Four(key), static_cast<uint32_t>(labels_.size()));
                labels_.push_back({number, server_->index, Four(label)});
            } else if (!labelsFull_) {
                labelsFull_ = true;
                Add(number, "module " + label + " comes after the first " + std::to_string(kTrackedLabels) +
                                " labels; the check does not look for its label, or any after it, used twice");
            }
        }
        if (whole_.labelsFullAt == number)
            Add(number, "module " + label + " comes after the first " + std::to_string(WorldLabels::kMaxLabels) +
                            " labels; the check follows no module's links in a world this large");
        if (length_ > kListedChars)
            Add(number, "module header is " + std::to_string(length_) +
                            " characters; the module list shows the first " + std::to_string(kListedChars));
        body_ = Body{number, label, 0};
    }

    void BodyLine(int number, std::string_view line) {
        if (ClassifyBodyLine(line) == BodyLineKind::EndMarker) {
            EndBody({});
            return;
        }
        ScriptLine(number, line);
    }

    void ScriptLine(int number, std::string_view line) {
        ++body_->lines;
        if (auto label = MisplacedHeaderLabel(line))
            Add(number, "looks like a module header, but its label \"" + *label + "\" has " +
                            Count(label->size(), "character", "characters") +
                            ", not four; the editor reads it as a line of module " + body_->label + "'s body");
        if (length_ > kLineFieldChars)
            Add(number, "line is " + std::to_string(length_) + " characters, more than the " +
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

    // A label's four bytes as one number, kept small for worlds of many modules.
    static uint32_t Four(const std::string& label) {
        uint32_t key = 0;
        std::memcpy(&key, label.data(), std::min<size_t>(4, label.size()));
        return key;
    }
    struct LabelSeen {
        int line = 0;
        int server = 0;
        uint32_t label = 0;  // as written
    };

    const WholeFile& whole_;
    const std::function<void(WorldFinding)>& add_;
    int64_t length_ = 0;  // of the line being looked at
    std::optional<Server> server_;
    std::optional<Body> body_;
    std::optional<Cut> cut_;
    int servers_ = 0;
    bool labelsFull_ = false;
    std::map<std::string, int> columns_;
    std::map<std::string, int> serverKeys_;
    // The labels seen, and where each is in that list by its four bytes
    // upper-cased (never 0: no label holds a NUL).
    std::vector<LabelSeen> labels_;
    LabelTable labelsAt_;
};


// Findings as they are found, handed on in line order: those on one line in
// the order found. Only lines the checker may still add to are held back.
class InLineOrder {
public:
    explicit InLineOrder(const FindingSink& sink) : sink_(sink) {}
    void Add(WorldFinding finding) {
        auto at = std::upper_bound(held_.begin(), held_.end(), finding.line,
                                   [](int line, const WorldFinding& f) { return line < f.line; });
        held_.insert(at, std::move(finding));
        while (held_.size() > kHeldFindings) Pass();
    }
    // Hands on every finding before `line`.
    void Before(int line) {
        while (!held_.empty() && held_.front().line < line) Pass();
    }
    void All() {
        while (!held_.empty()) Pass();
    }
    size_t Count() const { return count_; }

private:
    void Pass() {
        ++count_;
        sink_(held_.front());
        held_.pop_front();
    }
    const FindingSink& sink_;
    std::deque<WorldFinding> held_;
    size_t count_ = 0;
};

// The link check sees the line whole, or a long one cut after its last
// whole field.
std::string_view LinkView(const RawLine& l) {
    std::string_view text = l.text;
    if (l.length <= static_cast<int64_t>(text.size())) return text;
    size_t comma = text.rfind(',');
    return comma == std::string_view::npos ? std::string_view() : text.substr(0, comma);
}

using OpenFile = std::function<std::unique_ptr<RawFile>()>;

// What the second pass must look at: lines that can hold a finding. The
// others (in the writer's form, upper case, no tab or other control byte
// in front, no star where a header's would be, short enough for the line
// field, not a command when links are followed, not led by "#", "*" or
// "<" outside a body) the walk passes over in wide steps.
LineTraits FindingTraits(bool body, bool otherEnd, bool lowerCase) {
    LineTraits traits;
    traits.otherEnd = otherEnd;
    traits.nulOrMark = true;
    traits.lowerCase = lowerCase;
    traits.controlFirst = true;
    traits.starFifthOrNinth = true;
    traits.longerThan = body ? kLineFieldChars : 0;
    return traits;
}

// Two passes over the file `open` opens each time: the first learns what
// the first line of a report needs to know of the whole file, the second
// finds. Each holds one line (its first kKeptChars) at a time.
size_t CheckStream(const OpenFile& open, bool links, const FindingSink& sink) {
    WholeFile whole;
    {
        // Structure, and the lines stored oddly or with lower case.
        WorldReader world(open());
        world.KeepAtMost(kKeptChars);
        LineTraits traits;
        traits.otherEnd = traits.nulOrMark = traits.lowerCase = true;
        for (auto context : {WorldReader::Body, WorldReader::Outside}) {
            world.Want(context, {false, ""});
            world.WantAlso(context, traits);
        }
        RawLine l;
        for (WorldLine w; world.Next(w);) {
            TakeLine(l, w);
            if (l.stored.end == StoredEnd::Lf) whole.lfOnly.Take(l);
            if (l.stored.end == StoredEnd::Cr) whole.crOnly.Take(l);
            if (HasLowerCase(l.text)) whole.lowerCase.Take(l);
            if (IsDirectoryLine(l.text)) ++whole.servers;
            if (links && IsModuleHeader(l.text)) {
                if (!whole.labels.Full())
                    whole.labels.Take(l.text);
                else if (!whole.labelsFullAt && !whole.labels.Has(l.text.substr(0, 4)))
                    whole.labelsFullAt = l.number;
            }
        }
        whole.size = world.Reader().CountToPhysicalEnd();
        world.Close();
    }
    const int64_t size = whole.size;
    const auto lfOnly = whole.lfOnly.Message(
        "line ends in LF only; the editor reads it as a line end and the next rewrite writes CR LF");
    const auto crOnly = whole.crOnly.Message(
        "line ends in CR only; the editor reads it as a line end and the next rewrite writes CR LF");

    const auto lowerCase = whole.lowerCase.Message(
        "line has lower-case letters; the editor shows them so, and the next rewrite upper-cases every line");

    InLineOrder out(sink);
    std::function<void(WorldFinding)> add = [&out](WorldFinding f) { out.Add(std::move(f)); };
    Checker checker(whole, add);
    LinkReport report(whole.labels);
    const bool followLinks = links && whole.labelsFullAt == 0;
    std::vector<WorldFinding> linkFindings;
    LinkFields fields;
    WorldReader world(open());
    world.KeepAtMost(kKeptChars);
    world.Want(WorldReader::Body, {false, followLinks ? "(<" : "<"});
    world.Want(WorldReader::Outside, {false, "#*<"});
    // Line ends and lower case matter only up to the first line that ends
    // oddly or has lower case: the findings of the whole file go there.
    bool endsToCome = lfOnly || crOnly, lowerToCome = lowerCase.has_value();
    auto wantTraits = [&world, &endsToCome, &lowerToCome] {
        world.WantAlso(WorldReader::Body, FindingTraits(true, endsToCome, lowerToCome));
        world.WantAlso(WorldReader::Outside, FindingTraits(false, endsToCome, lowerToCome));
    };
    wantTraits();
    // The byte 26 that ended the data: where it stands, once seen.
    std::optional<int64_t> endOfData;
    int64_t last = 0;  // the number of the line looked at last
    auto look = [&](const RawLine& l) {
        checker.Passed(l.number - last - 1);
        last = l.number;
        if (lfOnly && l.number == whole.lfOnly.first) add({l.number, *lfOnly});
        if (crOnly && l.number == whole.crOnly.first) add({l.number, *crOnly});
        if (lowerCase && l.number == whole.lowerCase.first) add({l.number, *lowerCase});
        const bool ends = (lfOnly && l.number < whole.lfOnly.first) || (crOnly && l.number < whole.crOnly.first);
        const bool lower = lowerCase && l.number < whole.lowerCase.first;
        if (ends != endsToCome || lower != lowerToCome) {
            endsToCome = ends;
            lowerToCome = lower;
            wantTraits();
        }
        if (l.stored.nuls > 0)
            add({l.number, Count(l.stored.nuls, "NUL byte", "NUL bytes") + " from column " +
                               std::to_string(l.stored.firstNul + 1) +
                               "; the editor drops them and the next rewrite removes them from the file"});
        // A byte 26 as the very last byte is the old DOS end-of-file mark,
        // and hides nothing.
        if (endOfData && *endOfData + 1 < size)
            add({l.number, "byte 26 at column " + std::to_string(l.stored.stored + 1) +
                               ": the editor sees nothing after it; rewrites and new servers keep the " +
                               Count(size - *endOfData, "byte", "bytes") + " from it on unchanged and unseen"});
        checker.Line(l);
        if (followLinks) {
            linkFindings.clear();
            const std::string_view view = LinkView(l);
            // A script line the walk told already: only a command's links
            // are looked at (the report's own test of the line, cut short).
            if (l.kind != WorldLineKind::Body)
                report.Line(l.number, view, linkFindings);
            else if (!view.empty() && view[0] == '(') {
                const size_t count = LinkFieldsOf(view, fields);
                for (size_t i = 0; i < count; ++i)
                    if (auto message = BrokenLinkMessage(fields[i], view, whole.labels))
                        linkFindings.push_back({l.number, *message});
            }
            for (WorldFinding& f : linkFindings) add(std::move(f));
        }
        out.Before(checker.Earliest(l.number + 1));
    };
    RawLine l;
    for (WorldLine w; world.Next(w);) {
        TakeLine(l, w);
        if (l.stored.cutByMark) endOfData = w.start + w.stored.stored;
        look(l);
    }
    checker.Passed(world.LinesRead() - last);
    if (world.MarkSeen() && !endOfData) {
        endOfData = world.Offset();
        TakeMarkLine(l, world);
        look(l);
    }
    world.Close();
    checker.End(endOfData && *endOfData + 1 < size);
    out.All();
    return out.Count();
}

}  // namespace

std::vector<WorldFinding> CheckGameText(const std::string& bytes) {
    std::vector<WorldFinding> found;
    auto open = [&bytes] { return std::make_unique<BytesFile>(bytes); };
    CheckStream(open, false, [&found](const WorldFinding& f) { found.push_back(f); });
    return found;
}

WorldCheck CheckWorldFile(FileServices& files, const std::string& path, const FindingSink& sink) {
    WorldCheck result;
    try {
        // The file as a whole first: a link that leads out of the folder, or
        // to a file the editor writes itself.
        result.leadsTo = GameTextElsewhere(files, path);
        std::string clash = WorldFileClash(files, path, kScratchFileName);
        if (!clash.empty()) {
            ++result.count;
            sink({0, clash.substr(path.size() + 1) +
                         ", a file the editor writes itself: it writes nothing to this world"});
        }
        auto open = [&files, &path] { return files.Open(path, OpenMode::Read); };
        result.count += CheckStream(open, true, sink);
    } catch (const FatalError& e) {
        result.error = e.what();
        return result;
    }
    result.readable = true;
    return result;
}

WorldCheck CheckWorldFile(FileServices& files, const std::string& path) {
    std::vector<WorldFinding> found;
    WorldCheck result = CheckWorldFile(files, path, [&found](const WorldFinding& f) { found.push_back(f); });
    result.findings = std::move(found);
    return result;
}

std::string FormatFinding(const std::string& fileName, const WorldFinding& finding) {
    if (finding.line == 0) return fileName + ": " + finding.message;
    return fileName + ":" + std::to_string(finding.line) + ": " + finding.message;
}

std::string FindingCount(size_t n) { return n == 0 ? "no findings" : Count(n, "finding", "findings"); }

}  // namespace bw
