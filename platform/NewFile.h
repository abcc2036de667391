// Files written through the C library (the PNG writer's): opened by name
// on the system's own terms, so that a name that is not ASCII works on
// Windows as it does on POSIX.
#pragma once
#include <cstdio>
#include <string>

namespace bw {

// Opens `path` for writing from its start (created, or emptied); null with
// the system's reason in error.
FILE* OpenForWriting(const std::string& path, std::string& error);

// Creates `path` new, never opening what is there already (a link
// included): null, with `exists` set when the name was taken.
FILE* CreateNewFile(const std::string& path, bool& exists, std::string& error);

// Removes the file at `path`; missing is fine.
void RemoveFile(const std::string& path);

}  // namespace bw
