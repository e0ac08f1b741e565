/*
 * Replaces the query text, calling SelectTextChanged first; equal text changes nothing.
 */
#include "platform/ibx/tibquery.h"

void TIBQuery::SetSQL(const QString &sql)
{
    if (sql == FSQL)
        return;
    SelectTextChanged();
    FSQL = sql;
}
