#pragma once
// One column of a dataset's rows, or a calculated value of the row.
//
// A field reads and writes the dataset's active row: the current row in
// browse state, the edit buffer in edit and insert state, the row being
// calculated or tested inside OnCalcFields and OnFilterRecord, or a row that
// a TDataSet::TRecordScope selects for display. Writing needs edit or insert
// state (calculated fields: OnCalcFields).
//
// Ownership: a field given to a dataset (constructor or SetDataSet) belongs
// to it and is deleted with it. Fields the dataset creates itself on open
// because none were given ("default fields") are deleted on close. Delete a
// field of your own only while its dataset is closed.
//
// Reading a NULL gives 0, an empty text, an invalid date or False; IsNull
// tells. Conversions that fail throw EDatabaseError with a German message.

#include "platform/vcl/dbtypes.h"
#include "platform/vcl/tfieldvalue.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

class TDataSet;

class TField
{
public:
    using TFieldNotifyEvent = std::function<void(TField *)>;
    // Text is preset with the field's own text; DisplayText tells whether it
    // is for showing (true) or for editing (false).
    using TFieldGetTextEvent = std::function<void(TField *, QString &text, bool displayText)>;
    using TFieldSetTextEvent = std::function<void(TField *, const QString &text)>;

    explicit TField(TFieldType type, TDataSet *dataSet = nullptr, const QString &fieldName = QString());
    virtual ~TField();
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;

    TDataSet *DataSet() const { return FDataSet; }
    // Only while the dataset is closed.
    void SetDataSet(TDataSet *dataSet);

    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString &name);
    TFieldType DataType() const { return FDataType; }
    TFieldKind FieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind kind);
    bool Calculated() const { return FFieldKind == fkCalculated; }
    // Characters of a string field, decimals of an exact decimal field.
    int Size() const { return FSize; }
    virtual void SetSize(int size) { FSize = size; }
    // 1-based column of the dataset's field definitions; 0 when not bound.
    int FieldNo() const { return FFieldNo; }
    // Position in the dataset's field list.
    int Index() const;
    // Whether the dataset created the field on open.
    bool IsDefaultField() const { return FDefaultField; }

    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString &label);
    QString DisplayName() const { return DisplayLabel(); }
    // In characters.
    int DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultDisplayWidth(); }
    void SetDisplayWidth(int width);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    bool Required() const { return FRequired; }
    void SetRequired(bool required) { FRequired = required; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment alignment);
    // Whether a control may write the field now (not read-only, the dataset
    // can modify, a data field).
    bool CanModify() const;

    bool IsNull() const { return Value().IsNull(); }
    void Clear() { SetValue(TFieldValue()); }

    QString AsString() const { return GetAsString(); }
    int AsInteger() const { return GetAsInteger(); }
    qint64 AsLargeInt() const { return GetAsLargeInt(); }
    double AsFloat() const { return GetAsFloat(); }
    QDateTime AsDateTime() const { return GetAsDateTime(); }
    bool AsBoolean() const { return GetAsBoolean(); }
    QVariant AsVariant() const { return GetAsVariant(); }

    virtual QString GetAsString() const;
    virtual void SetAsString(const QString &value);
    virtual int GetAsInteger() const;
    virtual void SetAsInteger(int value);
    virtual qint64 GetAsLargeInt() const;
    virtual void SetAsLargeInt(qint64 value);
    virtual double GetAsFloat() const;
    virtual void SetAsFloat(double value);
    virtual QDateTime GetAsDateTime() const;
    virtual void SetAsDateTime(const QDateTime &value);
    virtual bool GetAsBoolean() const;
    virtual void SetAsBoolean(bool value);
    // Null is an invalid QVariant; integers are qint64, exact decimals and
    // floats double, dates QDate, times QTime, date-times QDateTime.
    virtual QVariant GetAsVariant() const;
    virtual void SetAsVariant(const QVariant &value);

    // The text shown (through OnGetText when set) and the text offered for
    // editing; SetEditText reads typed text (through OnSetText when set).
    QString DisplayText() const;
    QString EditText() const;
    void SetEditText(const QString &text);

    // The stored value, as the dataset keeps it (see TFieldValue).
    TFieldValue Value() const;
    // A search key (Locate, Lookup) in the stored form of this field's type,
    // read as the field reads what is assigned to it; false when the key is
    // no value of that type (it then matches no row). Nothing is written.
    virtual bool ToStored(const QVariant &key, TFieldValue *out) const;
    // Checks and stores a value: edit state, read-only, OnValidate (which may
    // throw to refuse it), then OnChange and the dataset's notification.
    void SetValue(const TFieldValue &value);

    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;
    TFieldNotifyEvent OnValidate;
    TFieldNotifyEvent OnChange;

protected:
    // The field's own texts, without OnGetText.
    virtual QString GetText(bool displayText) const;
    // Typed text into a value, without OnSetText; an empty text clears.
    virtual void SetText(const QString &text);
    virtual int DefaultDisplayWidth() const { return 10; }
    [[noreturn]] void ConversionError(const QString &text, const QString &what) const;
    [[noreturn]] void TypeError(const char *asType) const;

private:
    friend class TDataSet;
    void Changed();

    TDataSet *FDataSet = nullptr;
    QString FFieldName;
    TFieldType FDataType;
    TFieldKind FFieldKind = fkData;
    int FSize = 0;
    int FFieldNo = 0;
    int FSlot = -1; // index in the data values or the calculated values
    bool FDefaultField = false;
    QString FDisplayLabel;
    int FDisplayWidth = 0;
    bool FVisible = true;
    bool FRequired = false;
    bool FReadOnly = false;
    int FTag = 0;
    Qt::Alignment FAlignment = Qt::AlignLeft | Qt::AlignVCenter;
};
