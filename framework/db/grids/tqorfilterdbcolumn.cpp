/*
 * Keeps one grid column's filter text, flags and width; each setter here drops an equal value and
 * otherwise stores the new one before it calls OnChanged, so the handler reads the new state.
 */
#include "framework/db/grids/tqorfilterdbcolumn.h"

#include "platform/vcl/tfield.h"

TQORFilterDBColumn::TQORFilterDBColumn(TField *field)
    : FField(field)
    , FFieldName(field ? field->FieldName() : QString())
{
}

QString TQORFilterDBColumn::Title() const
{
    // A column built on a null field also has an empty name, so its title is empty.
    return FField ? FField->DisplayLabel() : FFieldName;
}

void TQORFilterDBColumn::SetFilterValue(const QString &value)
{
    if (value == FFilterValue)
        return;
    FFilterValue = value;
    Changed();
}

void TQORFilterDBColumn::SetFilterable(bool value)
{
    if (value == FFilterable)
        return;
    FFilterable = value;
    Changed();
}

void TQORFilterDBColumn::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    FVisible = value;
    Changed();
}

void TQORFilterDBColumn::SetWidth(int width)
{
    if (width == FWidth)
        return;
    FWidth = width;
    Changed();
}

void TQORFilterDBColumn::Changed()
{
    if (OnChanged)
        OnChanged();
}
