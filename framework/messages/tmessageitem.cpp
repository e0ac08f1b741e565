/*
 * Makes a sentence of a message's raw text: "wert fehlt" becomes "Wert fehlt."
 */
#include "framework/messages/tmessageitem.h"

QString TMessageItem::GetDisplayText() const
{
    if (Text.isEmpty())
        return {};
    QString result = Text;
    result[0] = result[0].toUpper();
    if (!result.endsWith(QLatin1Char('.')))
        result += QLatin1Char('.');
    return result;
}
