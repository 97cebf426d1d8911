/*
 * Supplies local date and time, a blocking pause and the report's time stamp. TSTAMP reads the
 * given Clock once, writes the stamp line and packs the same reading into two integers, so both
 * describe one moment. DELAY leaves the waiting to the clock, so one that does not wait returns at
 * once.
 */
#include "common/clock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace common {

DateTime SystemClock::now() const {
    using namespace std::chrono;
    const auto t = system_clock::now();
    const std::time_t tt = system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    // Milliseconds within the second, 0 to 999; the later division by 10 truncates, so 987 gives
    // 98 hundredths.
    const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000;
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
            tm.tm_min,         tm.tm_sec,     static_cast<int>(ms / 10)};
}

void SystemClock::sleep_seconds(int seconds) {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

void DELAY(Clock& clock, int seconds) { clock.sleep_seconds(std::abs(seconds)); }

StampIds TSTAMP(fio::RecordSink& out, const Clock& clock) {
    static const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    static const fio::Format& f = fio::layout(
        "(2X,' PC CORVANE ',A5,3X,'DATE OF',' CALCULATIONS:',1X,I2,'-',A3,'-',I2,2X,'TIME:',"
        "1X,I2,':',I2,':',I2,/)");
    const DateTime t = clock.now();
    const int month = (t.month >= 1 && t.month <= 12) ? t.month : 1;
    fio::write(out, f, "v3.10", t.day, kMonths[month - 1], t.year % 100, t.hour, t.minute,
               t.second);
    StampIds ids;
    ids.date_id = (t.year % 100) * 10000 + t.month * 100 + t.day;
    // For example, 14:05:09.37 gives 14000000 + 50000 + 900 + 37 = 14050937.
    ids.time_id = t.hour * 1000000 + t.minute * 10000 + t.second * 100 + t.hundredths;
    return ids;
}

}  // namespace common
