/*
 * Carries a field's display text into the list selection and a user's choice back into the field.
 * The data link reports changes to DataChange, while the activated signal leads to Change.
 */
#include "app/masterdata/tdbcombobox.h"

#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"

TDBComboBox::TDBComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    FDataLink.SetControl(this);
    FDataLink.OnDataChange = [this] { DataChange(); };
    // activated comes only from user choices, so setCurrentIndex in DataChange does not lead back
    // into Change.
    connect(this, &QComboBox::activated, this, [this](int index) { Change(index); });
}

TDBComboBox::~TDBComboBox()
{
    // Cleared first, so that detaching the source cannot call DataChange on a box being destroyed.
    FDataLink.OnDataChange = nullptr;
    FDataLink.SetDataSource(nullptr);
}

void TDBComboBox::SetDataSource(TDataSource *value)
{
    if (value == DataSource())
        return;
    if (DataSource())
        disconnect(DataSource(), &QObject::destroyed, this, nullptr);
    FDataLink.SetDataSource(value);
    // The source may be destroyed before the box; the link then lets go of it.
    if (value)
        connect(value, &QObject::destroyed, this, [this] { FDataLink.SetDataSource(nullptr); });
}

void TDBComboBox::DataChange()
{
    const TField *field = FDataLink.Field();
    setCurrentIndex(field ? findText(field->DisplayText(), Qt::MatchExactly) : -1);
}

void TDBComboBox::Change(int chosen)
{
    TField *field = FDataLink.Field();
    if (!field || chosen < 0 || field->DisplayText() == itemText(chosen))
        return;
    // Entering edit state shows the field again; the choice is kept here.
    if (!FDataLink.CanModify() || !FDataLink.Edit()) {
        DataChange();
        return;
    }
    setCurrentIndex(chosen);
    try {
        field->SetEditText(itemText(chosen));
    } catch (const std::exception &) {
        DataChange();
        setFocus();
        throw;
    }
}
