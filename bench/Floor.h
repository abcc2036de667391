// The floors the write actions are measured against: the file work that the
// crash-safe replace cannot do without, done plainly with the system's own
// calls, in large blocks, with nothing else around it. Each works on files
// of its own beside the world (a copy of the world's bytes in the same
// folder), so it never disturbs what the editor keeps of gametext.dat.
#pragma once
#include <string>

namespace bw::bench {

// Every step, in order, of the rewrite floor:
//   read FILE, write its bytes to SCRATCH (written over, cut to length),
//   read SCRATCH, write its bytes to FILE.tmp (a new file), fsync FILE.tmp,
//   rename FILE.tmp over FILE (the replaced version goes with it), fsync
//   the folder.
void RewriteFloor(const std::string& file, const std::string& scratch);

// The same steps, with the one piece of work the file's format asks of
// every rewrite done as cheaply as it can be: each byte copied back to
// FILE.tmp is upper-cased on its way (a to z), in one pass over each block.
// (The editor also trims each line and puts CR LF at its end, which costs a
// look at each line, and takes the screens' index and the undo's checksum;
// this floor does none of that.) What a rewrite costs beyond it is the
// editor's own.
void RewriteFloorUpperCased(const std::string& file, const std::string& scratch);

// Every step, in order, of the append floor (a new server):
//   write a two-line list to LIST.tmp (a new file), fsync it,
//   read FILE, write its bytes and a three-line block to FILE.tmp (a new
//   file), fsync FILE.tmp, rename FILE.tmp over FILE, rename LIST.tmp over
//   LIST, fsync the folder.
// The block stays: FILE grows by it at every call.
void AppendFloor(const std::string& file, const std::string& list);

// A copy of `from` at `to`, for a floor to work on.
void CopyForFloor(const std::string& from, const std::string& to);

}  // namespace bw::bench
