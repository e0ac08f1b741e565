#pragma once
// Named parameters in SQL text: ":NAME" becomes "?" for the engine, outside
// string literals, quoted identifiers and comments. And names put into SQL
// text as quoted identifiers.

#include <QString>
#include <QStringList>

struct TParsedSQL
{
    QString Text;      // the text the engine prepares
    QStringList Names; // one upper-cased name per "?", in order; "?" written by hand gives ""
};

TParsedSQL ParseSQLParams(const QString &sql);

// Name as a quoted identifier: exactly this name, whatever its case or
// characters.
QString QuotedIdentifier(const QString &name);
