#pragma once
// A dataset over rows held in the test itself, for the dataset model tests:
// it counts the rows it hands out, records what it is asked to write and can
// be told to refuse a post or a delete.

#include "platform/vcl/exception.h"
#include "platform/vcl/tdataset.h"
#include "platform/vcl/tfield.h"

#include <QStringList>
#include <QVariant>

#include <vector>

class TMemoryDataSet : public TDataSet
{
public:
    explicit TMemoryDataSet(QObject *owner = nullptr) : TDataSet(owner) {}

    QList<TFieldDef> Defs;
    // Values per row in the stored form (TFieldValue), one per column of Defs.
    std::vector<std::vector<TFieldValue>> Source;
    int Fetched = 0;            // rows handed out since the last open
    QString FailPost;           // when not empty, InternalPost throws this text
    int FailPostTimes = 1 << 30; // ... this many times
    QString FailDelete;
    QStringList Written;        // "post N" / "delete N" with the first column's value

protected:
    void InternalOpen() override
    {
        Fetched = 0;
        InitFields(Defs);
    }
    bool InternalFetch(TRecordWriter &row) override
    {
        if (Fetched >= int(Source.size()))
            return false;
        const std::vector<TFieldValue> &values = Source[size_t(Fetched++)];
        for (const TField *field : DataFields())
            row.Add(values[size_t(field->FieldNo() - 1)]);
        return true;
    }
    void InternalPost() override
    {
        TDataSet::InternalPost();
        if (!FailPost.isEmpty() && FailPostTimes-- > 0)
            throw EDatabaseError(FailPost);
        Written.append(QStringLiteral("post %1").arg(Fields().first()->AsString()));
    }
    void InternalDelete() override
    {
        if (!FailDelete.isEmpty())
            throw EDatabaseError(FailDelete);
        Written.append(QStringLiteral("delete %1").arg(Fields().first()->AsString()));
    }
};

// A dataset of Count rows: ID (largeint, 1..Count), NAME (string 20,
// "Name<ID>"), BETRAG (exact, 2 decimals, ID * 1.50).
inline void FillNumbered(TMemoryDataSet &ds, int count)
{
    ds.Defs = {{QStringLiteral("ID"), ftLargeint, 0, true},
               {QStringLiteral("NAME"), ftString, 20, false},
               {QStringLiteral("BETRAG"), ftBCD, 2, false}};
    ds.Source.clear();
    for (int i = 1; i <= count; ++i)
        ds.Source.push_back({TFieldValue::FromInt(i), TFieldValue::FromText(QStringLiteral("Name%1").arg(i)),
                             TFieldValue::FromInt(i * 150)});
}
