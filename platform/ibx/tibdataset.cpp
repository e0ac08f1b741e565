/*
 * Replaces the select text, calling SelectTextChanged first; equal text changes nothing.
 */
#include "platform/ibx/tibdataset.h"

void TIBDataSet::SetSelectSQL(const QString &sql)
{
    if (sql == FSelectSQL)
        return;
    SelectTextChanged();
    FSelectSQL = sql;
}
