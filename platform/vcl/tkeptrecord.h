#pragma once
// What a record in edit or insert state holds, field by field, with what
// each field held when the edit began: taken before its dataset closes
// under it (a connection made anew), put back once the dataset is open
// again. Fields are named, as the reopened dataset may have others.

#include "platform/vcl/dbtypes.h"
#include "platform/vcl/tfieldvalue.h"

#include <QString>

#include <vector>

class TDataSet;

struct TKeptRecord
{
    struct TValue
    {
        QString Name;
        TFieldValue Value;
        TFieldValue Read;
    };

    // dsBrowse: nothing kept.
    TDataSetState State = dsBrowse;
    qint64 ID = 0;
    bool Modified = false;
    std::vector<TValue> Values;

    // The current record of DataSet with what its controls still hold (a
    // value a control refuses stays out); nothing when it is not edited.
    static TKeptRecord Take(TDataSet &dataSet);
    // Sets the kept values into the current record of DataSet, in edit or
    // insert state: for a new record every value (the key only with
    // WithKey), for an edited one what the clerk changed, so that the other
    // fields keep what is stored now.
    void PutInto(TDataSet &dataSet, bool withKey) const;
};
