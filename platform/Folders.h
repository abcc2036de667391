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

// Where the user's own data goes: $XDG_DATA_HOME when it is an absolute
// path, else $HOME/.local/share; "" when neither can be told (a relative
// value is ignored, as desktops ignore it). On Windows: %LOCALAPPDATA%.
std::string UserDataHome();
std::string UserDataHome(const char* xdgDataHome, const char* home);

// Makes the folder and any missing folder above it, each new one readable
// by its owner only. True when the path is a folder afterwards; otherwise
// false, with the reason and the part that failed in error.
bool MakeFolders(const std::string& path, std::string& error);

// True when `path` names its place from the top (POSIX: "/..."; Windows:
// a drive, a network name or the current drive's top).
bool IsAbsolutePath(const std::string& path);

// True when `path` is a folder (or leads to one).
bool FolderExists(const std::string& path);

// True when anything at all stands under the name: a file, a folder, a
// link (even one that leads nowhere).
bool NameTaken(const std::string& path);

}  // namespace bw
