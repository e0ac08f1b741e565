#include "platform/ibx/sqlparams.h"

namespace {

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

QString RewriteSQL(const QString &sql, const std::function<QString(const QString &name)> &param,
                   const std::function<QString(QStringView comment)> &comment)
{
    QString text;
    text.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // a literal or quoted identifier, doubled quotes inside
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            j = qMin(j + 1, n);
            text += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? n : j;
            text += comment(QStringView(sql).mid(i, j - i));
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            text += comment(QStringView(sql).mid(i, j - i));
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && IsNameStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && IsNameChar(sql.at(j)))
                ++j;
            text += param(sql.mid(i + 1, j - i - 1));
            i = j;
        } else if (c == QLatin1Char('?')) {
            text += param(QString());
            ++i;
        } else {
            text += c;
            ++i;
        }
    }
    return text;
}

TParsedSQL ParseSQLParams(const QString &sql)
{
    TParsedSQL result;
    result.Text = RewriteSQL(
        sql,
        [&result](const QString &name) {
            result.Names << name.toUpper();
            return QStringLiteral("?");
        },
        [](QStringView comment) { return comment.toString(); });
    return result;
}

QString QuotedIdentifier(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}
