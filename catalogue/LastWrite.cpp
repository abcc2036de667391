#include "catalogue/LastWrite.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "catalogue/GameText.h"
#include "catalogue/LineKinds.h"
#include "catalogue/Replace.h"
#include "catalogue/ServerScreen.h"
#include "catalogue/UndoOverChange.h"
#include "catalogue/WorldMerge.h"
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

// A version read through once: its checksum, and its bytes while there
// are at most kKeptWriteBytes of them, where they are asked for.
struct ReadVersion {
    uint64_t hash = 0;
    std::optional<std::string> bytes;
};
ReadVersion ReadThrough(FileServices& files, const std::string& path, bool keep) {
    std::unique_ptr<RawFile> in = files.Open(path, OpenMode::Read);
    std::vector<uint8_t> buffer(TextReader::kBlockSize);
    ContentHash hash;
    ReadVersion v;
    if (keep) v.bytes.emplace();
    for (size_t n; (n = in->Read(buffer.data(), buffer.size())) > 0;) {
        hash.Add(buffer.data(), n);
        if (!v.bytes) continue;
        if (v.bytes->size() + n > kKeptWriteBytes) v.bytes.reset();
        else v.bytes->append(reinterpret_cast<const char*>(buffer.data()), n);
    }
    in->Close();
    v.hash = hash.Value();
    return v;
}

// How a file's two versions change places.
enum class Move {
    Swap,   // both exist: each takes the other's name
    Aside,  // the write made the file: it goes aside whole, as the backup
    Back,   // the write took the file away: the backup comes back
};

Move MoveOf(const LastWrite::File& f) {
    if (f.there.exists && f.aside.exists) return Move::Swap;
    return f.there.exists ? Move::Aside : Move::Back;
}

struct Step {
    Move move;
    std::string path;  // the file replaced; its backup is path.bak
};

// The names a swap stages its versions under: the version coming back
// waits as path.tmp, the version going aside gets a second name as
// path.bak.tmp, and only then does either take its place.
std::string Waiting(const std::string& path) { return path + ".tmp"; }
std::string Leaving(const std::string& path) { return BackupPathFor(path) + ".tmp"; }

const char* kJournalHead = "brasswhirl: a swap of the last write is under way";

const char* MoveWord(Move m) {
    switch (m) {
        case Move::Swap: return "SWAP";
        case Move::Aside: return "ASIDE";
        case Move::Back: return "BACK";
    }
    return "";
}

void IgnoreFailure(const std::function<void()>& f) {
    try {
        f();
    } catch (...) {
        // Used only where a stray name harms nothing.
    }
}

// Step one, for a swap: the version coming back waits as path.tmp and the
// file's version gets a second name, path.bak.tmp. Nothing the editor or
// the game reads has changed yet.
// - The backup's version whole: path.tmp is a second name of the backup, a
//   hard link where the file system allows one (nothing is copied, and the
//   version stays the very file already on the disk), else a synced copy.
// - `coming`, where another program's change is kept in it: written to
//   path.tmp with the file's permissions and synced. Returns its checksum,
//   where it is known.
std::optional<uint64_t> Prepare(FileServices& files, const Step& s, const std::string* coming = nullptr) {
    if (!coming) {
        // A write-protected file refuses the swap as it refuses a write
        // (the renames alone would not ask). A link in the company list's
        // place is not opened: that would reach the file it leads to.
        if (files.ReplaceTarget(s.path) == s.path) files.Open(s.path, OpenMode::ReadWrite)->Close();
        try {
            files.KeepBackup(BackupPathFor(s.path), Waiting(s.path));
            files.KeepBackup(s.path, Leaving(s.path));
        } catch (...) {
            IgnoreFailure([&] { files.Remove(Leaving(s.path)); });
            AbandonReplace(files, s.path);
            throw;
        }
        return std::nullopt;
    }
    Replacement r = BeginReplace(files, s.path);
    try {
        r.out.File().Write(reinterpret_cast<const uint8_t*>(coming->data()), coming->size());
        r.out.Commit();
        files.KeepBackup(s.path, Leaving(s.path));
    } catch (...) {
        IgnoreFailure([&] { files.Remove(Leaving(s.path)); });
        AbandonReplace(files, s.path);
        throw;
    }
    if (*r.written) return (*r.written)->Value();
    return std::nullopt;
}

