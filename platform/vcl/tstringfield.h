#pragma once
// A text column of at most Size characters (0: no limit). Longer text is
// refused. With EmptyAsNull (default) an empty text stores NULL.

#include "platform/vcl/tfield.h"

class TStringField : public TField
{
public:
    explicit TStringField(TDataSet *dataSet = nullptr, const QString &fieldName = QString(), int size = 20);

    bool EmptyAsNull() const { return FEmptyAsNull; }
    void SetEmptyAsNull(bool value) { FEmptyAsNull = value; }

    QString GetAsString() const override;
    void SetAsString(const QString &value) override;
    // Throws the EDatabaseError that SetAsString refuses Value with when it
    // is longer than the field holds; a caller that writes several fields
    // together checks them all first.
    void CheckLength(const QString &value) const;
    int GetAsInteger() const override;
    void SetAsInteger(int value) override;
    qint64 GetAsLargeInt() const override;
    void SetAsLargeInt(qint64 value) override;
    QVariant GetAsVariant() const override;
    void SetAsVariant(const QVariant &value) override;

protected:
    TStringField(TFieldType type, TDataSet *dataSet, const QString &fieldName, int size);
    int DefaultDisplayWidth() const override;

private:
    bool FEmptyAsNull = true;
};
