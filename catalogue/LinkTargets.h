// Where the world's links lead, for the editor: whether a label is carried
// by some module header, and which module a link opens.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Editor.h"

namespace bw {

// Some module header of the game text file carries `label` (case-blind).
// Through the file's index where it can answer, else by reading the file.
bool WorldHasLabel(Editor& ed, const std::string& label);

// A line whose links do not all lead to a module: a link to a label no
// header carries, or a link line that stops before its link field or
// leaves it empty. Never throws: when the file cannot be read, false.
bool HasBrokenLink(Editor& ed, const std::string& line);

struct LinkedModule {
    std::string server;  // the directory line as the directory keeps it
    std::string label;   // as the header writes it
};
// The module a link to `label` opens: the first header of that label in
// the block of `server` (the server of the module the link is in), else the
// first in the file that lies inside a server's block. Nothing when no
// server holds one.
std::optional<LinkedModule> FindLinkedModule(Editor& ed, const std::string& label, const std::string& server);

// Every label a link made in a module of `server` can open, each once
// (case-blind), in the order a link looks for them: those of that server's
// block first, then the other blocks' in file order. Headers outside every
// block are left out, as a link never opens them, and so is a label no
// link field can hold (one with ":" or ","). At most kMaxOfferedLabels.
inline constexpr size_t kMaxOfferedLabels = 4096;
std::vector<std::string> LinkableLabels(Editor& ed, const std::string& server);

}  // namespace bw
