// Fixed-range tables, created once at start-up. An index outside the range
// is the runtime's "Subscript out of range", never a stray write.
#pragma once
#include <string>
#include <vector>

#include "platform/Fatal.h"

namespace bw {

template <typename T>
class Table {
public:
    Table(int first, int last) : first_(first), last_(last), items_(static_cast<size_t>(last - first + 1)) {}

    T& operator()(int index) { return items_[Slot(index)]; }
    const T& operator()(int index) const { return items_[Slot(index)]; }

    int First() const { return first_; }
    int Last() const { return last_; }
    bool InRange(int index) const { return index >= first_ && index <= last_; }

private:
    size_t Slot(int index) const {
        if (!InRange(index)) throw FatalError(kSubscriptOutOfRange);
        return static_cast<size_t>(index - first_);
    }
    int first_;
    int last_;
    std::vector<T> items_;
};

using StringTable = Table<std::string>;
using IntTable = Table<int>;

}  // namespace bw
