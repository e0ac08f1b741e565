#pragma once
// A drop-down list bound to an integer field: line i stands for the field
// value i + ItemStart. NULL, no field, or a value outside the lines shows
// no line. Choosing a line writes its value into the field (putting the
// dataset into edit state); when the field cannot be written, or writing
// fails, the box shows the field's value again, and a failure of the write
// keeps the focus in the box and passes the error on.
//
// OnGetItemIndex and OnSetItemIndex replace the two mappings. The box does
// not own its data source; it forgets one that is destroyed.

#include "platform/vcl/tfielddatalink.h"

#include <QComboBox>

#include <functional>

class TDataSource;
class TField;

class TQORDBLinkBox : public QComboBox
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;

    explicit TQORDBLinkBox(QWidget *parent = nullptr);
    ~TQORDBLinkBox() override;

    TDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *value);
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &value) { FDataLink.SetFieldName(value); }
    // The bound field while its dataset is open, else nullptr.
    TField *Field() const { return FDataLink.Field(); }
    int ItemStart() const { return FItemStart; }
    void SetItemStart(int value);
    // A line wider than the box becomes its tool tip.
    bool AutoHint() const { return FAutoHint; }
    void SetAutoHint(bool value);

    TNotifyEvent OnGetItemIndex;
    TNotifyEvent OnSetItemIndex;
    // After every choice by the user, once the field was written.
    TNotifyEvent OnChange;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void DataChange();
    void Change(int chosen);
    void UpdateHint();

    TFieldDataLink FDataLink;
    int FItemStart = 0;
    bool FAutoHint = false;
};
