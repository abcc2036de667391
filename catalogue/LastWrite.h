// The last write's undo: one step back and forward over the last action
// that wrote the world's files (a new server, a new module, SAVE, EDIT,
// a deletion: whatever went through the crash-safe replace).
//
// Every replace keeps the version it replaced as path.bak. The record says,
// for each file the action replaced, what the file and its backup held when
// the action was done: the file's stamp and the checksum of its bytes, the
// backup's stamp (and its checksum where it is known). Undo swaps the two
// versions back, so the backup then holds the undone version, and redo
// swaps them again. At every step of a swap both versions of every file
// exist whole under names of their own (the file, its backup, and while it
// runs path.tmp and path.bak.tmp), and a journal names the swap until it is
// done, so a start after a kill finishes it (FinishUnfinishedSwap).
//
// A file exactly as the record says swaps whole. A game text file another
// program changed since takes the path of catalogue/UndoOverChange.h: its
// change to a part the write left alone is kept, one to a part the write
// replaced refuses once (the second try writes over it). A backup changed
// since, or a file gone, refuses it, and nothing is touched.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/GameTextIndex.h"
#include "core/Editor.h"
#include "platform/Files.h"

namespace bw {

class WorldPrints;

// One version of a file: whether it exists, and how it is known again.
struct FileVersion {
    bool exists = false;
    FileStamp stamp;
    std::optional<uint64_t> hash;
};

struct LastWrite {
    struct File {
        std::string path;  // the file replaced (where a link leads)
        FileVersion there;  // what the file holds now
        FileVersion aside;  // what its backup holds now
        // For the game text file: the screens' index of the version its
        // backup holds, where one stood for it when it went aside. A swap
        // that brings that version back hands it to the editor, so the
        // next screen reads nothing; without one, the screen reads the file.
        std::shared_ptr<const GameTextIndex> asideIndex;
        bool gameText = false;
        // The checksums of each unit of the world in the file and in its
        // backup, where they are known (the game text file only).
        std::shared_ptr<const WorldPrints> therePrints, asidePrints;
        // The checksum of the file when an undo or redo refused over
        // another program's change: tried again over that same version,
        // it writes over.
        std::optional<uint64_t> writeOver;
    };
    long click = -1;  // the click whose action wrote
    std::string what;  // the write's name, for the message bar
    bool undone = false;
    // False once the record cannot stand for the files any more: the action
    // replaced one file twice, or an undo failed half-way.
    bool usable = true;
    std::vector<File> files;  // in the order they were replaced
};

// What stood at `target` just before a replace.
FileVersion VersionBeforeReplace(FileServices& files, const std::string& target);
// A replace of `target` is done; `hash` is the checksum of what it holds
// now, and `bytes` those bytes where they were kept (taken from there). The first replace of a
// click starts a new record.
void NoteReplace(Editor& ed, const std::string& target, const FileVersion& before, uint64_t hash,
                 std::string* bytes = nullptr);

// Takes the last write back (redo = false) or does it again (redo = true).
// Returns the message for the bar: what was undone or redone, or why
// nothing was. A failure of a file operation is reported the same way; the
// files stay whole.
std::string SwapLastWrite(Editor& ed, bool redo);

// The journal a swap keeps while it is under way, beside `gameText` (the
// world's file as the editor names it): while it is there, the swap may
// have stopped between two files.
std::string JournalPathFor(const std::string& gameText);
// At start: a swap a kill stopped half-way is taken on to its end, every
// file of it, so that the game text file and the company list agree again.
// Returns the message for the bar: empty when there was none.
// Never throws.
std::string FinishUnfinishedSwap(FileServices& files, const std::string& gameText);

// Ctrl+Z (redo = false) or Ctrl+Y on the directory or the module list
// (mode, as ShowServerScreen takes it): the swap, then the screen drawn
// again from the files with the message in its bar. The module list of a
// server the undo took away gives way to the directory.
void TakeBackOnServerScreen(Editor& ed, bool redo, int mode);

}  // namespace bw
