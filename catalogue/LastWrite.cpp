#include "catalogue/LastWrite.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "catalogue/GameText.h"
#include "catalogue/LineKinds.h"
#include "catalogue/Replace.h"
#include "catalogue/ServerScreen.h"
#include "core/Limits.h"
#include "core/Text.h"
#include "platform/Fatal.h"

namespace bw {
namespace {

// The name of the write, from the label whose action made it.
std::string WriteName(const std::string& label) {
    if (label == "MAP") return "NEW SERVER";
    if (label == "ADD NEW SUB MODULE") return "NEW MODULE";
    if (label.empty() || label.size() > 24) return "the last write";
    return label;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file at `path` is still this version. Its stamp must match where one
// can be told; its bytes are checked too when `readBytes` is set (a stamp
// alone cannot prove a file unchanged: times tick coarsely).
bool StillIs(FileServices& files, const std::string& path, const FileVersion& v, bool readBytes) {
    if (!v.exists) return !files.Exists(path);
    FileStamp now = files.Stamp(path);
    if ((v.stamp.known || now.known) && !(now == v.stamp)) return false;
    if (!files.Exists(path)) return false;
    if (readBytes && v.hash) return HashOfFile(files, path) == *v.hash;
    return v.stamp.known || v.hash.has_value();
}

FileVersion Present(FileServices& files, const std::string& path, std::optional<uint64_t> hash) {
    return {true, files.Stamp(path), hash};
}

void CopyInto(FileServices& files, const std::string& from, RawFile& out) {
    std::unique_ptr<RawFile> in = files.Open(from, OpenMode::Read);
    std::vector<uint8_t> buffer(TextReader::kBlockSize);
    for (size_t n; (n = in->Read(buffer.data(), buffer.size())) > 0;) out.Write(buffer.data(), n);
    in->Close();
}

// Puts the backup's version in the file's place and the file's in the
// backup's, each step crash-safe: a rename, or a copy into a temporary
// file that is synced and renamed.
void Swap(FileServices& files, LastWrite::File& f) {
    const std::string bak = BackupPathFor(f.path);
    FileVersion there, aside;
    if (f.there.exists && f.aside.exists) {
        Replacement r = BeginReplace(files, f.path);
        try {
            CopyInto(files, bak, r.out.File());
            r.out.Commit();
            std::optional<uint64_t> copied;
            if (*r.written) copied = (*r.written)->Value();
            // The version moving aside gets a second name first and then
            // takes the backup's in one rename: there is a backup at every
            // moment, never a gap where the old one is gone.
            files.KeepBackup(f.path, bak + ".tmp");
            files.Rename(bak + ".tmp", bak);
            files.Rename(f.path + ".tmp", f.path);
            files.SyncFolderOf(f.path);
            there = Present(files, f.path, copied);
        } catch (...) {
            AbandonReplace(files, f.path);
            try {
                files.Remove(bak + ".tmp");
            } catch (...) {
                // A stray second name harms nothing.
            }
            throw;
        }
        aside = Present(files, bak, f.there.hash);
    } else if (f.there.exists) {
        // The write made the file: taking it back moves it aside whole.
        files.Rename(f.path, bak);
        files.SyncFolderOf(f.path);
        aside = Present(files, bak, f.there.hash);
    } else if (f.aside.exists) {
        files.Rename(bak, f.path);
        files.SyncFolderOf(f.path);
        there = Present(files, f.path, f.aside.hash);
    }
    f.there = there;
    f.aside = aside;
}

}  // namespace

FileVersion VersionBeforeReplace(FileServices& files, const std::string& target) {
    FileVersion v;
    v.exists = files.Exists(target);
    if (!v.exists) return v;
    v.stamp = files.Stamp(target);
    // Where no stamp can be told, only the bytes can say later that the
    // backup still holds this version.
    if (!v.stamp.known) v.hash = HashOfFile(files, target);
    return v;
}

void NoteReplace(Editor& ed, const std::string& target, const FileVersion& before, uint64_t hash) {
    FileServices& files = ed.platform.Files();
    std::shared_ptr<LastWrite> previous = ed.LastWriteRecord;
    if (!previous || previous->click != ed.ClickNumber) {
        auto fresh = std::make_shared<LastWrite>();
        fresh->click = ed.ClickNumber;
        fresh->what = WriteName(ed.ActionText);
        ed.LastWriteRecord = fresh;
    } else {
        previous.reset();  // the same action's record, not an earlier one
    }
    LastWrite& record = *ed.LastWriteRecord;
    for (const LastWrite::File& f : record.files) {
        // The backup now holds this action's own first version, not the
        // one before the action: no single step takes it back.
        if (f.path == target) {
            record.usable = false;
            return;
        }
    }
    LastWrite::File f;
    f.path = target;
    f.there = Present(files, target, hash);
    f.aside = before;
    if (before.exists) f.aside.stamp = files.Stamp(BackupPathFor(target));
    // The version replaced is, as a rule, the one the previous write left:
    // its checksum is known from then.
    if (before.exists && !f.aside.hash && previous) {
        for (const LastWrite::File& p : previous->files)
            if (p.path == target && p.there.exists && p.there.stamp.known && p.there.stamp == before.stamp)
                f.aside.hash = p.there.hash;
    }
    record.files.push_back(f);
}

std::string SwapLastWrite(Editor& ed, bool redo) {
    const std::string verb = redo ? "redone" : "undone";
    const std::shared_ptr<LastWrite> record = ed.LastWriteRecord;
    if (!record || !record->usable || record->undone != redo || record->files.empty())
        return redo ? "nothing to redo" : "nothing to undo";
    FileServices& files = ed.platform.Files();
    try {
        for (const LastWrite::File& f : record->files) {
            if (!StillIs(files, f.path, f.there, true)) return BaseName(f.path) + " changed since: nothing " + verb;
            std::string bak = BackupPathFor(f.path);
            if (!StillIs(files, bak, f.aside, true)) return BaseName(bak) + " changed since: nothing " + verb;
        }
    } catch (const FatalError& error) {
        return std::string(error.what()) + ": nothing " + verb;
    }
    // The last file replaced goes back first (a new server's company list
    // before its game text file), so that a failure of the second leaves
    // the first to be put back.
    std::vector<LastWrite::File*> done;
    try {
        for (auto f = record->files.rbegin(); f != record->files.rend(); ++f) {
            Swap(files, *f);
            done.push_back(&*f);
        }
    } catch (const FatalError& error) {
        for (auto f = done.rbegin(); f != done.rend(); ++f) {
            try {
                Swap(files, **f);
            } catch (const FatalError&) {
                // Each file is whole either way; the failure is reported.
            }
        }
        record->usable = false;
        std::string name = BaseName(error.detail.empty() ? std::string("gametext.dat") : error.detail);
        return std::string(error.what()) + ": " + name + " - nothing " + verb;
    }
    record->undone = !redo;
    return verb + ": " + record->what;
}

void TakeBackOnServerScreen(Editor& ed, bool redo, int mode) {
    ed.MessageText = SwapLastWrite(ed, redo);
    if (mode == kModuleListScreen) {
        bool stands = false;
        for (const std::string& server : ReadDirectoryLines(ed))
            if (Left(server, kServerKeyChars) == Left(ed.CurrentServer, kServerKeyChars)) stands = true;
        if (stands) {
            ed.ActionText = ed.CurrentServer;
            ShowServerScreen(ed, kModuleListScreen);
            ed.ActionText.clear();
            return;
        }
    }
    // The directory keeps entries past the last line it read: a server the
    // swap took away must not stay listed.
    for (int i = 1; i <= kTableEntries; ++i) ed.ServerEntries(i).clear();
    ShowServerScreen(ed, kDirectoryScreen);
}

}  // namespace bw
