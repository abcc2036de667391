// The game text file's shared procedures: the two passes of every rewrite,
// the server block append and the company list.
//
// A change to the game text file (other than a new server) is one rewrite:
//
//     ChangePass(ed, [&](const std::string& line, TextReader& in, TextWriter& out) {
//         // `line` is the next line of gametext.dat, leading spaces removed.
//         // Write what the change asks for to the scratch file, as a rule the
//         // line itself: out.WriteLine(line). To skip lines (an old module
//         // body), read them here: while (!in.AtEnd()) { ... in.ReadLine() ... }
//     });
//     CopyBackGameText(ed);
//
// ChangePass fills gamecode.dat; CopyBackGameText then replaces gametext.dat
// with it, trimmed and upper-cased, so the change pass may write lines in any
// case. An empty game text file gives the change no line at all.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "catalogue/TextFile.h"
#include "core/Editor.h"

namespace bw {

inline constexpr const char* kCompanyFileName = "company.dat";

// One line of the change pass: the trimmed line just read, the game text file
// (for reading on past it) and the scratch file.
using ChangeStep = std::function<void(const std::string& line, TextReader& in, TextWriter& out)>;

// First pass of a rewrite: gametext.dat line by line through `change` into
// gamecode.dat. gametext.dat itself is not touched.
void ChangePass(Editor& ed, const ChangeStep& change);

// Second pass of every rewrite: the scratch file, trimmed and upper-cased,
// replaces the game text file whole. The new content goes to a temporary file
// beside it first, so a failure at any point leaves the old file as it was.
// The scratch file stays in place. CurrentServer is upper-cased with the file.
void CopyBackGameText(Editor& ed);

// What an append replaced, so that it can be taken back.
struct AppendedBlock {
    bool created = false;  // the game text file did not exist before
    int64_t start = 0;     // where the block was written
    std::string replaced;  // the old bytes from `start` on (from a byte 26)
};

// Appends an empty line, the directory line upper-cased and "#CLOSE#". A byte
// 26 among the last 128 bytes is cut away with everything after it first, so
// no old bytes reappear as lines. An append that fails part-way is taken back
// before the failure is reported.
AppendedBlock AppendServerBlock(Editor& ed, const std::string& directoryLine);
// Puts the game text file back as it was before the append. Never throws:
// it runs while another failure is on its way out.
void TakeBackServerBlock(Editor& ed, const AppendedBlock& block);

// Writes the new company list from ServerEntries, stamped with the current
// date and time, to a temporary file beside company.dat. company.dat itself
// changes only with CommitCompanyList, after the server block was appended.
void WriteCompanyList(Editor& ed);
// Puts the list written by WriteCompanyList in place of company.dat.
void CommitCompanyList(Editor& ed);
// Drops the list written by WriteCompanyList. Never throws.
void DiscardCompanyList(Editor& ed);

// A new server into both files, which change together or not at all: the
// company list (from ServerEntries, which must hold the server already) is
// written aside, the server block appended, and only then the list put in
// place. Any failure leaves gametext.dat and company.dat as they were.
void RecordServer(Editor& ed, const std::string& directoryLine);

}  // namespace bw
