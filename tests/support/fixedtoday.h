#pragma once
// A fixed "today" for every date reading (two-digit years, the date letters,
// the calendar) while the object lives; the system clock again after it.

#include "platform/vcl/fieldformat.h"

class FixedToday
{
public:
    explicit FixedToday(QDate today) { FieldFormat::SetTodayFunction([today] { return today; }); }
    ~FixedToday() { FieldFormat::SetTodayFunction({}); }
    FixedToday(const FixedToday &) = delete;
    FixedToday &operator=(const FixedToday &) = delete;
};
