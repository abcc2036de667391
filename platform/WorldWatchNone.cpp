// Systems without a change notice here: the editor sees another program's
// change when it next reads the file, and its writes still refuse to go
// over one it has not seen.
#include "platform/WorldWatch.h"

namespace bw {

std::unique_ptr<WorldWatch> StartWorldWatch(const std::string&, const std::vector<std::string>&,
                                            std::function<void()>) {
    return nullptr;
}

}  // namespace bw
