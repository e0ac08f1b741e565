/*
 * Holds a sort definition and funnels each change through Changed, which either calls OnChange or,
 * inside an update bracket, leaves a note for the outermost EndUpdate.
 */
#include "framework/db/grids/tsortdef.h"

void TSortDef::SetAllFields(const QString &value)
{
    if (value == FAllFields)
        return;
    FAllFields = value;
    Changed();
}

void TSortDef::SetDescFields(const QString &value)
{
    if (value == FDescFields)
        return;
    FDescFields = value;
    Changed();
}

void TSortDef::SetIdxOpts(TIndexOptions value)
{
    if (value == FIdxOpts)
        return;
    FIdxOpts = value;
    Changed();
}

void TSortDef::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate does nothing, so the count cannot go negative.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedInUpdate) {
        FChangedInUpdate = false;
        Changed();
    }
}

void TSortDef::Clear()
{
    BeginUpdate();
    FIdxOpts = ixCaseInsensitive;
    FAllFields.clear();
    FDescFields.clear();
    // The fields were emptied without their setters, so this call alone notes the change;
    // EndUpdate reports it.
    Changed();
    EndUpdate();
}

void TSortDef::Assign(const TSortDef &source)
{
    if (&source == this)
        return;
    BeginUpdate();
    SetAllFields(source.FAllFields);
    SetDescFields(source.FDescFields);
    SetIdxOpts(source.FIdxOpts);
    EndUpdate();
}

void TSortDef::Changed()
{
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    if (OnChange)
        OnChange();
}
