// Starting another program without a shell: the words are never parsed by
// one, so nothing in them or in the environment can turn into a different
// command.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace bw {

// The program to run for `name`: the current folder first, then each folder
// of PATH, as DOS searched. Only a regular file this user may execute
// counts. A name with a "/" is taken as a path. "" when nothing is found.
std::string FindProgram(const std::string& name);

// A command line split into words as a shell splits plain words: at runs of
// blanks, tabs and line ends; '...' and "..." keep what they enclose as part
// of a word (the quotes go). Nothing is expanded: no variables, no globs, no
// backslash escapes. An unclosed quote runs to the end.
std::vector<std::string> SplitCommandWords(const std::string& line);

// Starts `words` (argv, not empty) in this process's environment and folder:
// words[0] as the path `path` when it is given, else found on PATH. 0 and
// the child in `pid`, or the errno of the failure (ENOENT: no such program,
// ENOEXEC: not a format this system runs, a DOS program for one).
int StartProgram(const std::vector<std::string>& words, const std::string& path, pid_t& pid);

// Starts the game player for "preview": the command line `player` (the
// value of BRASSWHIRL_PLAYER; null or blank: none) split into words, else
// `command` found by FindProgram. "" and the child in `pid` when it runs;
// otherwise the line that tells the author what was looked for and why it
// does not run.
std::string StartPlayer(const std::string& command, const char* player, pid_t& pid);

// True once the program has ended (it is then reaped); false while it runs.
// Never waits.
bool ProgramFinished(pid_t pid);

}  // namespace bw
