#pragma once
// The one set of regional formats of the program. Display, input parsing,
// reports and the exchange file all use it, so the program behaves the same
// whatever locale the process runs in. It is German by default; tests may
// swap it for the duration of a test and put the German one back.

#include <QChar>
#include <QString>

#include <array>

struct TFormatSettings
{
    QChar DateSeparator;
    QChar DecimalSeparator;
    QChar ThousandSeparator;
    // In QDate::toString() notation: d, dd, M, MM, yy, yyyy.
    QString ShortDateFormat;
    // Index 0 is January.
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 12> ShortMonthNames;
    // Index 0 is Monday, as QDate::dayOfWeek() - 1.
    std::array<QString, 7> LongDayNames;
    std::array<QString, 7> ShortDayNames;
};

// The German formats: "," and ".", date "dd.MM.yyyy", German names.
TFormatSettings GermanFormatSettings();

// The formats in use. The reference stays valid until the next
// SetFormatSettings().
const TFormatSettings &FormatSettings();

void SetFormatSettings(const TFormatSettings &settings);
