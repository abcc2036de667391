// The program's first step: the process set up as the system expects, and
// the command line's words (after the program's name) in UTF-8.
#pragma once
#include <string>
#include <vector>

namespace bw {

// On Windows the words come from the wide command line (argv is in the
// ANSI code page there), and a window program started from a console
// prints --help, --version and --check into that console.
std::vector<std::string> StartProcess(int argc, char** argv);

}  // namespace bw
