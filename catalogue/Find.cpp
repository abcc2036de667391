#include "catalogue/Find.h"

#include <algorithm>
#include <cstring>

#include "catalogue/LineKinds.h"
#include "catalogue/WorldReader.h"
#include "catalogue/ServerScreen.h"
#include "catalogue/TextFile.h"
#include "core/Limits.h"
#include "core/Text.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/Image.h"
#include "ui/MessageBar.h"

namespace bw {
namespace {

constexpr size_t kRowChars = kFoundTextChars;
// With the 4-character label and two spaces this takes 18 of the row's 55 characters, which leaves
// 37 for the text found.
constexpr size_t kServerChars = 12;

// `line` holds `upper` (already upper-cased), letters in either case. The
// first byte is looked for with memchr, in both cases for a letter.
bool Holds(std::string_view line, const std::string& upper) {
    const size_t n = upper.size();
    if (n == 0 || line.size() < n) return false;
    const char first = upper[0];
    const char other = (first >= 'A' && first <= 'Z') ? static_cast<char>(first + 32) : first;
    const char* p = line.data();
    const char* const last = line.data() + line.size() - n;  // the last place a match can start
    while (p <= last) {
        const size_t span = static_cast<size_t>(last - p) + 1;
        const char* a = static_cast<const char*>(std::memchr(p, first, span));
        const char* b = other != first ? static_cast<const char*>(std::memchr(p, other, span)) : nullptr;
        const char* at = !a ? b : !b ? a : std::min(a, b);
        if (!at) return false;
        size_t i = 1;
        while (i < n && UpperChar(at[i]) == upper[i]) ++i;
        if (i == n) return true;
        p = at + 1;
    }
    return false;
}

// The server's name: the directory line after its address.
std::string ServerName(const std::string& directoryLine) {
    size_t space = directoryLine.find(' ');
    return space == std::string::npos ? Chars(directoryLine, 2, kListedChars) : directoryLine.substr(space + 1);
}

// Cuts as well as pads: text longer than the width loses its end, which keeps the columns aligned.
std::string Padded(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string RowText(const FindState& f, const FindResult& r) {
    // A finding's own text: the place is in it.
    if (f.problems) return r.text;
    return Left(Padded(Left(ServerName(r.server), static_cast<int>(kServerChars)), kServerChars) + " " +
                    Padded(r.label, 4) + " " + r.text,
                static_cast<int>(kRowChars));
}

// The scroll that puts the last result on the bottom row: 30 results on 19 rows give 11, and a
// list that fits on one page gives 0.
int LastScroll(const FindState& f) { return std::max(0, static_cast<int>(f.listed.size()) - kPageRows); }

}  // namespace

std::string FindResultLabel(int n) { return "FIND:" + Digits(n); }

// Needs at least one digit after the prefix, and any other character there gives 0, so "FIND:UP"
// and "FIND:BACK" are not taken for results.
int FindResultNumber(const std::string& label) {
    if (label.size() < 6 || label.compare(0, 5, "FIND:") != 0) return 0;
    int n = 0;
    for (size_t i = 5; i < label.size(); ++i) {
        // The limit is tested before the next digit is added, so n stays at or below 1,000,009 and
        // cannot overflow.
        if (label[i] < '0' || label[i] > '9' || n > 100000) return 0;
        n = n * 10 + (label[i] - '0');
    }
    return n;
}

void SearchWorld(Editor& ed, FindState& state) {
    state.listed.clear();
    state.found = 0;
    state.modules = 0;
    std::string upper = UpperCase(state.query);
    FileServices& files = ed.platform.Files();
    if (upper.empty() || !files.Exists(ed.GameTextFileName)) return;
    WorldReader world(files, ed.GameTextFileName);
    // Lines outside every body are no module's text and are not searched.
    world.Want(WorldReader::Outside, {false, ""});
    std::string server, label;
    bool moduleCounted = false;
    int64_t headerNumber = 0;
    auto found = [&](std::string_view line, int number) {
        // Lines before the first server's line belong to no server: no
        // screen reaches them, so no result could open them.
        if (server.empty()) return;
        ++state.found;
        if (!label.empty() && !moduleCounted) {
            ++state.modules;
            moduleCounted = true;
        }
        if (state.listed.size() < FindState::kMaxListed)
            state.listed.push_back({server, label, number, std::string(line.substr(0, kRowChars)), {}});
    };
    for (WorldLine line; world.Next(line);) {
        switch (line.kind) {
            case WorldLineKind::Body:
                // Numbered from the body's first line, as the editor shows it.
                if (Holds(line.text, upper)) found(line.text, static_cast<int>(line.number - headerNumber));
                break;
            case WorldLineKind::Directory:
                label.clear();
                server.assign(line.text.substr(0, kListedChars));
                if (Holds(line.text, upper)) found(line.text, 0);
                break;
            case WorldLineKind::Header:
                label.assign(line.text.substr(0, 4));
                moduleCounted = false;
                headerNumber = line.number;
                if (Holds(line.text, upper)) found(line.text, 0);
                break;
            case WorldLineKind::End:
            case WorldLineKind::Close:
            case WorldLineKind::Outside:
                label.clear();
                break;
        }
    }
    world.Close();
}

void ListProblems(Editor& ed, FindState& state) {
    state.listed.clear();
    state.found = static_cast<long>(state.findings.size());
    state.modules = 0;
    const std::string fileName = "gametext.dat";
    std::vector<const WorldFinding*> waiting;
    for (const WorldFinding& f : state.findings) waiting.push_back(&f);
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const WorldFinding* a, const WorldFinding* b) { return a->line < b->line; });
    std::vector<FindResult> placed(state.findings.size());
    for (size_t i = 0; i < state.findings.size(); ++i) placed[i].text = FormatFinding(fileName, state.findings[i]);
    auto index = [&](const WorldFinding* f) { return static_cast<size_t>(f - state.findings.data()); };
    size_t next = 0;
    while (next < waiting.size() && waiting[next]->line < 1) ++next;
    FileServices& files = ed.platform.Files();
    if (next < waiting.size() && files.Exists(ed.GameTextFileName)) {
        // The places as a search finds them: the same walk of servers,
        // headers and bodies; only the lines findings name are looked at.
        WorldReader world(files, ed.GameTextFileName);
        world.Want(WorldReader::Outside, {false, ""});
        std::string server, label;
        int64_t headerNumber = 0;
        for (WorldLine line; next < waiting.size() && world.Next(line);) {
            // Before the line a finding names, only where it stands matters.
            for (; next < waiting.size() && waiting[next]->line < line.number; ++next) {
                FindResult& r = placed[index(waiting[next])];
                if (!server.empty()) r.server = server;
            }
            int at = -1;  // the body line, 0 for a header or directory line, -2 for an end marker
            switch (line.kind) {
                case WorldLineKind::Directory:
                    server.assign(line.text.substr(0, kListedChars));
                    label.clear();
                    at = 0;
                    break;
                case WorldLineKind::Header:
                    label.assign(line.text.substr(0, 4));
                    headerNumber = line.number;
                    at = 0;
                    break;
                case WorldLineKind::Body:
                    at = static_cast<int>(line.number - headerNumber);
                    break;
                case WorldLineKind::End:
                    at = -2;
                    break;
                case WorldLineKind::Close:
                case WorldLineKind::Outside:
                    label.clear();
                    break;
            }
            for (; next < waiting.size() && waiting[next]->line == line.number; ++next) {
                FindResult& r = placed[index(waiting[next])];
                // No screen reaches a line before the first server's.
                if (server.empty()) continue;
                r.server = server;
                if (at >= 0) {
                    r.label = label;
                    r.line = at;
                    if (at > 0) r.lineText.assign(line.text.substr(0, kRowChars));
                } else if (at == -2) {
                    r.label = label;  // the end marker: its module, at the top
                }
            }
            if (line.kind == WorldLineKind::End || line.kind == WorldLineKind::Close) label.clear();
        }
        world.Close();
    }
    for (size_t i = 0; i < placed.size() && i < FindState::kMaxListed; ++i) state.listed.push_back(placed[i]);
}

