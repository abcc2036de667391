// The modules the author came from by following links, newest last: what
// the back key returns to. It lasts while the author goes from module to
// module by links; opening a module any other way starts it afresh.
#pragma once
#include <string>
#include <vector>

namespace bw {

struct LinkTrail {
    struct Step {
        std::string server;  // CurrentServer while the module was open
        std::string label;
        int first = 1;       // the body line the window showed in row 1
        std::string firstText;  // what that line read (empty: none), to find it again
    };
    // Enough for any walk an author retraces; the oldest steps go first.
    static constexpr size_t kMaxSteps = 100;
    std::vector<Step> steps;

    void Push(Step step) {
        if (steps.size() == kMaxSteps) steps.erase(steps.begin());
        steps.push_back(std::move(step));
    }
};

}  // namespace bw
