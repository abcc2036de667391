#include "platform/SystemClock.h"

#include <ctime>

namespace bw {

ClockReading LocalClockReading() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    localtime_r(&ts.tv_sec, &local);
    ClockReading r;
    r.year = local.tm_year + 1900;
    r.month = local.tm_mon + 1;
    r.day = local.tm_mday;
    r.hour = local.tm_hour;
    r.minute = local.tm_min;
    // A leap second would read 60, which no caller expects.
    r.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    r.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
    return r;
}

}  // namespace bw