// Step one of a move aside: the file gets a second name, under which it
// takes the backup's place once the file's own name is gone.
void PrepareAside(FileServices& files, const Step& s) { files.KeepBackup(s.path, Leaving(s.path)); }

// Takes a prepared (or half-done) swap of one file back to where it
// started: the file's own version in place, the backup as it was.
void Unprepare(FileServices& files, const Step& s) {
    if (s.move == Move::Aside) {
        if (!files.Exists(Leaving(s.path))) return;
        if (files.Exists(s.path)) {
            files.Remove(Leaving(s.path));
        } else {
            files.Rename(Leaving(s.path), s.path);
            files.SyncFolderOf(s.path);
        }
        return;
    }
    if (s.move != Move::Swap) return;
    if (files.Exists(Leaving(s.path)) && !files.Exists(Waiting(s.path))) {
        // The waiting version is in place already: the leaving one,
        // under its second name, goes back.
        files.Rename(Leaving(s.path), s.path);
        files.SyncFolderOf(s.path);
        return;
    }
    // The second name goes first: a waiting copy without it is a stray
    // name, while the second name without a waiting copy would read, to
    // Finish, as a swap half done.
    files.Remove(Leaving(s.path));
    AbandonReplace(files, s.path);
}

// Brings one file's swap to its end from wherever it stands: each rename
// leaves both versions whole under names of their own, and a step already
// done is not done again. Run again after a kill, it goes on from there.
void Finish(FileServices& files, const Step& s) {
    const std::string bak = BackupPathFor(s.path);
    switch (s.move) {
        case Move::Swap:
            // Only while the leaving version has its second name is there a
            // step to do: the waiting version first takes the file's name
            // (the leaving one still under path.bak.tmp), then the leaving
            // one takes the backup's.
            if (!files.Exists(Leaving(s.path))) return;
            if (files.Exists(Waiting(s.path))) files.Rename(Waiting(s.path), s.path);
            files.Rename(Leaving(s.path), bak);
            break;
        case Move::Aside:
            // Under its second name the file is whole while its own name
            // goes; then it takes the backup's, whatever stood there (a
            // backup older than the write, of no version in the record).
            if (!files.Exists(Leaving(s.path))) return;
            files.Remove(s.path);
            files.Rename(Leaving(s.path), bak);
            break;
        case Move::Back:
            if (files.Exists(s.path) || !files.Exists(bak)) return;
            files.Rename(bak, s.path);
            break;
    }
    files.SyncFolderOf(s.path);
}

// A finished swap of one file, swapped back the same crash-safe way.
void Reverse(FileServices& files, const Step& s) {
    const std::string bak = BackupPathFor(s.path);
    switch (s.move) {
        case Move::Swap:
            files.KeepBackup(bak, Waiting(s.path));
            files.KeepBackup(s.path, Leaving(s.path));
            Finish(files, s);
            return;
        case Move::Aside: Finish(files, {Move::Back, s.path}); return;
        case Move::Back:
            PrepareAside(files, s);
            Finish(files, {Move::Aside, s.path});
            return;
    }
}

