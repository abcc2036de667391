// EDIT's offer to keep the web whole: the module's label is to change, and
// lines of the world link to the old one. Nothing is written until the
// author answers: EDIT again right after writes the new header and points
// those links to the new label in the same rewrite; any other action writes
// the new header alone, the links left as they are.
#pragma once
#include <string>

namespace bw {

struct RelinkOffer {
    bool open = false;
    std::string header;  // the header EDIT is to write
    std::string from;    // the old label the links name
    std::string to;      // the new label
    int links = 0;
    long click = -1;     // the click that made the offer
};

}  // namespace bw
