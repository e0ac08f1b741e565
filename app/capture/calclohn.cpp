#include "app/capture/calclohn.h"

#include "framework/core/qorformatsettings.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/vcl/ansistring.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The largest whole number a currency value holds (922,337,203,685,477).
constexpr qint64 MaxCurrencyWhole = std::numeric_limits<qint64>::max() / CurrencyScale;

// Below this magnitude a value counts as 0 in both rounding routines.
constexpr long double ZeroLimit = 0.0000001L;

const QString NotRoundable = QStringLiteral("\"Zahl kann nicht gerundet werden.\"");

// The NaN and infinity boxes; true when X was one of them.
bool ReportNotFinite(long double X, const char *routine, const TLohnReporter &reporter)
{
    const QString prefix = QString::fromLatin1(routine) + QStringLiteral("(dblZahl) ");
    if (std::isnan(X)) {
        reporter.ErrorBox(prefix + QStringLiteral("ist keine Zahl (Nan), ") + NotRoundable);
        return true;
    }
    if (std::isinf(X)) {
        reporter.ErrorBox(prefix + QStringLiteral("ist eine unendliche Zahl, ") + NotRoundable);
        return true;
    }
    return false;
}

// X in fixed notation with four decimals, rounded to 15 significant digits
// first, with the decimal separator of the regional formats.
QString FixedFourDecimals(long double X)
{
    char digits[64];
    // "d.ddddddddddddddde+NN": 15 significant digits and the exponent.
    const auto done = std::to_chars(digits, digits + sizeof digits, X, std::chars_format::scientific, 14);
    const std::string_view text(digits, static_cast<std::size_t>(done.ptr - digits));
    const bool negative = text.front() == '-';
    const std::string_view scientific = negative ? text.substr(1) : text;
    const std::size_t e = scientific.find('e');
    std::string mantissa;
    mantissa += scientific[0];
    mantissa += scientific.substr(2, e - 2);
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());

    // The decimal point sits after digit exponent + 1 of the mantissa.
    const int pointAt = exponent + 1;
    std::string whole;
    std::string fraction;
    if (pointAt <= 0) {
        whole = "0";
        fraction = std::string(static_cast<std::size_t>(-pointAt), '0') + mantissa;
    } else if (pointAt >= static_cast<int>(mantissa.size())) {
        whole = mantissa + std::string(static_cast<std::size_t>(pointAt) - mantissa.size(), '0');
    } else {
        whole = mantissa.substr(0, static_cast<std::size_t>(pointAt));
        fraction = mantissa.substr(static_cast<std::size_t>(pointAt));
    }
    // Only values beyond the 64-bit or currency range come here, so cutting
    // after the fourth decimal never drops a significant digit.
    fraction.resize(4, '0');
    return (negative ? QStringLiteral("-") : QString()) + QString::fromLatin1(whole) +
           FormatSettings().DecimalSeparator + QString::fromLatin1(fraction);
}

void ReportRange(long double X, const QString &error, const TLohnReporter &reporter)
{
    reporter.Message(error + QStringLiteral("\r\nZu rundende Zahl: ") + FixedFourDecimals(X));
}

// A cleaned input: rounded to five decimals by RoundFloat's rule at the
// sixth, computed in extended precision. A value beyond the currency range
// has been reported and counts as 0.
double Clean(double x, const TLohnReporter &reporter)
{
    const TCurrency scaled = RoundFloat(static_cast<long double>(x) * 100000.0L, reporter);
    return static_cast<double>(scaled / CurrencyScale) / 100000.0;
}

} // namespace

const TLohnReporter &DefaultLohnReporter()
{
    static const TLohnReporter reporter{[](const QString &message) { ShowErrorBox(message); },
                                        [](const QString &message) { ShowMessage(message); }};
    return reporter;
}

qint64 RoundInt(long double X, const TLohnReporter &reporter)
{
    if (ReportNotFinite(X, "RoundInt", reporter))
        return 0;
    if (std::fabs(X) < ZeroLimit)
        X = 0;
    const long double truncated = std::trunc(X);
    const long double fraction = std::fabs(X) - std::fabs(truncated);
    long double result = truncated;
    if (fraction > 0.4999999L)
        result = X >= ZeroLimit ? truncated + 1 : truncated - 1;
    // 2^63 is exact in extended precision; everything from it on (and below
    // its negative) leaves the 64-bit range.
    constexpr long double limit = 9223372036854775808.0L;
    if (result >= limit || result < -limit) {
        ReportRange(X, QStringLiteral("Die Zahl liegt außerhalb des Bereichs ganzer 64-Bit-Zahlen."), reporter);
        return 0;
    }
    return static_cast<qint64>(result);
}

TCurrency RoundFloat(long double X, const TLohnReporter &reporter)
{
    // NaN and infinity give the neutral 0, as every other failure here.
    if (ReportNotFinite(X, "RoundFloat", reporter))
        return 0;
    if (std::fabs(X) < ZeroLimit)
        X = 0;
    const QString rangeError = QStringLiteral("Die Zahl liegt außerhalb des Währungsbereichs.");
    // to_chars rounds the exact binary value, and an exact tie to even. The
    // only exact ties at the second decimal are .25 and .75, and both of
    // their neighbours (.2/.3, .7/.8) lead to the same result below, so the
    // tie rule never shows: the outcome is that of half away from zero.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, X, std::chars_format::fixed, 1);
    if (written.ec != std::errc()) {
        ReportRange(X, rangeError, reporter);
        return 0;
    }
    const char *const point = written.ptr - 2;
    const int lastDigit = written.ptr[-1] - '0';
    qint64 whole = 0;
    const auto parsed = std::from_chars(text, point, whole);
    if (parsed.ec != std::errc() || whole > MaxCurrencyWhole || whole < -MaxCurrencyWhole) {
        ReportRange(X, rangeError, reporter);
        return 0;
    }
    if (lastDigit >= 5)
        whole += X > 0 ? 1 : -1;
    if (whole > MaxCurrencyWhole || whole < -MaxCurrencyWhole) {
        ReportRange(X, rangeError, reporter);
        return 0;
    }
    return whole * CurrencyScale;
}

double CalcLohn(const QString &BookingKind, const QString &ProcessingCode, double M, double H, double V, double F,
                double U, double Z, const TLohnReporter &reporter)
{
    M = Clean(M, reporter);
    H = Clean(H, reporter);
    F = Clean(F, reporter);
    V = Clean(V, reporter);
    U = Clean(U, reporter);
    Z = Clean(Z, reporter);

    // The first three characters decide: "STDX" is STD, while the short
    // codes match only themselves ("G " is no G).
    const QString key = BookingKind.left(3);
    const bool sfn = Ansi::UpperCase(ProcessingCode).startsWith(QStringLiteral("SFN"));
    const auto is = [&key](const char *code) { return key == QLatin1String(code); };
    const auto premiumPerHour = [&] { return static_cast<double>(RoundInt(static_cast<long double>(V) * F, reporter)) * H / 100; };

    if (is("STD"))
        return H * V + V * U * Z / 100;
    if (is("MEN"))
        return M * V;
    if (is("STM"))
        return H * V + M * F + V * U * Z / 100;
    if (is("MES"))
        return M * V + H * F + F * U * Z / 100;
    if (is("FB") && !sfn)
        return V;
    if (is("G") || is("RS"))
        return V;
    if (is("U"))
        return H * V;
    if (is("ZUS") || sfn)
        return premiumPerHour();
    if (is("ZUM"))
        return M * V * F / 100;
    return 0;
}
