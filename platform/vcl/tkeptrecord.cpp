/*
 * Carries an edited record across the reopening of its dataset, as values under their field names.
 * Take copies the current and the old value of the fields that are neither calculated nor
 * read-only; PutInto uses the kept State to decide which of them to set.
 */
#include "platform/vcl/tkeptrecord.h"

#include "platform/vcl/exception.h"
#include "platform/vcl/tdataset.h"
#include "platform/vcl/tfield.h"

TKeptRecord TKeptRecord::Take(TDataSet &dataSet)
{
    TKeptRecord kept;
    if (!dataSet.Active() || !dataSet.Editing())
        return kept;
    try {
        // Must run before the values are copied, as it moves pending control input into the
        // fields.
        dataSet.UpdateRecord();
    } catch (const Exception &) {
        // What a control refused is not in its field: the field's value is
        // kept.
    }
    kept.State = dataSet.State();
    if (const TField *id = dataSet.FindField(QStringLiteral("ID")))
        kept.ID = id->AsLargeInt();
    kept.Modified = dataSet.Modified();
    for (TField *field : dataSet.Fields()) {
        if (!field->Calculated() && !field->ReadOnly())
            kept.Values.push_back({field->FieldName(), dataSet.GetFieldValue(field), dataSet.OldFieldValue(field)});
    }
    return kept;
}

void TKeptRecord::PutInto(TDataSet &dataSet, bool withKey) const
{
    for (const TValue &value : Values) {
        // In an edit, 5 read and 5 kept is skipped; 5 read and 7 kept is set.
        if (State == dsInsert ? withKey || value.Name != QLatin1String("ID") : value.Value != value.Read)
            dataSet.SetFieldValue(dataSet.FieldByName(value.Name), value.Value);
    }
}
