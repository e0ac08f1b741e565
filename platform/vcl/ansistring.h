#pragma once
// The one 8-bit boundary of the program: database connection (ISO8859_1),
// settings file, text record files and backup containers all hold text in the
// Windows ANSI code page 1252, so that data written by the Windows program
// round-trips (0x80 is the euro sign).

#include <QByteArray>
#include <QString>

namespace Ansi {

// Encodes Text in code page 1252. Throws EConvertError, naming the first
// character that the code page cannot hold; nothing is written then.
QByteArray Encode(const QString &text);

// Same, but reports failure through *ok instead of throwing.
QByteArray TryEncode(const QString &text, bool *ok);

// Decodes bytes of code page 1252; every byte has a character.
QString Decode(const QByteArray &bytes);

// Text that is valid UTF-8 was written on Linux; any other by the Windows
// program or a Windows tool, in code page 1252. Plain ASCII reads the same
// either way.
QString DecodeUtf8OrAnsi(const QByteArray &bytes);

// Whether every character of Text can be held in code page 1252.
bool CanEncode(const QString &text);

// Upper case by the Windows ANSI rules: letters change only when their upper
// case exists in code page 1252, so "ß" and "µ" stay as they are.
QString UpperCase(const QString &text);

} // namespace Ansi
