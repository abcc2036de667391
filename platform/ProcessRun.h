// Starting another program the way DOS's command processor found it, but
// without a shell: the name is never parsed, so nothing in it or in the
// environment can turn it into a different command.
#pragma once
#include <string>
#include <sys/types.h>

namespace bw {

// The program to run for `name`: the current folder first, then each folder
// of PATH, as DOS searched. Only a regular file this user may execute
// counts. A name with a "/" is taken as a path. "" when nothing is found.
std::string FindProgram(const std::string& name);

// Starts `path` with argv[0] = `name` and no further arguments, in this
// process's environment and folder. Throws FatalError("Out of memory") when
// the system lacks memory or process slots, ("Illegal function call") for
// any other failure to start.
pid_t StartProgram(const std::string& path, const std::string& name);

// True once the program has ended (it is then reaped); false while it runs.
// Never waits.
bool ProgramFinished(pid_t pid);

}  // namespace bw
