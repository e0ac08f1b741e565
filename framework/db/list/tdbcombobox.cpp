/*
 * Links a drop-down list to a field in both directions: data link events reach DataChange, which
 * picks the matching line, and user choices reach Change, which writes through WriteChoice.
 */
#include "framework/db/list/tdbcombobox.h"

#include "platform/vcl/tfield.h"

TDBComboBox::TDBComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    FDataLink.SetControl(this);
    FDataLink.OnDataChange = [this] { DataChange(); };
    // Qt emits activated for user choices only, so the setCurrentIndex calls in DataChange do not
    // write back.
    connect(this, &QComboBox::activated, this, [this](int index) { Change(index); });
}

TDBComboBox::~TDBComboBox()
{
    // Cleared first, so that letting go of the source cannot call DataChange during destruction.
    FDataLink.OnDataChange = nullptr;
    FDataLink.SetDataSource(nullptr);
}

void TDBComboBox::DataChange()
{
    const TField *field = FDataLink.Field();
    setCurrentIndex(field ? findText(field->DisplayText(), Qt::MatchExactly) : -1);
}

void TDBComboBox::Change(int chosen)
{
    const TField *field = FDataLink.Field();
    // Choosing the text already shown does not put the dataset into edit state.
    if (!field || chosen < 0 || field->DisplayText() == itemText(chosen))
        return;
    WriteChoice(chosen, [this, chosen](TField &target) { target.SetEditText(itemText(chosen)); });
}

bool TDBComboBox::WriteChoice(int chosen, const std::function<void(TField &field)> &write)
{
    // Entering edit state shows the field again; the choice is kept here.
    if (!FDataLink.CanModify() || !FDataLink.Edit()) {
        DataChange();
        return false;
    }
    setCurrentIndex(chosen);
    try {
        write(*FDataLink.Field());
    } catch (const std::exception &) {
        DataChange();
        setFocus();
        throw;
    }
    return true;
}
