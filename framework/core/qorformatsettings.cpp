#include "framework/core/qorformatsettings.h"

#include "platform/vcl/fieldformat.h"

TFormatSettings GermanFormatSettings()
{
    TFormatSettings s;
    s.DateSeparator = QLatin1Char('.');
    s.DecimalSeparator = QLatin1Char(',');
    s.ThousandSeparator = QLatin1Char('.');
    s.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    s.LongMonthNames = {QStringLiteral("Januar"),    QStringLiteral("Februar"), QStringLiteral("März"),
                        QStringLiteral("April"),     QStringLiteral("Mai"),     QStringLiteral("Juni"),
                        QStringLiteral("Juli"),      QStringLiteral("August"),  QStringLiteral("September"),
                        QStringLiteral("Oktober"),   QStringLiteral("November"), QStringLiteral("Dezember")};
    s.ShortMonthNames = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mrz"),
                         QStringLiteral("Apr"), QStringLiteral("Mai"), QStringLiteral("Jun"),
                         QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                         QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dez")};
    s.LongDayNames = {QStringLiteral("Montag"),  QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
                      QStringLiteral("Donnerstag"), QStringLiteral("Freitag"), QStringLiteral("Samstag"),
                      QStringLiteral("Sonntag")};
    s.ShortDayNames = {QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"), QStringLiteral("Do"),
                       QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("So")};
    return s;
}

namespace {
TFormatSettings &current()
{
    static TFormatSettings settings = GermanFormatSettings();
    return settings;
}
} // namespace

const TFormatSettings &FormatSettings()
{
    return current();
}

void SetFormatSettings(const TFormatSettings &settings)
{
    current() = settings;
    // Fields show and read values with the same separators and dates.
    TFieldFormat format = FieldFormat::Get();
    format.DecimalSeparator = settings.DecimalSeparator;
    format.ThousandSeparator = settings.ThousandSeparator;
    format.DateFormat = settings.ShortDateFormat;
    FieldFormat::Set(format);
}
