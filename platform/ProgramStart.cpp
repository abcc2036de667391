/*
 * Copies the arguments after the program's name into strings, bytes unchanged.
 */
#include "platform/ProgramStart.h"

namespace bw {

std::vector<std::string> StartProcess(int argc, char** argv) {
    // With argc 0, argv + 1 would lie beyond the range's end.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace bw
