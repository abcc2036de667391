// The game text file's shared procedures: the two passes of every rewrite,
// the server block append and the company list.
//
// A change to the game text file (other than a new server) is one rewrite:
//
//     ChangePass(ed, [&](const std::string& line, TextReader& in, TextWriter& out) {
//         // `line` is the next line of gametext.dat, leading spaces removed.
//         // Write what the change asks for to the scratch file, as a rule the
//         // line itself: out.WriteLine(line). To skip lines (an old module
//         // body), read them here: while (!in.AtEnd()) { ... in.ReadLine() ... }
//     });
//     CopyBackGameText(ed);
//
// ChangePass fills gamecode.dat; CopyBackGameText then replaces gametext.dat
// with it, trimmed and upper-cased, so the change pass may write lines in any
// case. An empty game text file gives the change no line at all.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/Replace.h"
#include "catalogue/TextFile.h"
#include "core/Editor.h"
#include "platform/Fatal.h"

namespace bw {

inline constexpr const char* kCompanyFileName = "company.dat";
inline constexpr const char* kScratchFileName = "gamecode.dat";

// One line of the change pass: the trimmed line just read, the game text file
// (for reading on past it) and the scratch file.
using ChangeStep = std::function<void(const std::string& line, TextReader& in, TextWriter& out)>;

// Which lines the change step must see next (asked again after every line
// it was given). Lines it does not want are copied to the scratch file as
// the step would copy them, without a call; a line with leading spaces, a
// NUL or a line end other than CR LF always goes to the step. A step that
// wants none of the lines left (its change is done) has the rest copied
// as whole byte ranges.
using WantedLinesNow = std::function<WantedLines()>;
// After the last line, for writing past it.
using ChangeEnd = std::function<void(TextWriter& out)>;

// What a change pass saw of the game text file it read through to its end:
// the file's stamp, when it was the same at the start and at the end of the
// pass, and whether a byte 26 ended the data. The default knows nothing.
struct PassedFile {
    FileStamp stamp;
    bool markSeen = true;
    // What the pass read, for the check the copy-back makes just before
    // its new version takes the old one's place (none: no such check).
    struct Read {
        bool moved = false;       // the file changed while the pass read it
        FileStamp stamp;          // the file's stamp when the pass began
        int64_t startedNs = 0;    // when it began, as file times count
        bool inOrder = false;     // read from its start without moving about
        int64_t bytes = 0;        // how many bytes it read
        uint64_t hash = 0;        // their checksum
    };
    std::optional<Read> read;
};
// For a pass that opened `in` when the file had the stamp `atStart` and has
// read it to its end.
PassedFile PassedThrough(TextReader& in, const FileStamp& atStart);

// Follows a change pass's reads, for PassedFile::read: made right after the
// pass opens `in`, asked once it has read its last line.
class PassCheck {
public:
    PassCheck(Editor& ed, TextReader& in);
    PassedFile Passed(TextReader& in);

private:
    FileStamp atStart_;
    int64_t startedNs_ = 0;
    std::shared_ptr<ContentHash> hash_;
};

// Another program's save landed after the change pass read the file and
// before the copy-back's rename: the rewrite must be made again from the
// file as it is now (its checks against what the author saw included).
struct WorldMoved {};

// Runs a rewrite (change pass and copy-back) again when another program's
// save lands in the middle of it, a few times; then refuses it.
template <class Rewrite>
auto RewriteAgainIfMoved(Rewrite&& rewrite) -> decltype(rewrite()) {
    for (int attempt = 1;; ++attempt) {
        try {
            return rewrite();
        } catch (const WorldMoved&) {
            if (attempt == 4) throw UnseenChange("gametext.dat keeps changing: nothing written");
        }
    }
}

// First pass of a rewrite: gametext.dat line by line through `change` into
// gamecode.dat (only the lines `wanted` names, when given), then `atEnd`.
// gametext.dat itself is not touched.
PassedFile ChangePass(Editor& ed, const ChangeStep& change, const WantedLinesNow& wanted = nullptr,
                      const ChangeEnd& atEnd = nullptr);

// Second pass of every rewrite: the scratch file, trimmed and upper-cased,
// replaces the game text file's lines; whatever lies behind a byte 26 is
// carried over after them unchanged (below). The new content goes to a
// temporary file beside it first, so a failure at any point leaves the old
// file as it was. The scratch file stays in place. CurrentServer is upper-cased with the file.
// `passed` is what the change pass saw: when it met no byte 26 and the file
// is still the one it read (the same stamp), there is nothing behind a mark
// to carry, and the file is not read again to look for one.
void CopyBackGameText(Editor& ed, const PassedFile& passed = {});

// Byte 26 and what lies behind it. Every reader stops at the first byte 26
// of gametext.dat: what comes after it is never shown, never changed and
// never lost. With M the offset of the first byte 26 (the file's size when
// it holds none), the file is
//
//     D = bytes [0, M)      what the readers see, line by line
//     T = bytes [M, size)   the mark itself and everything behind it
//                           (empty when the file holds no byte 26)
//
// and the two ways the editor changes it are:
//
//   rewrite (CopyBackGameText):
//       new gametext.dat = for each line L of gamecode.dat, in order, as
//                          TextReader reads it: UpperCase(TrimLeft(L)) CR LF
//                          then T, byte for byte, taken from gametext.dat
//                          as it is when the copy-back starts
//   new server (AppendServerBlock):
//       new gametext.dat = D, byte for byte (nothing trimmed, nothing
//                          upper-cased: server creation is no rewrite)
//                          CR LF
//                          UpperCase(directory line) CR LF
//                          "#CLOSE#" CR LF
//                          then T, byte for byte
//
// The block's first CR LF ends a last line of D that has no line end of
// its own, or it is the empty line before the block; either way the
// directory line starts a line of its own (a last line ending in a bare LF
// is ended by that LF). Both changes go through the crash-safe replace
// (a temporary file beside gametext.dat, synced, then renamed over it), so
// a crash leaves either the old file or the new one, never a mix in which
// old bytes behind the mark would turn into lines.

// What an append put where, so that it can be taken back.
struct AppendedBlock {
    bool created = false;  // the game text file did not exist before
    int64_t start = 0;     // where the block begins (the offset M)
    std::string bytes;     // the block as written
};

// Puts a new server block in front of the first byte 26 (at the end when
// there is none), as above. The old file stays in place until the new one
// is complete on the disk.
AppendedBlock AppendServerBlock(Editor& ed, const std::string& directoryLine);
// One try of it: WorldMoved when another program's save lands after the
// file was read and before the new version is renamed in place.
AppendedBlock AppendServerBlockOnce(Editor& ed, const std::string& directoryLine);
// Takes the block out again when the file still holds it where it went, the
// same crash-safe way, so the file is as it was byte for byte. Never throws:
// it runs while another failure is on its way out.
void TakeBackServerBlock(Editor& ed, const AppendedBlock& block);

// Puts the game text file back as the last replace found it, from the
// backup that replace kept, the same crash-safe way: for a change of two
// files whose second could not follow the first. Never throws: it runs
// while another failure is on its way out.
void PutBackGameText(Editor& ed);

// Every directory line of the game text file, trimmed and cut to its first
// 50 characters as the directory shows it, in file order (also those past
// the directory's 100 rows). None for an empty or missing file.
std::vector<std::string> ReadDirectoryLines(Editor& ed);

// Writes the new company list, stamped with the current date and time, to
// a temporary file beside company.dat: one line for each of `servers` (the
// directory lines of all servers, the new one included). company.dat itself
// changes only with CommitCompanyList, after the server block was appended.
void WriteCompanyList(Editor& ed, const std::vector<std::string>& servers);
// Puts the list written by WriteCompanyList in place of company.dat.
void CommitCompanyList(Editor& ed);
// Drops the list written by WriteCompanyList. Never throws.
void DiscardCompanyList(Editor& ed);

// A new server into both files, which change together or not at all: the
// company list (`servers`, the file's directory lines before the new one,
// and the new one) is written aside, the server block appended, and only
// then the list put in place. Any failure leaves gametext.dat and
// company.dat as they were.
void RecordServer(Editor& ed, const std::vector<std::string>& servers, const std::string& directoryLine);

// At start-up: a server creation killed between putting its block in place
// and putting its company list in place leaves that list complete beside
// company.dat. When it lists exactly the servers the game text file now
// holds, it takes company.dat's place, as the creation would have done; in
// every other case nothing is touched. Never throws: company.dat is derived
// and nobody reads it here.
void SettleCompanyList(Editor& ed);

}  // namespace bw
