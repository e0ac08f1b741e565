#pragma once
// The wage amount of a movement row ("Lohn") and its two rounding routines.
// The amount is computed from the row and its wage type whenever a row is
// shown or printed and is never stored.
//
// The rounding routines never throw for a finite input: a NaN, an infinite
// value or one beyond the range of the result is reported through the
// reporter and the neutral result 0 is used. The default reporter shows the
// standard error box (NaN, infinity) and the plain message box (range);
// callers that compute while painting pass one that shows its boxes later.

#include <QString>

#include <functional>

// A currency amount: a 64-bit integer scaled by 10,000 (four decimals).
using TCurrency = qint64;
inline constexpr qint64 CurrencyScale = 10000;

struct TLohnReporter
{
    // The standard error box (error icon, OK).
    std::function<void(const QString &message)> ErrorBox;
    // The plain message box (no icon, OK).
    std::function<void(const QString &message)> Message;
};

// ShowErrorBox and ShowMessage.
const TLohnReporter &DefaultLohnReporter();

// Rounds half away from zero, where anything above 0.4999999 counts as a
// half; |X| below 1e-7 gives 0.
qint64 RoundInt(long double X, const TLohnReporter &reporter = DefaultLohnReporter());

// Rounds to a whole number by the first decimal of X written with one
// decimal: 2.44 -> 2, 2.46 -> 3 (text 2.5), 0.45 -> 1, -2.46 -> -3. The
// result is a currency value (the whole number times 10,000).
TCurrency RoundFloat(long double X, const TLohnReporter &reporter = DefaultLohnReporter());

// The wage amount of a row: booking kind and processing code of its wage
// type, quantity M, hours H, rate V, factor F, overtime hours U and overtime
// premium Z in percent. Not rounded.
double CalcLohn(const QString &BookingKind, const QString &ProcessingCode, double M, double H, double V, double F,
                double U, double Z, const TLohnReporter &reporter = DefaultLohnReporter());
