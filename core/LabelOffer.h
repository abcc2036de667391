// The labels offered under a link field of the line field: the world's
// labels (the open module's server's first, as a link finds them), the
// ones that begin with what is typed in the field, and which one Enter
// takes. Its own type; the shared state only keeps it.
#pragma once
#include <string>
#include <vector>

namespace bw {

struct LabelOffer {
    // Every label a link can name, in the order offered; set by whoever
    // opens the line field, empty where no list is wanted.
    std::vector<std::string> labels;
    // Whether the list is up, and what it was narrowed by.
    bool open = false;
    std::string typed;
    // The labels that begin with `typed` (letter case ignored), in order.
    std::vector<std::string> shown;
    // Which of `shown` Enter takes: -1 none yet (Enter then keeps the line
    // as typed); the first row the list shows.
    int highlighted = -1;
    int top = 0;
    // Where the list stands while it is up: the field piece's left edge
    // and the field's row.
    int x = 0, y = 0;
};

}  // namespace bw
