// The one walk over the game text file's structure. Every pass that needs
// to know where servers, modules and bodies are (find, the graph, the
// checks, the index, the deletions, the change passes) reads through this,
// so a rule fixed here is fixed for all of them.
//
// Usage:
//
//     WorldReader world(files, "gametext.dat");
//     world.Want(WorldReader::Body, {false, "("});   // only body lines that begin "("
//     world.Want(WorldReader::Outside, {false, ""}); // no line outside a body
//     for (WorldLine line; world.Next(line);) {
//         switch (line.kind) {
//             case WorldLineKind::Directory: ...   // "#123.045.000.7 NAME"
//             case WorldLineKind::Header: ...      // "AB12**** DESCRIPTION"
//             case WorldLineKind::Body: ...        // a line of that module's body
//             case WorldLineKind::End: ...         // its "****END"
//             case WorldLineKind::Close: ...       // "#CLOSE#"
//             case WorldLineKind::Outside: ...     // any other line outside a body
//         }
//     }
//
// Lines are read by the line rules of TextFile.h (CR, CR LF or a lone LF
// ends a line, NUL dropped, byte 26 ends the data) and told apart by those
// of LineKinds.h, on the line trimmed of leading spaces:
// - outside a body: a directory line, a close line or a module header is
//   what it is; a header begins a body; every other line is Outside (a
//   stray "****END" too);
// - inside a body: the end marker ends it (End); a module header, close
//   line or directory line ends it as well, without an end marker, and is
//   then what it is (`cutBody` says so); every other line is Body.
// The four kinds of structure are always handed out. Body and Outside lines
// are handed out as Want() and WantAlso() ask; the others are passed over, sixty-four bytes
// a step where they are in the writer's form (ended by CR LF, no leading
// space, no NUL or byte 26), and still counted: line numbers and offsets
// are those of the whole file. Lines passed over can be copied as they
// would be written (trimmed) to a writer (CopyPassedTo), which makes the
// walk the frame of a rewrite's change pass.
//
// A pass that looks for a few lines by their first byte alone, whatever
// their kind (a change pass finding one header), asks Want(Anywhere, ...):
// then structure too is passed over in the wide step unless wanted, and
// bodies are not followed meanwhile (see Want).
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/TextFile.h"
#include "platform/Files.h"

namespace bw {

enum class WorldLineKind { Directory, Close, Header, Body, End, Outside };

struct WorldLine {
    WorldLineKind kind = WorldLineKind::Outside;
    // The line trimmed of leading spaces; it lasts until the next Next().
    std::string_view text;
    int64_t start = 0;   // where the line starts in the file
    int64_t next = 0;    // where the line after it starts
    int64_t number = 0;  // counted from 1
    // A header, close line or directory line that ended a body which had
    // no end marker.
    bool cutBody = false;
    // How the line lay in the file: its line end, its NULs, a byte 26.
    StoredLine stored;
};

class WorldReader {
public:
    // Which lines Want() speaks of: the two kinds of plain line, or every
    // line whatever its kind.
    enum Context { Body, Outside, Anywhere };

    // "File not found" when the file is missing.
    WorldReader(FileServices& files, const std::string& path);
    // The same on a file opened by the caller.
    explicit WorldReader(std::unique_ptr<RawFile> file);

    // Which Body (or Outside) lines Next() hands out from now on: every one
    // (the default), or those whose trimmed text begins with one of the
    // bytes of `firstBytes` (none when it is empty). May change between
    // any two calls of Next().
    // Anywhere, when not every line: from now on only the lines of any kind,
    // structure included, whose trimmed text begins with one of those bytes
    // are handed out, and the Body and Outside wants are set aside. Bodies
    // are not followed then, since the headers and end markers that bound
    // them go by unread: a line handed out is told by itself (Directory,
    // Close, Header, else Outside, a "****END" too; never cutBody) and
    // InBody() is false. Line numbers and offsets stay those of the file.
    // Asking for every line again follows bodies again from outside one;
    // a caller that knows it is inside one says so with Resume().
    void Want(Context context, const WantedLines& wanted);

    // Body (or Outside) lines that have one of `traits` are handed out as
    // well from now on, whatever Want() says of their first byte; a line
    // passed over in a wide step then has none of them.
    void WantAlso(Context context, const LineTraits& traits) {
        (context == Body ? bodyTraits_ : outsideTraits_) = traits;
    }
    // A line's text is at most its first `bytes` from now on (the rest
    // counted in `stored.dropped`; at least the eight that tell a line's
    // kind), and Want() and WantAlso() judge it by them: for a pass that
    // must hold little of a line of any length. A
    // line passed over is then copied whole only where a wide step passes
    // it, so such a pass copies nothing.
    void KeepAtMost(size_t bytes) {
        keep_ = std::max<size_t>(bytes, 8);
        in_.KeepAtMost(keep_);
    }

    // Lines not handed out go to `out` from now on, each trimmed and with
    // CR LF, as the change pass would write them (nullptr: nowhere).
    void CopyPassedTo(TextWriter* out) { copy_ = out; }

    // The next line handed out; false at the end of the data.
    bool Next(WorldLine& line);

    // True between a header and the line that ends its body.
    bool InBody() const { return inBody_; }
    // Where the next line starts, and how many lines lie before it.
    int64_t Offset() const { return in_.Offset(); }
    int64_t LinesRead() const { return number_; }
    // True once a byte 26 has ended the data.
    bool MarkSeen() const { return in_.MarkSeen(); }
    // The file being read, for what the walk does not cover (the stamp,
    // reading a body whole). Reading from it directly leaves the walk's
    // line numbers and context behind: go on with Resume().
    TextReader& Reader() { return in_; }
    // After the caller read on by itself or sought `in_` elsewhere: goes on
    // from the reader's place with `linesBefore` lines before it, inside a
    // body or not.
    void Resume(int64_t linesBefore, bool inBody);
    void Close() { in_.Close(); }

private:
    bool NextByFirstByte(WorldLine& line);
    const WantedLines& WantedNow() const { return inBody_ ? body_ : outside_; }

    TextReader in_;
    WantedLines body_;
    WantedLines outside_;
    WantedLines anywhere_;
    // The first bytes that stop a sweep in each context: those that can
    // begin a line of structure, and the wanted ones.
    std::string bodyStops_ = "#*";
    std::string outsideStops_ = "#*";
    LineTraits bodyTraits_;
    LineTraits outsideTraits_;
    TextWriter* copy_ = nullptr;
    size_t keep_ = std::string::npos;
    StoredLine cut_;  // the account of a line whose text was cut to keep_
    int64_t number_ = 0;
    bool inBody_ = false;
};

}  // namespace bw
