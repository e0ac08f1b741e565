/*
 * Keeps a control in step with one dataset field found by name. Changes of activity, layout or
 * name look the field up again, while a record change only refreshes the display; both drop the
 * modified mark. UpdateData runs the other way and has a modified control write its text.
 */
#include "platform/vcl/tfielddatalink.h"

#include "platform/vcl/tdataset.h"
#include "platform/vcl/tfield.h"

void TFieldDataLink::SetFieldName(const QString &name)
{
    if (name == FFieldName)
        return;
    FFieldName = name;
    UpdateField();
}

bool TFieldDataLink::CanModify() const
{
    return !ReadOnly() && FField && FField->CanModify();
}

void TFieldDataLink::Reset()
{
    RecordChanged(nullptr);
}

void TFieldDataLink::UpdateField()
{
    FField = Active() && !FFieldName.isEmpty() && DataSet() ? DataSet()->FindField(FFieldName) : nullptr;
    FModified = false;
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::ActiveChanged()
{
    // While the dataset holds its field controls, the pointer is dropped at once but the control
    // is told only in CloseShown.
    if (!Active() && DataSet() && DataSet()->FieldControlsHeld()) {
        FField = nullptr;
        FModified = false;
        FClosePending = true;
        return;
    }
    ShowActivity();
}

void TFieldDataLink::CloseShown()
{
    if (FClosePending)
        ShowActivity();
}

void TFieldDataLink::ShowActivity()
{
    FClosePending = false;
    UpdateField();
    if (OnActiveChange)
        OnActiveChange();
}

void TFieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange();
}

void TFieldDataLink::LayoutChanged()
{
    UpdateField();
}

void TFieldDataLink::RecordChanged(TField *field)
{
    // A null field means the whole record changed.
    if (field && field != FField)
        return;
    FModified = false;
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::UpdateData()
{
    if (!FModified)
        return;
    if (FField && OnUpdateData)
        OnUpdateData();
    // Cleared after the callback, so text whose write throws still counts as modified.
    FModified = false;
}
