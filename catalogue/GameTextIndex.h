// Where things lie in the game text file, found in one pass and kept between
// screens, so the directory, a module list, opening a module and the label
// check do not each read the whole file again. The index holds offsets and
// the few lines the tables show, never the file: its size is bounded
// whatever the file's.
//
// It stands only for the file it was made from, and is never trusted on
// the stamp alone:
// - the stamp (device, inode, size, modification and change times) is taken
//   from the descriptor the pass read, and compared with the stamp of the
//   descriptor a caller reads (or, for the tables shown without reading,
//   with the file at its path now); any difference makes it again;
// - file times tick coarsely, by milliseconds on common file systems and by
//   whole seconds on others (FAT and exFAT sticks, some network mounts): an
//   index made within RacyNs of the file's last change could miss a second
//   change in the same tick, so it is made again until the file has been
//   still for that long;
// - before a recorded offset is used, the line found there is compared with
//   the line the index recorded; a mismatch drops the index and the caller
//   reads the file.
// Where the index cannot answer exactly (a table of it overflowed, a
// question it was not built for), the callers read the file as they always
// did.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/TextFile.h"
#include "core/Editor.h"
#include "platform/Files.h"

namespace bw {

struct GameTextIndex {
    struct DirectoryLine {
        std::string first50;     // the trimmed line cut to 50 characters
        int64_t start = 0;       // where the line starts
        int64_t next = 0;        // where the line after it starts
    };
    // At most this many labels are indexed (four bytes each: 4 MB at most);
    // a file with more modules is read through for the labels the index
    // cannot vouch for, once for every link a screen marks. A world of
    // 100 MB has some 320,000: all of them are held, so a link mark never
    // sweeps the file.
    static constexpr size_t kMaxLabels = size_t{1} << 20;
    static constexpr size_t kMaxDirectoryLines = 100;
    static constexpr int64_t kRacyNs = 100'000'000;
    // The same where the file's times are whole seconds (FAT counts two).
    static constexpr int64_t kCoarseRacyNs = 2'000'000'000 + kRacyNs;

    FileStamp stamp;
    int64_t builtNs = 0;  // wall-clock time of the pass, as file times count
    std::vector<DirectoryLine> directory;  // the first directory lines, in file order
    int64_t directoryLines = 0;            // every one in the file
    // Every header's label upper-cased, sorted, each once.
    std::vector<uint32_t> upperLabels;
    // What the stamp alone vouches for. An index made close to a change of
    // the file could miss a second change within the same tick of the
    // file's clock, so at first it stands only while the stamp is the same
    // and, past RacyNs after that change, the same stamp settles it:
    bool settled = false;  // made, or found unchanged, once the file had been still that long
    bool written = false;  // made from the bytes the editor itself put there
    bool labelsComplete = true;           // no label was left out
    // Where the line of the first header left out starts: every header
    // before it is in upperLabels.
    int64_t unlistedFrom = 0;
    std::optional<uint32_t> firstUpperLabel;  // the first header's, upper-cased
};

// The index of the game text file as it is now, made again when the file
// changed since; nullptr when the file's stamp cannot be known (missing, or
// file services that cannot tell), and callers then read the file.
const GameTextIndex* CurrentGameTextIndex(Editor& ed);

// The index of the file being written, made from the bytes as they go out
// instead of reading them back: every byte handed over must be in the
// writer's form (lines ended by CR LF, no leading space, no CR, LF, NUL or
// byte 26 within a line), up to the first byte 26, after which nothing is
// looked at. Gives the index that reading the finished file would give.
class WrittenIndex {
public:
    WrittenIndex();
    void Take(const uint8_t* bytes, size_t n);
    // Once the file is in place with `stamp`: the editor's index from now on.
    void Keep(Editor& ed, const FileStamp& stamp);

private:
    void Lines(const uint8_t* from, const uint8_t* to);
    void Line(std::string_view line, int64_t start, int64_t next);

    std::shared_ptr<GameTextIndex> index_;
    int64_t offset_ = 0;        // where the next byte taken lies in the file
    std::string partial_;       // the head of a line begun in an earlier piece
    int64_t partialStart_ = -1; // where that line starts; -1: none
    int64_t partialSize_ = 0;   // its bytes so far, CR included
    bool ended_ = false;        // a byte 26 was handed over
};

// After a server block went in at `start` of the version of the file whose
// stamp was `read`, the file now having the stamp `now`: the index kept for
// that version, while it stands, with `directoryLine` (as written) added
// where the block put it. Any other index is dropped, to be made again.
void KeepIndexAfterAppend(Editor& ed, const FileStamp& read, int64_t start, const std::string& directoryLine,
                          const FileStamp& now);

// The index kept for the version of the game text file whose stamp is
// `stamp`, while it stands for that version; nothing when there is none.
// Nothing is read to make one: this is how a version's index is kept aside
// (with the last write's record) for when the version comes back.
std::shared_ptr<const GameTextIndex> KeptIndexOf(Editor& ed, const FileStamp& stamp);

// The editor has put back, by renames alone, a version of the game text
// file whose stamp was `was` and whose index is `index`: when the file now
// there is that version (the same file, size and modification time; the
// renames move only its change time on), the index becomes the editor's,
// stamped anew and standing as the editor's own write does. Otherwise the
// index is dropped and the next screen reads the file (as it is without
// an index). Returns the file's stamp now when it is that version.
std::optional<FileStamp> KeepIndexOfVersionPutBack(Editor& ed, const std::shared_ptr<const GameTextIndex>& index,
                                                   const FileStamp& was);

// Where a reader looking for labels the index's table does not hold starts
// reading: at the first header the table left out, when `in` (at the file's
// start) reads the version the index stands for and a header stands there;
// else at the start. `in` is left there.
void SeekUnlisted(const GameTextIndex* index, TextReader& in);

// How long after the last change its stamp shows a file must have been
// still before an index made of it is kept: longer where its times are
// whole seconds.
int64_t RacyNs(const FileStamp& stamp);

// Moves `in` (at the file's start) to the line after `server`'s line, the
// line found as the module list finds it (its first kServerKeyChars characters are those
// of `server`): through the index where it stands for the file `in` reads
// and the line at the recorded offset is the one recorded, else by reading.
// False when the file has no such line.
bool EnterServerBlock(Editor& ed, TextReader& in, const std::string& server);

// The four bytes of a label as one number; nothing unless exactly four.
std::optional<uint32_t> LabelKey(const std::string& label);

}  // namespace bw
