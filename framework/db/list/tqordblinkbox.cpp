/*
 * Translates between the lines of a drop-down list and an integer field. DataChange turns the
 * field's value into a line and Change turns the user's choice into a value, both with the offset
 * FItemStart unless a handler replaces the mapping.
 */
#include "framework/db/list/tqordblinkbox.h"

#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"

#include <QStyle>
#include <QStyleOptionComboBox>

TQORDBLinkBox::TQORDBLinkBox(QWidget *parent)
    : TDBComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this] { UpdateHint(); });
}

void TQORDBLinkBox::SetItemStart(int value)
{
    if (value == FItemStart)
        return;
    FItemStart = value;
    DataChange();
}

void TQORDBLinkBox::SetAutoHint(bool value)
{
    FAutoHint = value;
    UpdateHint();
}

void TQORDBLinkBox::DataChange()
{
    const TField *field = Field();
    if (!field || field->IsNull()) {
        setCurrentIndex(-1);
        return;
    }
    if (OnGetItemIndex) {
        OnGetItemIndex(this);
        return;
    }
    const qint64 line = field->AsLargeInt() - FItemStart;
    const int index = line >= 0 && line < count() ? int(line) : -1;
    if (index != currentIndex())
        setCurrentIndex(index);
}

void TQORDBLinkBox::Change(int chosen)
{
    const TField *field = Field();
    // Choosing the value already stored writes nothing but still reaches OnChange.
    const bool differs = field && (field->IsNull() || field->AsLargeInt() != qint64(chosen) + FItemStart);
    if (differs && !WriteChoice(chosen, [this, chosen](TField &target) {
            if (OnSetItemIndex)
                OnSetItemIndex(this);
            else if (chosen < 0)
                target.Clear();
            else
                target.SetAsLargeInt(qint64(chosen) + FItemStart);
        }))
        return;
    if (OnChange)
        OnChange(this);
}

void TQORDBLinkBox::UpdateHint()
{
    QString hint;
    if (FAutoHint && currentIndex() >= 0) {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // Measures the text area alone, without the arrow and frame.
        const QRect text = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        if (fontMetrics().horizontalAdvance(currentText()) > text.width())
            hint = currentText();
    }
    setToolTip(hint);
}

void TQORDBLinkBox::resizeEvent(QResizeEvent *event)
{
    QComboBox::resizeEvent(event);
    UpdateHint();
}
