// Find across the world: every directory line, module header and body line
// of the game text file that holds a text, letters compared without regard
// to case (a to z only, as the file's upper-casing counts them), and the
// results screen that lists them.
//
// What a body line is follows the module loader: the lines after a module
// header up to its end marker (or the next line of the file's structure).
// Nothing behind the first byte 26 is read.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "catalogue/WorldCheck.h"
#include "core/Editor.h"

namespace bw {

// Characters a result row shows: the row is 280 pixels of 5-pixel cells.
inline constexpr size_t kFoundTextChars = 55;

struct FindResult {
    std::string server;  // the directory line of the block, cut as the directory lists it
    std::string label;   // the module's label; empty for a directory line
    int line = 0;        // the body line's number (1 = after the header); 0 for a header or directory line
    std::string text;    // the line found, trimmed, cut to what a row can show
    // For a problem row, whose text is the finding: the body line it names,
    // cut as `text` is, by which it is found again after the file changed.
    std::string lineText;
};

// A search and where it began, kept while its results are browsed.
struct FindState {
    // At most this many results are listed; the count says how many more.
    static constexpr size_t kMaxListed = 1000;

    std::string query;
    std::vector<FindResult> listed;
    long found = 0;    // every line found, listed or not
    long modules = 0;  // modules holding at least one of them
    int scroll = 0;    // results before the page's first row

    // The screen the search began on, to go back to.
    enum class Origin { Directory, ModuleList, Editor } origin = Origin::Directory;
    std::string originServer;  // the module list's server, or the open module's
    std::string originModule;  // the open module's label
    int originFirst = 1;       // the editor window's first line
    // A result is open in the editor: its server bar leads back to the results.
    bool resultOpen = false;
    std::string openLabel;

    // The problems list (F8) rather than a search: the checker's findings,
    // each row one of them, found where it lies.
    bool problems = false;
    std::vector<WorldFinding> findings;
};

// The labels of the results screen's hotspots; none can be a server row
// ("#" first) or a module row ("****" in characters 5 to 8), and no
// dispatcher test before the find's own matches them.
inline constexpr const char* kFindBack = "FIND:BACK";
inline constexpr const char* kFindUp = "FIND:UP";
inline constexpr const char* kFindDown = "FIND:DN";
// Result n (from 1) is labelled "FIND:" and n in decimal.
std::string FindResultLabel(int n);
// The result a label names (1..), or 0.
int FindResultNumber(const std::string& label);

// Searches the game text file for state.query, filling listed, found and
// modules. A missing or empty file finds nothing.
void SearchWorld(Editor& ed, FindState& state);

// The problems list: the findings of the world checker (what --check
// reports, in its words, with the file's name and line), kept in
// state.findings, each listed at the place it names: a body line, a module
// header or a directory line, or (the file as a whole, or past what the
// editor reads) nowhere, a row that opens nothing.
void ListProblems(Editor& ed, FindState& state);

// The results screen, laid out as the directory: the count in the heading
// row (a click there goes back), 19 result rows, the scroll arrows.
void ShowFindResults(Editor& ed);
// Makes the results screen the one on show, drawn from ed.Find when the loop
// (or the next drawing over it) comes to it; draws nothing itself.
void GoToFindResults(Editor& ed);
// The arrows and the wheel: kFindScrollStep rows at a time, as far as the
// last result.
inline constexpr int kFindScrollStep = 10;
void ScrollFindResults(Editor& ed, int rows);

}  // namespace bw
