#pragma once
// The link of a control bound to one field by name. The control shows the
// field in OnDataChange, calls Modified() when the user changes its text and
// writes the text into the field in OnUpdateData, which runs before the
// dataset posts (or whenever the dataset asks its controls to update).

#include "platform/vcl/tdatalink.h"

#include <QString>

#include <functional>

class QObject;

class TFieldDataLink : public TDataLink
{
public:
    TFieldDataLink() = default;

    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString &name);
    // The bound field while the dataset is open, else nullptr.
    TField *Field() const { return FField; }
    // The control that owns the link (for the caller's bookkeeping).
    QObject *Control() const { return FControl; }
    void SetControl(QObject *control) { FControl = control; }

    // Not read-only, with a field that can be modified.
    bool CanModify() const;
    // The control's text differs from the field.
    bool IsModified() const { return FModified; }
    void Modified() { FModified = true; }
    // Shows the field again, dropping the control's pending text.
    void Reset();

    std::function<void()> OnDataChange;
    std::function<void()> OnEditingChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField *field) override;
    void UpdateData() override;
    void CloseShown() override;

private:
    void UpdateField();
    void ShowActivity();

    QString FFieldName;
    TField *FField = nullptr;
    QObject *FControl = nullptr;
    bool FModified = false;
    // A close held by the dataset: the control has not been told yet.
    bool FClosePending = false;
};
