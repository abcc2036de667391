// Image files: a 7-byte header (kind 0xFD, segment, offset, length) and a
// sprite block.
#pragma once
#include <string>

#include "core/Editor.h"

namespace bw {

// Where an art file is read from: the world folder (current folder) when it
// holds the file, else the platform's art folder; the name as given when
// neither has it (so opening it reports "File not found").
std::string ArtPath(Editor& ed, const std::string& file);

// Shows `file` with its top-left corner at (x, y); mode 0 copy, 1 XOR, other
// values read the file and draw nothing. The file must fit a buffer of
// (bufsize + 1) * 4 bytes.
void LoadImage(Editor& ed, const std::string& file, int x, int y, int bufsize, int mode);

}  // namespace bw
