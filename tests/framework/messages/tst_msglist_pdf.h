#pragma once
// Reading back what the plain printer wrote: a PDF file and its pages.

#include "tests/support/testenv.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

namespace msglisttest {

inline bool IsPdf(const QByteArray &bytes)
{
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

// Page objects of the file ("/Type /Page", not the "/Pages" tree).
inline int PdfPageCount(const QByteArray &bytes)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int pages = 0;
    for (auto matches = page.globalMatch(QString::fromLatin1(bytes)); matches.hasNext(); matches.next())
        ++pages;
    return pages;
}

} // namespace msglisttest
