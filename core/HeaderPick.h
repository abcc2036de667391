// EDIT on the module list: it asks which module's header to change, and the
// click right after answers (a module row opens the module and asks its
// header; any other click lets the question go).
#pragma once

namespace bw {

struct HeaderPick {
    long askedAt = -1;  // the click that asked; -1 while nothing is asked
};

}  // namespace bw
