/*
 * Reads the local time in one call, so the fields all belong to the same moment.
 */
#include "platform/SystemClock.h"

#include <windows.h>

namespace bw {

ClockReading LocalClockReading() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    ClockReading r;
    r.year = now.wYear;
    r.month = now.wMonth;
    r.day = now.wDay;
    r.hour = now.wHour;
    r.minute = now.wMinute;
    r.second = now.wSecond > 59 ? 59 : now.wSecond;
    // Whole hundredths, cut and not rounded: 987 ms gives 98.
    r.hundredths = now.wMilliseconds / 10;
    return r;
}

}  // namespace bw
