// The world folder: the program works in the current folder, as it did on
// DOS; a folder named on the command line is entered before anything else.
#pragma once
#include <string>

namespace bw {

// Makes path the current folder. False, with the reason in error, when it
// is missing or not a folder (nothing changes then).
bool EnterFolder(const std::string& path, std::string& error);

// The current folder's absolute path ("." when the system cannot say).
std::string CurrentFolder();

}  // namespace bw
