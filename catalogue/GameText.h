// The game text file's shared procedures: the copy-back of every rewrite,
// the server block append and the company list.
#pragma once
#include <string>

#include "core/Editor.h"

namespace bw {

// Second pass of every rewrite: the scratch file, trimmed and upper-cased,
// replaces the game text file whole (never left half written).
void CopyBackGameText(Editor& ed);
// Appends an empty line, the directory line upper-cased and "#CLOSE#".
void AppendServerBlock(Editor& ed, const std::string& directoryLine);
// Rewrites company.dat from ServerEntries with the current date and time.
void WriteCompanyList(Editor& ed);

}  // namespace bw
