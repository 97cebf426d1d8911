// The system clock (date and time of day) behind an interface, the pause and the report
// time stamp.
#pragma once

#include "common/fio.h"

namespace common {

struct DateTime {
    int year = 0;        // four-digit year
    int month = 0;       // 1 .. 12
    int day = 0;         // 1 .. 31
    int hour = 0;        // 0 .. 23
    int minute = 0;      // 0 .. 59
    int second = 0;      // 0 .. 59
    int hundredths = 0;  // 0 .. 99
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
    // Waits for at least `seconds` seconds.
    virtual void sleep_seconds(int seconds) = 0;
};

// Local time of the machine.
class SystemClock : public Clock {
public:
    DateTime now() const override;
    void sleep_seconds(int seconds) override;
};

// A clock that always shows the same moment and never waits (tests).
class FixedClock : public Clock {
public:
    explicit FixedClock(DateTime t) : t_(t) {}
    DateTime now() const override { return t_; }
    void sleep_seconds(int seconds) override { slept += seconds; }
    int slept = 0;  // seconds the program asked to wait

private:
    DateTime t_;
};

// Pauses for |seconds| seconds.
void DELAY(Clock& clock, int seconds);

// The date and time identifiers of a run.
struct StampIds {
    int date_id = 0;  // (year mod 100) * 10000 + month * 100 + day
    int time_id = 0;  // hour * 1000000 + minute * 10000 + second * 100 + hundredths
};

// Writes the time-stamp line of the report and returns the identifiers of that moment.
// The year is taken modulo 100 in the date line and in date_id, so that both keep their
// six columns from the year 2000 on.
StampIds TSTAMP(fio::RecordSink& out, const Clock& clock);

}  // namespace common
