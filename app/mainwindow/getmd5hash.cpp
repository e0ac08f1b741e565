/*
 * Reduces a text to one byte per code point and returns the MD5 digest of those bytes in
 * hexadecimal.
 */
#include "app/mainwindow/getmd5hash.h"

#include <QCryptographicHash>
#include <QList>

QString GetMD5Hash(const QString &text)
{
    QByteArray ascii;
    ascii.reserve(text.size());
    for (const uint c : text.toUcs4())
        ascii.append(c < 0x80 ? char(c) : '?');
    return QString::fromLatin1(QCryptographicHash::hash(ascii, QCryptographicHash::Md5).toHex().toUpper());
}