void ShowFindResults(Editor& ed) {
    FindState& f = *ed.Find;
    f.scroll = std::clamp(f.scroll, 0, LastScroll(f));
    ClearScreen(ed);
    ScreenDrawnNow(ed, ScreenKind::FindResults, ShowFindResults);
    ed.HotspotCount = 0;
    DrawWindow(ed, {1, 1, 304, 180}, "brasswhirl v1", WindowPart::Framed);
    LoadImage(ed, "EXIT.img", 304, 3, 100, kCopyMode);
    AddHotspot(ed, {304, 1, 10, 10}, "QUIT");
    std::string count = f.problems ? FindingCount(f.findings.size())
                                   : Digits(static_cast<int>(f.found)) + " found in " + Digits(static_cast<int>(f.modules)) +
                                         (f.modules == 1 ? " module" : " modules");
    if (f.found > static_cast<long>(f.listed.size()))
        count += ", " + Digits(static_cast<int>(f.found - static_cast<long>(f.listed.size()))) + " not listed";
    DrawBox(ed, {18, 17, 280, 8}, count, Filled(14, 0));
    // The back arrow beside the heading looks like a button: the heading's
    // hotspot reaches over it, as on the module list.
    AddHotspot(ed, kServerBarWithArrow, kFindBack);
    LoadImage(ed, "BACK.img", 8, 18, 100, kCopyMode);
    LoadImage(ed, "SELECT.img", 300, 15, 45, kCopyMode);
    LoadImage(ed, "SELECT.img", 300, 170, 45, kCopyMode);
    // The thumb walks the same 120 pixels as the directory's, over the results.
    int last = LastScroll(f);
    LoadImage(ed, "SCROLBAR.img", 300, (last == 0 ? 0 : f.scroll * 120 / last) + 22, 280, kCopyMode);
    AddHotspot(ed, {300, 15, 10, 8}, kFindUp);
    AddHotspot(ed, {300, 170, 10, 8}, kFindDown);
    for (int r = 1; r <= kPageRows; ++r) {
        size_t i = static_cast<size_t>(f.scroll + r - 1);
        if (i >= f.listed.size()) break;
        Rect row{18, 8 * r + 17, 280, 8};
        DrawRowBox(ed, row, RowText(f, f.listed[i]), Filled(0, 15));
        AddHotspot(ed, row, FindResultLabel(static_cast<int>(i) + 1));
    }
    DrawBox(ed, {19, 180, 280, 8}, f.problems ? std::string("F8: what --check finds") : "FIND: " + f.query,
            Filled(2, 10));
    RedrawMessage(ed, MessagePlace::BelowBar);
}

void GoToFindResults(Editor& ed) { ScreenIsNow(ed, ScreenKind::FindResults, ShowFindResults); }

void ScrollFindResults(Editor& ed, int rows) {
    FindState& f = *ed.Find;
    f.scroll = std::clamp(f.scroll + rows, 0, LastScroll(f));
    GoToFindResults(ed);
}

}  // namespace bw
