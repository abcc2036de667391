#pragma once
#include <string>

#include "core/Editor.h"

namespace bw {
// "ADD NEW SUB MODULE".
void CreateModule(Editor& ed);
// The write of it: a module of `header` and an end marker at the end of
// CurrentServer's block, before its close line, in one crash-safe rewrite;
// the bar keeps what happened ("GR05**** sub has been added", or why not).
// True when the module was added.
bool AddModule(Editor& ed, const std::string& header);
}  // namespace bw
