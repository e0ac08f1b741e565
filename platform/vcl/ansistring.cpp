#include "platform/vcl/ansistring.h"

#include "platform/vcl/exception.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Ansi {

QByteArray TryEncode(const QString &text, bool *ok)
{
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    *ok = !encoder.hasError() && encoder.isValid();
    return bytes;
}

QByteArray Encode(const QString &text)
{
    bool ok = false;
    QByteArray bytes = TryEncode(text, &ok);
    if (!ok) {
        QString bad;
        for (QChar ch : text) {
            if (!CanEncode(QString(ch))) {
                bad = ch;
                break;
            }
        }
        throw EConvertError(
            QStringLiteral("Der Text \"%1\" enthält das Zeichen \"%2\", das nicht gespeichert werden kann.")
                .arg(text, bad));
    }
    return bytes;
}

QString Decode(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return text;
}

bool CanEncode(const QString &text)
{
    bool ok = false;
    TryEncode(text, &ok);
    return ok;
}

QString UpperCase(const QString &text)
{
    QString result = text;
    for (QChar &ch : result) {
        if (ch.isLower()) {
            QString upper = QString(ch).toUpper();
            if (upper.size() == 1 && CanEncode(upper))
                ch = upper.at(0);
        }
    }
    return result;
}

} // namespace Ansi