// The journal names every file of the swap and how it moves. It is in
// place (written aside, synced and renamed) before the first file changes
// and goes once the last is done, so a start after a kill finds the swap
// and takes every file to its end: the game text file and the company
// list never tell of two different worlds.
void WriteJournal(FileServices& files, const std::string& journal, bool redo, const std::vector<Step>& steps) {
    const std::string aside = journal + ".tmp";
    try {
        TextWriter out(files.Open(aside, OpenMode::Write));
        out.WriteLine(kJournalHead);
        out.WriteLine(redo ? "REDO" : "UNDO");
        for (const Step& s : steps) {
            if (s.path.find_first_of("\r\n") != std::string::npos) throw FatalError("Bad file name", s.path);
            out.WriteLine(std::string(MoveWord(s.move)) + " " + s.path);
        }
        out.WriteLine("END");
        out.Commit();
        files.Rename(aside, journal);
        files.SyncFolderOf(journal);
    } catch (...) {
        IgnoreFailure([&] { files.Remove(aside); });
        throw;
    }
}

void RemoveJournal(FileServices& files, const std::string& journal) {
    files.Remove(journal);
    files.SyncFolderOf(journal);
}

std::string SwapFailed(const FatalError& error, const std::string& tail) {
    std::string name = BaseName(error.detail.empty() ? std::string("gametext.dat") : error.detail);
    return std::string(error.what()) + ": " + name + " - " + tail;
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

void NoteReplace(Editor& ed, const std::string& target, const FileVersion& before, uint64_t hash,
                 std::string* bytes) {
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
    if (target == ReplacedFile(files, ed.GameTextFileName)) {
        f.gameText = true;
        // The index of the version that went aside, while it still stands
        // for it (the write has not made its own known yet).
        if (before.exists) f.asideIndex = KeptIndexOf(ed, before.stamp);
        if (bytes) f.therePrints = PrintsOfBytes(std::move(*bytes));
        if (previous && f.aside.exists)
            for (const LastWrite::File& p : previous->files)
                if (p.path == target && p.there.exists && p.there.stamp.known && p.there.stamp == before.stamp)
                    f.asidePrints = p.therePrints;
    }
    record.files.push_back(f);
}

namespace {

// One try of the swap. `raced`: another program saved while it was being
// made ready, and nothing was touched; the caller tries again.
std::string SwapOnce(Editor& ed, bool redo, bool& raced) {
    const std::string verb = redo ? "redone" : "undone";
    const std::shared_ptr<LastWrite> record = ed.LastWriteRecord;
    if (!record || !record->usable || record->undone != redo || record->files.empty())
        return redo ? "nothing to redo" : "nothing to undo";
    FileServices& files = ed.platform.Files();
    const size_t count = record->files.size();
    // A file another program changed since the write (or the last undo):
    // its checksum now, and the version to put in its place, where it
    // is made of units.
    struct Changed {
        bool changed = false;
        uint64_t now = 0;
        std::optional<UndoOverChange> plan;
    };
    std::vector<Changed> over(count);
    std::string refusal;
    try {
        for (size_t j = 0; j < count; ++j) {
            LastWrite::File& f = record->files[j];
            const std::string bak = BackupPathFor(f.path);
            // A file the write made goes aside over whatever backup stands
            // there now (one older than the write): that one is no version
            // the swap must keep.
            if (MoveOf(f) != Move::Aside && !StillIs(files, bak, f.aside, true))
                return BaseName(bak) + " changed since: nothing " + verb;
            if (StillIs(files, f.path, f.there, true)) continue;
            // Taken away, or there where the write took the file away: no
            // part of it can be told from another.
            if (!f.there.exists || !files.Exists(f.path) || MoveOf(f) == Move::Back)
                return BaseName(f.path) + " changed since: nothing " + verb;
            Changed& c = over[j];
            c.changed = true;
            c.now = HashOfFile(files, f.path);
            const bool writeOver = f.writeOver == c.now;
            // Without units (the company list, a world too large) the file
            // is one part, which the write replaced.
            std::string clash = BaseName(f.path);
            if (MoveOf(f) == Move::Swap && f.therePrints) {
                c.plan = PlanUndoOverChange(ReadWorldUnits(files, bak), ReadWorldUnits(files, f.path), *f.therePrints,
                                            writeOver);
                clash = c.plan->clash;
            }
            if (!clash.empty() && !writeOver && refusal.empty())
                refusal = UndoClashText(clash, redo ? "Ctrl+Y" : "Ctrl+Z");
        }
    } catch (const FatalError& error) {
        return std::string(error.what()) + ": nothing " + verb;
    }
    if (!refusal.empty()) {
        // Told once: the same key again writes over these versions.
        for (size_t j = 0; j < count; ++j)
            if (over[j].changed) record->files[j].writeOver = over[j].now;
        return refusal;
    }
    // The index of the version going aside, while one stands for it: kept
    // with the record for when that version comes back.
    std::vector<std::shared_ptr<const GameTextIndex>> leavingIndex(count);
    for (size_t j = 0; j < count; ++j)
        if (record->files[j].gameText && !over[j].changed) leavingIndex[j] = KeptIndexOf(ed, record->files[j].there.stamp);
    // The last file replaced goes back first (a new server's company list
    // before its game text file).
    std::vector<Step> steps;
    for (auto f = record->files.rbegin(); f != record->files.rend(); ++f) steps.push_back({MoveOf(*f), f->path});
    auto changedAt = [&](size_t step) -> Changed& { return over[count - 1 - step]; };
    const std::string journal = JournalPathFor(ed.GameTextFileName);
    std::vector<std::optional<uint64_t>> copied(steps.size());
    std::vector<std::shared_ptr<const WorldPrints>> comingPrints(steps.size());
    size_t prepared = 0;
    try {
        for (; prepared < steps.size(); ++prepared) {
            const Step& s = steps[prepared];
            const Changed& c = changedAt(prepared);
            if (s.move == Move::Swap && c.plan) {
                copied[prepared] = Prepare(files, s, &c.plan->bytes);
            } else if (s.move == Move::Swap) {
                // The backup's version comes back whole. Where the record
                // does not know it by its checksum, or in units (for the
                // opposite key over a change of another program's), it is
                // read once for them: the next swap checks the file by it.
                LastWrite::File& f = record->files[count - 1 - prepared];
                const bool wantPrints = f.therePrints && !f.asidePrints;
                if (wantPrints || !f.aside.hash) {
                    ReadVersion v = ReadThrough(files, BackupPathFor(s.path), wantPrints);
                    copied[prepared] = v.hash;
                    if (v.bytes) comingPrints[prepared] = PrintsOfBytes(std::move(*v.bytes));
                }
                Prepare(files, s);
            }
            else if (s.move == Move::Aside) PrepareAside(files, s);
        }
        // What goes aside must be the version that was checked (and the new
        // one made from), still in the file's place: a save landing since,
        // in place or by a rename, would be put aside or over unseen.
        for (size_t k = 0; k < steps.size(); ++k) {
            const Step& s = steps[k];
            const LastWrite::File& f = record->files[count - 1 - k];
            const std::optional<uint64_t> checked =
                changedAt(k).changed ? std::optional<uint64_t>(changedAt(k).now) : f.there.hash;
            if (s.move == Move::Back || !checked) continue;
            bool same = HashOfFile(files, Leaving(s.path)) == *checked;
            if (same) {
                const FileStamp there = files.Stamp(s.path), leaving = files.Stamp(Leaving(s.path));
                if (!there.known || !(there == leaving)) same = HashOfFile(files, s.path) == *checked;
            }
            if (!same) {
                raced = true;
                throw FatalError("changed again", s.path);
            }
        }
        WriteJournal(files, journal, redo, steps);
    } catch (const FatalError& error) {
        for (size_t i = 0; i < prepared; ++i) IgnoreFailure([&] { Unprepare(files, steps[i]); });
        // A second name given and taken away again changes a file's stamp,
        // not its bytes: the record goes on knowing it. So for the backup,
        // whose version waited under a second name of its own.
        for (size_t j = 0; j < count; ++j) {
            LastWrite::File& f = record->files[j];
            IgnoreFailure([&] {
                if (f.there.exists && f.there.hash && files.Exists(f.path) && HashOfFile(files, f.path) == *f.there.hash)
                    f.there.stamp = files.Stamp(f.path);
            });
            const std::string bak = BackupPathFor(f.path);
            const std::optional<uint64_t> backup = f.aside.hash ? f.aside.hash : over[j].plan ? std::nullopt : copied[count - 1 - j];
            IgnoreFailure([&] {
                if (f.aside.exists && backup && files.Exists(bak) && HashOfFile(files, bak) == *backup) {
                    f.aside.stamp = files.Stamp(bak);
                    f.aside.hash = backup;
                }
            });
        }
        if (raced) return "";
        return SwapFailed(error, "nothing " + verb);
    }
    size_t done = 0;
    try {
        for (; done < steps.size(); ++done) Finish(files, steps[done]);
    } catch (const FatalError& error) {
        record->usable = false;
        // Every file back as it was: the one that failed half-way, then
        // those already swapped. Should that fail too, every file is taken
        // on to its end instead; should that fail as well, the journal stays
        // and the next start finishes the swap.
        std::vector<bool> back(steps.size(), false);  // taken back to where it started
        try {
            Unprepare(files, steps[done]);
            back[done] = true;
            for (size_t i = done; i-- > 0;) {
                Reverse(files, steps[i]);
                back[i] = true;
            }
            for (size_t i = done + 1; i < steps.size(); ++i) {
                Unprepare(files, steps[i]);
                back[i] = true;
            }
            RemoveJournal(files, journal);
            return SwapFailed(error, "nothing " + verb);
        } catch (const FatalError&) {
        }
        try {
            for (size_t i = 0; i < steps.size(); ++i) {
                const Step& s = steps[i];
                if (!back[i]) {
                    Finish(files, s);
                } else if (s.move == Move::Swap) {
                    Reverse(files, s);  // from where it started, a swap is its own reverse
                } else {
                    if (s.move == Move::Aside) PrepareAside(files, s);
                    Finish(files, s);
                }
            }
            RemoveJournal(files, journal);
        } catch (const FatalError&) {
            return SwapFailed(error, "ends at next start");
        }
        return verb + ": " + record->what;
    }
    // A journal that cannot be removed names a swap that is done: at the
    // next start each of its steps finds nothing left to do.
    IgnoreFailure([&] { RemoveJournal(files, journal); });
    for (size_t j = 0; j < count; ++j) {
        LastWrite::File& f = record->files[j];
        const size_t i = count - 1 - j;
        const Changed& c = over[j];
        const FileVersion was = f.there;
        const FileVersion coming = f.aside;
        const std::optional<uint64_t> comes = !c.plan && f.aside.hash ? f.aside.hash : copied[i];
        f.there = f.aside.exists ? Present(files, f.path, comes) : FileVersion{};
        if (c.changed) {
            // The other program's version went aside.
            f.aside = Present(files, BackupPathFor(f.path), c.now);
            f.therePrints = c.plan ? c.plan->coming : f.asidePrints;
            f.asidePrints = c.plan ? c.plan->leaving : nullptr;
        } else {
            f.aside = was.exists ? Present(files, BackupPathFor(f.path), was.hash) : FileVersion{};
            std::swap(f.therePrints, f.asidePrints);
            if (!f.therePrints) f.therePrints = comingPrints[i];
        }
        f.writeOver.reset();
        if (!f.gameText) continue;
        // The backup's version back in place is one the editor knew: its
        // index is the editor's again, and the change the swap made is no
        // news. A version made of another program's change has none yet.
        std::optional<FileStamp> now;
        if (coming.exists && !c.plan) now = KeepIndexOfVersionPutBack(ed, f.asideIndex, coming.stamp);
        else ed.GameTextLayout.reset();
        if (now && !c.changed) ed.KnownWorldStamp = *now;
        f.asideIndex = was.exists && !c.changed ? leavingIndex[j] : nullptr;
    }
    record->undone = !redo;
    return verb + ": " + record->what;
}

}  // namespace

std::string SwapLastWrite(Editor& ed, bool redo) {
    // A save of another program's landing while the swap is made ready
    // sends it back to look at the file again, a few times at most.
    for (int tries = 0; tries < 3; ++tries) {
        bool raced = false;
        std::string message = SwapOnce(ed, redo, raced);
        if (!raced) return message;
    }
    return BaseName(ed.GameTextFileName) + " keeps changing: nothing " + (redo ? "redone" : "undone");
}

std::string JournalPathFor(const std::string& gameText) { return gameText + ".undo"; }

std::string FinishUnfinishedSwap(FileServices& files, const std::string& gameText) {
    const std::string journal = JournalPathFor(gameText);
    try {
        if (!files.Exists(journal) || files.ReplaceTarget(journal) != journal) return "";
        std::vector<std::string> lines;
        {
            // A few short lines at most: anything longer is none of ours.
            std::unique_ptr<RawFile> in = files.Open(journal, OpenMode::Read);
            std::string text(4097, '\0');
            size_t have = 0;
            for (size_t n; have < text.size() && (n = in->Read(reinterpret_cast<uint8_t*>(text.data()) + have,
                                                               text.size() - have)) > 0;)
                have += n;
            in->Close();
            if (have == text.size()) have = 0;
            text.resize(have);
            for (size_t at = 0; at < text.size();) {
                size_t end = text.find("\r\n", at);
                if (end == std::string::npos) break;  // a last line without its end is not the journal's
                lines.push_back(text.substr(at, end - at));
                at = end + 2;
            }
        }
        // Only a journal this editor wrote, naming only this world's own
        // files, moves anything: one from an archive cannot rename the
        // author's other files.
        const std::string unknown = BaseName(journal) + " not understood: left alone";
        if (lines.size() < 3 || lines[0] != kJournalHead || (lines[1] != "UNDO" && lines[1] != "REDO") ||
            lines.back() != "END")
            return unknown;
        std::vector<Step> steps;
        const std::string own[] = {ReplacedFile(files, gameText), kCompanyFileName};
        for (size_t i = 2; i + 1 < lines.size(); ++i) {
            const std::string& line = lines[i];
            size_t space = line.find(' ');
            if (space == std::string::npos) return unknown;
            const std::string word = line.substr(0, space), path = line.substr(space + 1);
            Step s{Move::Swap, path};
            if (word == "ASIDE") s.move = Move::Aside;
            else if (word == "BACK") s.move = Move::Back;
            else if (word != "SWAP") return unknown;
            if (path != own[0] && path != own[1]) return unknown;
            steps.push_back(s);
        }
        for (const Step& s : steps) Finish(files, s);
        RemoveJournal(files, journal);
        return lines[1] == "UNDO" ? "an unfinished undo was finished" : "an unfinished redo was finished";
    } catch (const FatalError& error) {
        return std::string(error.what()) + ": unfinished undo left as it is";
    } catch (...) {
        return "unfinished undo left as it is";
    }
}

void TakeBackOnServerScreen(Editor& ed, bool redo, int mode) {
    ed.MessageText = SwapLastWrite(ed, redo);
    if (mode == kModuleListScreen) {
        bool stands = false;
        for (const std::string& server : ReadDirectoryLines(ed))
            if (Left(server, kServerKeyChars) == Left(ed.CurrentServer, kServerKeyChars)) stands = true;
        if (stands) {
            ed.ActionText = ed.CurrentServer;
            GoToServerScreen(ed, kModuleListScreen);
            ed.ActionText.clear();
            return;
        }
    }
    // The directory keeps entries past the last line it read: a server the
    // swap took away must not stay listed.
    for (int i = 1; i <= kTableEntries; ++i) ed.ServerEntries(i).clear();
    GoToServerScreen(ed, kDirectoryScreen);
}

}  // namespace bw
