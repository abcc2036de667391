// The local time of day and date, as the DOS clock gave them.
#pragma once
#include "platform/Platform.h"

namespace bw {
ClockReading LocalClockReading();
}  // namespace bw
