// The operating system's notice of changes to the world's files, behind
// one small interface: the build picks the file that implements it for the
// system (inotify on Linux, ReadDirectoryChangesW on Windows, none
// elsewhere).
//
// Another program saves a file in place or writes a new one and renames it
// over the old, so the folder is watched, not the file, and every kind of
// change to the names asked for counts. The notice is taken on a thread of
// its own that sleeps in the system's wait while nothing happens; a burst
// of changes (one save is many writes) gives one notice once the folder has
// been quiet for a moment, so no half-written file is read.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bw {

class WorldWatch {
public:
    virtual ~WorldWatch() = default;
    // True once a change to one of the names came since the last call.
    virtual bool TakeChange() = 0;
};

// Watches `folder` for changes to the files called `names`; `wake` runs on
// the watch's thread after each notice (to end the event wait). nullptr
// where the system gives no such notice or refuses it (too many watches).
std::unique_ptr<WorldWatch> StartWorldWatch(const std::string& folder, const std::vector<std::string>& names,
                                            std::function<void()> wake);

}  // namespace bw
