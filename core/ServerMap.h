// The map a new server is placed on, while it is up.
#pragma once
#include <string>
#include <vector>

namespace bw {

struct ServerMap {
    // The directory lines of the servers already placed, as read when the
    // map was shown (or read again since): the map marks each of them.
    std::vector<std::string> placed;
};

}  // namespace bw
