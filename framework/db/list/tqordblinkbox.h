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

#include "framework/db/list/tdbcombobox.h"

#include <functional>

class TDataSource;
class TField;

class TQORDBLinkBox : public TDBComboBox
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;

    explicit TQORDBLinkBox(QWidget *parent = nullptr);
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
    void DataChange() override;
    void Change(int chosen) override;

private:
    void UpdateHint();

    int FItemStart = 0;
    bool FAutoHint = false;
};
