/*
 * Converts between QString and code page 1252 by table lookup. Page builds the tables for both
 * directions once; Decode indexes one by byte, and TryEncode looks characters up in the other.
 * Encode and CanEncode rest on TryEncode, and UpperCase asks CanEncode before it changes a letter.
 */
#include "platform/vcl/ansistring.h"

#include "platform/vcl/exception.h"

#include <QHash>
#include <QStringDecoder>

namespace Ansi {

namespace {

// The code page as two tables, read once from Qt's converter: every field
// value of every fetched row passes through here, and a converter per call
// costs more than the fetch itself.
struct CodePage
{
    CodePage()
    {
        QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
        for (int byte = 0; byte < 256; ++byte) {
            const QString ch = decoder.decode(QByteArray(1, char(byte)));
            ToUnicode[byte] = ch.size() == 1 ? ch.at(0).unicode() : char16_t(0xFFFD);
            // ASCII is left out because TryEncode copies it directly, and U+FFFD because it stands
            // for a byte that gave no character.
            if (ToUnicode[byte] != 0xFFFD && ToUnicode[byte] >= 0x80)
                FromUnicode.insert(ToUnicode[byte], char(byte));
        }
    }

    char16_t ToUnicode[256];
    QHash<char16_t, char> FromUnicode;
};

const CodePage &Page()
{
    // Built at the first call and kept for the rest of the run.
    static const CodePage page;
    return page;
}

} // namespace

QByteArray TryEncode(const QString &text, bool *ok)
{
    const CodePage &page = Page();
    // Each UTF-16 unit gives exactly one byte, its code or '?', so the size is known beforehand.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    bool complete = true;
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        if (code < 0x80) {
            *out++ = char(code);
            continue;
        }
        const auto found = page.FromUnicode.constFind(code);
        if (found == page.FromUnicode.constEnd()) {
            complete = false;
            *out++ = '?';
        } else {
            *out++ = found.value();
        }
    }
    *ok = complete;
    return bytes;
}

QByteArray Encode(const QString &text)
{
    bool ok = false;
    QByteArray bytes = TryEncode(text, &ok);
    if (!ok) {
        // The slow search for the first bad character runs only after the fast pass has failed.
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
    const CodePage &page = Page();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    // char may be signed; without the cast byte 0x80 would index the table at -128.
    for (const char byte : bytes)
        *out++ = QChar(page.ToUnicode[uchar(byte)]);
    return text;
}

QString DecodeUtf8OrAnsi(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? Decode(bytes) : text;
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
            // "ß" has the two-letter upper case "SS", and that of "µ" is a Greek letter outside
            // the page. "ÿ" does change, to "Ÿ".
            if (upper.size() == 1 && CanEncode(upper))
                ch = upper.at(0);
        }
    }
    return result;
}

} // namespace Ansi
