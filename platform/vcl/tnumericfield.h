#pragma once
// Base of the number fields: right-aligned, with optional display and edit
// patterns (FieldFormat::FormatDecimal, e.g. "0.00" or "#,##0.00").

#include "platform/vcl/tfield.h"

class TNumericField : public TField
{
public:
    explicit TNumericField(TFieldType type, TDataSet *dataSet = nullptr, const QString &fieldName = QString());

    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString &pattern);
    // Empty: the edit text shows every significant decimal.
    QString EditFormat() const { return FEditFormat; }
    void SetEditFormat(const QString &pattern) { FEditFormat = pattern; }

protected:
    QString GetText(bool displayText) const override;
    // The (not null) value after a pattern; an empty one shows every
    // significant decimal.
    virtual QString FormatNumber(const QString &pattern) const = 0;

private:
    QString FDisplayFormat;
    QString FEditFormat;
};
