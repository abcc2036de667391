// Test support: what a game text file holds, as the editor's readers see
// it, and the checks that a change lost nothing. Used by the fuzz targets
// and the monkey test after every change to the file.
#pragma once
#include <string>
#include <vector>

namespace bw::test {

// The file's lines up to the first byte 26, as every rewrite writes them
// back: leading spaces removed and upper-cased.
std::vector<std::string> DataLines(const std::string& bytes);
// The bytes from the first byte 26 on ("" when there is none).
std::string TailFromByte26(const std::string& bytes);

struct ModuleModel {
    std::string label;  // characters 1 to 4 of the header
    std::string header;
    std::vector<std::string> body;  // the lines after the header, end marker excluded
    bool ended = false;             // an end marker closes it
    size_t at = 0;                  // the header's line index
};

struct ServerModel {
    std::string line;  // the directory line
    std::vector<ModuleModel> modules;
    bool closed = false;  // a close line ends the block
};

// The server blocks of the file, in file order. Lines before the first
// directory line and between blocks belong to none.
std::vector<ServerModel> ParseWorld(const std::vector<std::string>& lines);

// The index of the header that opening `label` from the module list of
// `server` finds: inside the block that begins with the first line whose
// first 16 characters are those of `server`, before the block's close
// line. The block
// runs to its close line, past any directory line in between, as the module
// list reads it. lines.size() when there is none.
size_t OpenHeaderIndex(const std::vector<std::string>& lines, const std::string& server, const std::string& label);

// What changed between two versions of the file that the change must not
// have changed: each problem as one line of text, none when all is well.
// `openServer` and `openLabel` name the module the change was made to (it
// may have changed body and label); every other module keeps its body,
// every server block stays with its close line, every module stays.
std::vector<std::string> LostData(const std::string& before, const std::string& after,
                                  const std::string& openServer, const std::string& openLabel);

// Whether `after` equals `before` outside the block of one module: the
// module with `label` inside the first block of `server` (matched on its
// first 16 characters). "" when so, else what differs.
std::string ChangedOutsideModule(const std::string& before, const std::string& after, const std::string& server,
                                 const std::string& label);

// The file's data lines as a deletion must leave them, by the rules read
// here on their own: the `ordinal`-th module header (from 1) of `server`'s
// block (up to its close line) with its body up to and including its end
// marker, or before the next header, close line or directory line; or the
// server's directory line with its block up to and including its close line
// (ending before a next directory line) and the empty line before it.
// Lines as DataLines gives them; `lines` unchanged when there is no such
// module or server.
std::vector<std::string> WithoutModule(std::vector<std::string> lines, const std::string& server, int ordinal);
std::vector<std::string> WithoutServer(std::vector<std::string> lines, const std::string& server);

}  // namespace bw::test
