/*
 * Builds the German message and scans a text for forbidden control characters; Contains only
 * reports, so throwing is up to its caller.
 */
#include "exchange/xml/exmlcontrolcharacter.h"

EXMLControlCharacter::EXMLControlCharacter(const QString &field, const QString &subject)
    : Exception(QStringLiteral("Das Feld %1 von %2 enthält ein Steuerzeichen, "
                               "das in einer XML-Datei nicht erlaubt ist.")
                    .arg(field, subject)),
      FField(field)
{
}

bool EXMLControlCharacter::Contains(const QString &text)
{
    for (const QChar c : text) {
        // U+001F is caught, while a space (0x20) passes.
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            return true;
    }
    return false;
}
