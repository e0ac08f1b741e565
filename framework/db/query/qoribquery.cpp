/*
 * Derives a counting statement by cutting the text of a SELECT down to what begins at its FROM.
 */
#include "framework/db/query/qoribquery.h"

QString MakeCountSQL(const QString &sql)
{
    QStringView rest(sql);
    while (rest.size() >= 5) {
        if (rest.left(4).compare(u"FROM", Qt::CaseInsensitive) == 0)
            break;
        const QChar c = rest.front();
        rest = rest.mid(1);
        if (c == u'\'' || c == u'"') {
            // In "select 'from' X from T" the quoted word is passed over whole, which gives
            // "SELECT COUNT(*) from T"; an unclosed quote leaves nothing and gives an empty
            // result.
            const qsizetype close = rest.indexOf(c);
            rest = close < 0 ? QStringView() : rest.mid(close + 1);
        } else if (c == u'(') {
            int depth = 1;
            qsizetype i = 0;
            for (; i < rest.size() && depth > 0; ++i) {
                if (rest[i] == u'(')
                    ++depth;
                else if (rest[i] == u')')
                    --depth;
            }
            rest = depth > 0 ? QStringView() : rest.mid(i);
        }
    }
    if (rest.isEmpty())
        return QString();
    return QStringLiteral("SELECT COUNT(*) ") + rest.toString();
}
