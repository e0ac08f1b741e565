#include "framework/db/list/tqordblinkbox.h"

#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"

#include <QStyle>
#include <QStyleOptionComboBox>

TQORDBLinkBox::TQORDBLinkBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    FDataLink.SetControl(this);
    FDataLink.OnDataChange = [this] { DataChange(); };
    connect(this, &QComboBox::activated, this, [this](int index) { Change(index); });
    connect(this, &QComboBox::currentIndexChanged, this, [this] { UpdateHint(); });
}

TQORDBLinkBox::~TQORDBLinkBox()
{
    FDataLink.OnDataChange = nullptr;
    FDataLink.SetDataSource(nullptr);
}

void TQORDBLinkBox::SetDataSource(TDataSource *value)
{
    if (value == DataSource())
        return;
    if (DataSource())
        disconnect(DataSource(), &QObject::destroyed, this, nullptr);
    FDataLink.SetDataSource(value);
    if (value)
        connect(value, &QObject::destroyed, this, [this] { FDataLink.SetDataSource(nullptr); });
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
    const TField *field = FDataLink.Field();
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
    TField *field = FDataLink.Field();
    const bool differs = field && (field->IsNull() || field->AsLargeInt() != qint64(chosen) + FItemStart);
    if (field && differs) {
        // Entering edit state shows the field again; the choice is kept here.
        if (!FDataLink.CanModify() || !FDataLink.Edit()) {
            DataChange();
            return;
        }
        setCurrentIndex(chosen);
        try {
            if (OnSetItemIndex)
                OnSetItemIndex(this);
            else if (chosen < 0)
                field->Clear();
            else
                field->SetAsLargeInt(qint64(chosen) + FItemStart);
        } catch (...) {
            DataChange();
            setFocus();
            throw;
        }
    }
    if (OnChange)
        OnChange(this);
}

void TQORDBLinkBox::UpdateHint()
{
    QString hint;
    if (FAutoHint && currentIndex() >= 0) {
        QStyleOptionComboBox option;
        initStyleOption(&option);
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
