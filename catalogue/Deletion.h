// Taking a module or a whole server out of the game text file. Both go
// through the rewrite every other change takes (the change pass into the
// scratch file, then the crash-safe copy-back with its backup), so a
// failure at any point leaves the old file or the complete new one.
//
// What is deleted is found the way the module list found what it showed:
// the server's block is the one the first kServerKeyChars characters of its directory
// line lead to, its modules are the headers from there to its close line,
// counted in file order.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/Editor.h"

namespace bw {

// The `ordinal`-th module header (1 for the first) of `server`'s block, with
// its body and end marker, leaves the file, but only when that header still
// begins with `header` (the first 50 characters the list showed). False, and
// nothing written, when the file no longer holds it there. A failed write
// throws, the file as it was.
// `read`, when given, gets the stamp of the version the change pass read
// (unknown when the file moved under it), for DeletionLinks::For.
bool DeleteModule(Editor& ed, const std::string& server, int ordinal, const std::string& header,
                  FileStamp* read = nullptr);

// How many modules the deletion of `server` takes with it; -1 when the file
// holds no line of that server. `block`, when given, gets a checksum of the
// block's lines as the deletion would take them.
int ModulesOfServer(Editor& ed, const std::string& server, uint64_t* block = nullptr);

// `server`'s directory line, its block up to and including its close line
// (a block without one ends before the next server's line), and the empty
// line before it leave the file; company.dat is written anew without the
// server, as server creation writes it. The two files change together or
// not at all. False, and nothing written, when the file holds no line of
// that server.
bool DeleteServer(Editor& ed, const std::string& server);

// The same for a question that counted the block (ModulesOfServer's
// checksum, `asked`): when the block the deletion would take is not that
// one any more, nothing is written.
enum class ServerDeletion { Deleted, NotFound, Changed };
ServerDeletion DeleteServerAsAsked(Editor& ed, const std::string& server, std::optional<uint64_t> asked,
                                   FileStamp* read = nullptr);

// How many link fields of module lines that stay name a label the deletion
// takes away: that of `server`'s `ordinal`-th module, or (ordinal 0) those
// of all its modules. Links inside what goes are not counted.
int LinksIntoDeletion(Editor& ed, const std::string& server, int ordinal);

// What the question before a deletion counts in its one walk of the world.
// Counting the links the world is left with after the deletion costs a
// walk of every link line; the question walks them anyway, so the deletion
// itself, done on the version the question read, needs no walk of its own.
struct DeletionLinks {
    int into = 0;  // LinksIntoDeletion's count
    // How many link fields of the world will name no module once the
    // deletion is done (as --check counts them), for the version `counted`.
    // Unknown where the walk cannot vouch for it: the file may have changed
    // within its clock's tick without its stamp showing it, or the deletion
    // would join lines outside every body to a body cut short before it.
    std::optional<int> leftAfter;
    FileStamp counted;

    // leftAfter, when the deletion's pass read the version counted.
    std::optional<int> For(const FileStamp& read) const {
        if (leftAfter && read.known && read == counted) return leftAfter;
        return std::nullopt;
    }
};
DeletionLinks CountDeletionLinks(Editor& ed, const std::string& server, int ordinal);
// How many link fields of the world name no module (as --check counts them).
int LinksNamingNoModule(Editor& ed);

}  // namespace bw
