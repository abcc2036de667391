/*
 * Reads game text into trimmed, upper-cased lines and judges what a change did to them. DataLines
 * feeds ParseWorld, and LostData compares the resulting blocks and modules of two versions, while
 * ChangedOutsideModule compares the lines themselves. WithoutModule and WithoutServer instead
 * build the lines a deletion should leave, for the caller to compare. The line tests at the top
 * are shared by these and match capitals only, so lines must come through DataLines first.
 */
#include "support/WorldCheck.h"

#include <map>

#include "catalogue/LineKinds.h"
#include "catalogue/Links.h"
#include "catalogue/TextFile.h"
#include "core/Text.h"
#include "support/MemoryFiles.h"

namespace bw::test {
namespace {

// The close line also starts with "#", but its fifth character is "S", so it is not taken for a
// directory line.
bool IsDirectoryLine(const std::string& line) { return Chars(line, 1, 1) == "#" && Chars(line, 5, 5) == "."; }
bool IsCloseLine(const std::string& line) { return line == "#CLOSE#"; }
bool IsHeader(const std::string& line) { return Chars(line, 5, 8) == "****"; }
bool IsEndMarker(const std::string& line) { return Left(line, 7) == "****END"; }

}  // namespace

std::vector<std::string> DataLines(const std::string& bytes) {
    MemoryFiles files;
    files.Put("f", bytes);
    TextReader in(files, "f");
    std::vector<std::string> lines;
    while (!in.AtEnd()) lines.push_back(UpperCase(TrimLeft(in.ReadLine())));
    return lines;
}

std::string TailFromByte26(const std::string& bytes) {
    size_t mark = bytes.find('\x1a');
    return mark == std::string::npos ? std::string() : bytes.substr(mark);
}

// Two pointers hold the state: the open block and the open module, null when there is none. For
// "#001.A", "AAAA****", "X", "****END", "#CLOSE#" the result is one closed server with module AAAA
// at index 1, body "X", ended. Lines between an end marker and the next header go into no body.
std::vector<ServerModel> ParseWorld(const std::vector<std::string>& lines) {
    std::vector<ServerModel> servers;
    ServerModel* server = nullptr;
    ModuleModel* module = nullptr;
    for (size_t at = 0; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        // Tested first, so a directory line starts a new block even when the one before has no
        // close line; that one keeps closed false.
        if (IsDirectoryLine(line)) {
            servers.push_back({line, {}, false});
            // Taken anew after the push, which may move the elements; the old module pointer is
            // dropped for the same reason.
            server = &servers.back();
            module = nullptr;
        } else if (!server) {
            continue;
        } else if (IsCloseLine(line)) {
            server->closed = true;
            server = nullptr;
            module = nullptr;
        } else if (IsHeader(line)) {
            server->modules.push_back({Left(line, 4), line, {}, false, at});
            module = &server->modules.back();
        } else if (module && IsEndMarker(line)) {
            module->ended = true;
            module = nullptr;
        } else if (module) {
            module->body.push_back(line);
        }
    }
    return servers;
}

namespace {
// Two bodies alike but for link fields that named `label` and now name one
// other label: what EDIT leaves when it points the links along.
bool SameButRepointed(const std::vector<std::string>& was, const std::vector<std::string>& now,
                      const std::string& label) {
    if (label.empty() || was.size() != now.size()) return false;
    // The first repointed link sets the new label for the whole body: if AAAA became BBBB in one
    // line and CCCC in another, the bodies do not match.
    std::string to;
    for (size_t i = 0; i < was.size(); ++i) {
        if (was[i] == now[i]) continue;
        const std::vector<LineLink> a = LinksOf(was[i]), b = LinksOf(now[i]);
        if (a.size() != b.size()) return false;
        for (size_t k = 0; k < a.size(); ++k)
            if (a[k].present && LinkKey(a[k].target) == LinkKey(label) && b[k].present) {
                if (to.empty()) to = b[k].target;
                if (b[k].target != to) return false;
            }
        // Repointing the old line must give the new one exactly, so any other difference in the
        // line fails, as does a changed line before a new label is known.
        if (to.empty() || RepointLinks(was[i], label, to) != now[i]) return false;
    }
    return true;
}
}  // namespace

// Walks the old version and looks up its parts in the new one, so added servers and modules are
// not reported.
std::vector<std::string> LostData(const std::string& before, const std::string& after,
                                  const std::string& openServer, const std::string& openLabel) {
    std::vector<std::string> wasLines = DataLines(before);
    std::vector<ServerModel> was = ParseWorld(wasLines);
    std::vector<ServerModel> now = ParseWorld(DataLines(after));
    std::vector<std::string> problems;
    // An empty name would match the first empty line, so it is kept from the search; the index
    // past the end then equals no module's, and no module is exempt.
    size_t openAt = openServer.empty() ? wasLines.size() : OpenHeaderIndex(wasLines, openServer, openLabel);

    // The k-th server with a directory line in `servers`.
    auto nth = [](std::vector<ServerModel>& servers, const std::string& line, int k) -> ServerModel* {
        for (ServerModel& s : servers)
            if (s.line == line && k-- == 0) return &s;
        return nullptr;
    };
    // Equal directory lines are paired by order of appearance: with two before and one after, the
    // second finds no partner and is reported lost. Module labels are paired the same way within a
    // server.
    std::map<std::string, int> serverSeen;
    for (const ServerModel& s : was) {
        int k = serverSeen[s.line]++;
        ServerModel* t = nth(now, s.line, k);
        if (!t) {
            problems.push_back("server block lost: " + s.line);
            continue;
        }
        if (s.closed && !t->closed) problems.push_back("close line lost: " + s.line);
        std::map<std::string, int> moduleSeen;
        for (const ModuleModel& m : s.modules) {
            int j = moduleSeen[m.label]++;
            const ModuleModel* n = nullptr;
            for (const ModuleModel& candidate : t->modules)
                if (candidate.label == m.label && j-- == 0) {
                    n = &candidate;
                    break;
                }
            // Compared by line index, because OpenHeaderIndex runs past directory lines and may
            // find a module that ParseWorld puts under a later server.
            bool changed = m.at == openAt;
            // With three modules before, a renamed open module still leaves three and passes; if
            // two are left, it is reported lost.
            if (!n) {
                // The open module may have a new label (EDIT); it is then
                // one of the server's modules the old file did not have.
                if (changed && t->modules.size() >= s.modules.size()) continue;
                problems.push_back("module lost: " + m.header + " in " + s.line);
                continue;
            }
            if (!changed && (!(n->body == m.body || SameButRepointed(m.body, n->body, openLabel)) ||
                             n->ended != m.ended))
                problems.push_back("module body changed: " + m.header + " in " + s.line);
        }
    }
    return problems;
}

// Only the names are upper-cased here, not the lines. The label needs its full four characters,
// since it is compared with the first eight of a header.
size_t OpenHeaderIndex(const std::vector<std::string>& lines, const std::string& server, const std::string& label) {
    std::string wanted = Left(UpperCase(server), kServerKeyChars);
    std::string header = UpperCase(label) + "****";
    for (size_t i = 0; i < lines.size(); ++i) {
        // Any line counts, as the module list takes it.
        if (Left(lines[i], kServerKeyChars) != wanted) continue;
        for (size_t j = i + 1; j < lines.size() && !IsCloseLine(lines[j]); ++j)
            if (Left(lines[j], 8) == header) return j;
        // The first matching line decides, so a later block with the same key is not searched.
        break;
    }
    return lines.size();
}

std::string ChangedOutsideModule(const std::string& before, const std::string& after, const std::string& server,
                                 const std::string& label) {
    std::vector<std::string> was = DataLines(before);
    std::vector<std::string> now = DataLines(after);
    std::string header = UpperCase(label) + "****";
    size_t h = OpenHeaderIndex(was, server, label);
    if (h == was.size()) return now == was ? "" : "the file changed, and the module is not in it";
    size_t e = h + 1;
    while (e < was.size() && !IsEndMarker(was[e])) ++e;
    // Without an end marker the module runs to the last line, and nothing after it is left to
    // compare.
    if (e == was.size()) --e;
    size_t suffix = was.size() - e - 1;
    // The body may grow or shrink, so the lines after it are matched from the end. With 10 old
    // lines, the header at 3 and the end marker at 6, the suffix is 3 and at least 7 new lines are
    // needed; this also keeps the indexes below in range.
    if (now.size() < h + suffix + 1) return "the file lost lines";
    for (size_t i = 0; i < h; ++i)
        if (now[i] != was[i]) return "line " + std::to_string(i + 1) + " before the module changed: " + was[i];
    for (size_t i = 0; i < suffix; ++i)
        if (now[now.size() - 1 - i] != was[was.size() - 1 - i])
            return "line " + std::to_string(was.size() - i) + " after the module changed: " + was[was.size() - 1 - i];
    // Unlike in LostData, the open module must keep its label here.
    if (Left(now[h], 8) != header) return "the module's header moved";
    return "";
}

namespace {

// The index of the server's directory line, or lines.size().
size_t ServerAt(const std::vector<std::string>& lines, const std::string& server) {
    std::string key = Left(UpperCase(server), kServerKeyChars);
    // An empty name finds no server instead of the first empty line.
    for (size_t i = 0; i < lines.size(); ++i)
        if (!key.empty() && Left(lines[i], kServerKeyChars) == key) return i;
    return lines.size();
}

}  // namespace

std::vector<std::string> WithoutModule(std::vector<std::string> lines, const std::string& server, int ordinal) {
    size_t i = ServerAt(lines, server);
    int k = 0;
    for (size_t h = i + 1; h < lines.size() && !IsCloseLine(lines[h]); ++h) {
        // The count goes up at headers only, as the second test is not reached for other lines.
        if (!IsHeader(lines[h]) || ++k != ordinal) continue;
        size_t end = h + 1;
        while (end < lines.size()) {
            const std::string& line = lines[end];
            if (IsEndMarker(line)) {
                ++end;
                break;
            }
            // These lines stay, while an end marker goes with its module: from a header at 4, a
            // marker at 7 removes 4 to 7, but a header at 7 removes 4 to 6.
            if (IsHeader(line) || IsCloseLine(line) || IsDirectoryLine(line)) break;
            ++end;
        }
        lines.erase(lines.begin() + static_cast<long>(h), lines.begin() + static_cast<long>(end));
        break;
    }
    return lines;
}

std::vector<std::string> WithoutServer(std::vector<std::string> lines, const std::string& server) {
    size_t i = ServerAt(lines, server);
    if (i == lines.size()) return lines;
    size_t end = i + 1;
    bool closed = false;
    while (end < lines.size() && !IsDirectoryLine(lines[end])) {
        if (IsCloseLine(lines[end++])) {
            closed = true;
            break;
        }
    }
    // A block without a close line leaves the empty line before the next
    // server's line with that server (one, however many there were).
    const bool blankBeforeNext = !closed && end < lines.size() && end > i + 1 && lines[end - 1].empty();
    if (i > 0 && lines[i - 1].empty()) --i;
    lines.erase(lines.begin() + static_cast<long>(i), lines.begin() + static_cast<long>(end));
    if (blankBeforeNext) lines.insert(lines.begin() + static_cast<long>(i), "");
    return lines;
}

}  // namespace bw::test
