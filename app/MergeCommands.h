// The world under version control:
//   brasswhirl --merge [-L OURS-NAME [-L BASE-NAME [-L THEIRS-NAME]]] BASE OURS THEIRS [PATH]
//       three versions merged by servers and modules, the result written
//       over OURS (git's merge driver: %O %A %B %P); a PATH whose last part
//       is company.dat merges the company list instead
//   brasswhirl --diff OLD NEW
//   brasswhirl --diff PATH OLD OLD-HEX OLD-MODE NEW NEW-HEX NEW-MODE
//       the changes by server and module (the second form is git's
//       external diff)
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace bw {

// Exit statuses: 0 merged clean, 1 conflicts left in the file (each named
// on err as PATH:LINE), 2 an error (said on err; OURS untouched).
int RunWorldMerge(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Exit statuses: 0 no change (and always for git's seven arguments, which
// git takes a non-zero status of as a failure), 1 changes listed, 2 an error.
int RunWorldDiff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace bw
