#pragma once
// Small text routines shared by the whole program: fixed-width padding,
// columns of separated lines, the hexadecimal form of 8-bit text, and the
// lenient date input of the edit controls.
//
// "8-bit text" is a QString whose characters stand for Windows-1252 bytes
// (see platform/vcl/ansistring.h); BytesToHex and HexToBytes convert between
// such text and hexadecimal digits without loss for every byte 0 to 255.

#include <QChar>
#include <QDate>
#include <QString>

#include <functional>

// S cut to its first Len characters, or blanks put in front up to Len.
// Len 0 or less gives an empty text.
QString PadLeft(const QString &s, int len);

// As PadLeft, with "0" in front instead of blanks.
QString PadLeftZero(const QString &s, int len);

// Column Index (from 0) of S split at Separator; empty when Index is below 0
// or beyond the last column.
QString GetToken(const QString &s, int index, QChar separator);

// Every character's Windows-1252 byte as two upper-case hexadecimal digits
// ("abc" gives "616263"). Throws EConvertError when a character has no byte.
QString BytesToHex(const QString &s);

// Pairs of hexadecimal digits (either case) read as bytes, each decoded to
// one character. Reading stops without error at the first pair that is
// incomplete or not hexadecimal, keeping what was read before.
QString HexToBytes(const QString &s);

// Today's date as every date reading sees it (FieldFormat::Today): the
// system clock, unless a test installed its own source. An empty function
// puts the system clock back.
QDate Today();
void SetTodayFunction(std::function<QDate()> today);

// Lenient date input against the month and year of RefDate, with the date
// separator and date order of FormatSettings(). AltSeparator counts as the
// date separator. Accepted: "5" (day of RefDate's month), "0504" (day and
// month), "050426" and "05042026", "5.", "5.4.", "5.4", "5.4.26",
// "5.4.2026". The completed text is read as fields read a date
// (FieldFormat::ParseDate): a year of one or two digits falls into the
// hundred years that begin fifty years before Today()'s year (in 2026: 76 is
// 1976, 75 is 2075), whatever RefDate is. Date is set only when the result is true; nothing
// throws.
bool TryInputToDate(const QString &s, QChar altSeparator, QDate &date, const QDate &refDate);

// TryInputToDate against Today().
bool TryInputToDateToday(const QString &s, QChar altSeparator, QDate &date);

// TryInputToDateToday with "/" as the alternative separator: the form the
// edit controls call.
bool TryDateInput(const QString &s, QDate &date);
