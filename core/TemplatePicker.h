// The list of every template, opened over a selected line: where it is
// scrolled to. Whether it is showing is read from the screen's hotspots.
#pragma once

namespace bw {

struct TemplatePicker {
    int scroll = 0;  // templates before the first row
};

}  // namespace bw
