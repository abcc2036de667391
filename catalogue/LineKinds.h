// What a line of the game text file is. Every reader of the file asks here,
// so the directory, the module list, module creation, opening a module and
// saving it can never disagree about where a block or a body ends.
//
// Each test takes a trimmed line (leading spaces removed). Letter case does
// not count where a rewrite would change it: every rewrite upper-cases the
// file, so a hand-written "#close#" or "****end" already means what it will
// mean after the next one.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/TextFile.h"
#include "core/OpenBody.h"  // kEndMarker

namespace bw {

inline constexpr const char* kCloseLine = "#CLOSE#";
// What the directory and module list keep of a line, and what module
// insertion knows a server's line by.
inline constexpr int kListedChars = 50;
// A server's block is found by its whole line as the directory keeps it:
// two servers whose lines share a shorter start (the same address, names
// that begin alike) are two servers.
inline constexpr int kServerKeyChars = kListedChars;

// "#" in column 1 and "." in column 5: a server's line ("#123.045.000.77 NAME").
bool IsDirectoryLine(std::string_view trimmed);
// "****" in columns 5 to 8: a module header, its label in columns 1 to 4.
bool IsModuleHeader(std::string_view trimmed);
// The header of module `label`: characters 1 to 8 are the label and "****".
bool IsHeaderOf(std::string_view trimmed, const std::string& label);
// "#CLOSE#": the end of a server's block.
bool IsCloseLine(std::string_view trimmed);
// "****END" in characters 1 to 7: the last line of a module body.
bool IsEndMarker(std::string_view trimmed);

enum class BodyLineKind {
    Script,     // a line of the body
    EndMarker,  // the body's last line
    Outside,    // a module header, close line or directory line: the body
                // ended before it (only a hand-edited file gets here)
};
BodyLineKind ClassifyBodyLine(std::string_view trimmed);

// Why a line may not go into a module body: written, it would read as file
// structure (a server's line, a close line or a module header), adding a
// server or moving every later module out of its block. The message fits
// the bar; nothing for a script line and for the end marker typed exactly
// ("****END"), which ends the body where it is put, as it always did. Any
// other line that reads as the end marker is refused. `line` is the text as entered (the copy-back
// trims it).
std::optional<std::string> BodyLineRefusal(std::string_view line);

class UnitPrinter;  // catalogue/SeenUnits.h

// A body as the file holds it, read right after its header.
struct FileBody {
    std::vector<std::string> lines;        // script lines, trimmed
    std::optional<std::string> endMarker;  // the end marker as read
    std::optional<std::string> after;      // the Outside line that ended it
};
// Reads up to and including the end marker, or up to the line that shows
// the body is over, or to the end of the file. Nothing is read when the
// reader is already at its end.
// Each line read (the end marker included, not a line after the body) goes
// to `print` as well, when given.
FileBody ReadModuleBody(TextReader& in, UnitPrinter* print = nullptr);

class WorldReader;
struct WorldLine;
// The same for the body of the header `world` just handed out, read by the
// same rules through the walk, which then goes on after it (after the line
// that cut it short, when `after` is set) with every body line wanted.
FileBody ReadModuleBody(WorldReader& world, UnitPrinter* print = nullptr);

// Where the open module's header is: in the block of the open server, the
// first header of the label. The block is found as the module list finds it
// (the first line whose first kServerKeyChars characters are those of CurrentServer) and
// runs to its close line; a module of the same label in another server
// (hand-edited files) is never the open one. Opening a module and writing
// it back both ask here, fed every trimmed line of the file in order.
class OpenModuleHeader {
public:
    OpenModuleHeader(const std::string& server, const std::string& label);
    // True for the one line that is the header; false for every other line,
    // before it and after it.
    bool Is(std::string_view trimmed);
    bool Found() const { return stage_ == Stage::Found; }
    // The lines Is() must still be given: a line outside them would neither
    // be the header nor move it on (the server's line, then the label's
    // header or a close line; none once found or passed).
    WantedLines Wanted() const;
    // For a reader moved straight to the line after the server's line.
    void EnterBlock() { stage_ = Stage::InBlock; }
    // Whether a line may still be the header.
    bool Searching() const { return stage_ == Stage::SeekingServer || stage_ == Stage::InBlock; }

private:
    enum class Stage { SeekingServer, InBlock, Found, Passed };
    Stage stage_ = Stage::SeekingServer;
    std::string key_;
    std::string label_;
};

// Walks `world` on to the line that is `open`'s header and hands it out in
// `line`. Only the lines that may be it or move its search on are looked
// at, whatever their kind; the others go by in wide steps (and are copied
// where the walk copies). False when it is not there: found before, its
// block passed, or the data ended (the walk stops where that is known).
bool WalkToOpenHeader(WorldReader& world, OpenModuleHeader& open, WorldLine& line);

}  // namespace bw
