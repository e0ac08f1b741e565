#pragma once
// Named parameters in SQL text: ":NAME" becomes "?" for the engine, outside
// string literals, quoted identifiers and comments. And names put into SQL
// text as quoted identifiers.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

struct TParsedSQL
{
    QString Text;      // the text the engine prepares
    QStringList Names; // one upper-cased name per "?", in order; "?" written by hand gives ""
};

TParsedSQL ParseSQLParams(const QString &sql);

// Sql read as the engine reads it: string literals and quoted identifiers
// stay as written, each comment is replaced by what Comment makes of it and
// each parameter by what Param makes of its name (":NAME" gives NAME as
// written, a "?" an empty name). The one scanner of SQL text, so that every
// rewrite agrees on where a literal or a comment ends.
QString RewriteSQL(const QString &sql, const std::function<QString(const QString &name)> &param,
                   const std::function<QString(QStringView comment)> &comment);

// Name as a quoted identifier: exactly this name, whatever its case or
// characters.
QString QuotedIdentifier(const QString &name);
