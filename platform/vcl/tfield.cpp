/*
 * Implements what the field types share: joining and leaving a dataset, reporting layout changes
 * to it, and the path of values and texts. The field keeps no value of its own; Value and SetValue
 * pass through to the dataset. Texts run through the virtual GetText and SetText, with OnGetText
 * able to change the result and OnSetText replacing the write. The typed accessors throw here, so
 * a derived type overrides those it supports.
 */
#include "platform/vcl/tfield.h"

#include "platform/vcl/exception.h"
#include "platform/vcl/tdataset.h"

TField::TField(TFieldType type, TDataSet *dataSet, const QString &fieldName)
    : FFieldName(fieldName), FDataType(type)
{
    // Throws when the dataset is open; the constructor then fails and no field comes into being.
    SetDataSet(dataSet);
}

TField::~TField()
{
    // The dataset has to drop its pointer before the field's memory goes.
    if (FDataSet)
        FDataSet->RemoveField(this);
}

void TField::SetFieldName(const QString &name)
{
    FFieldName = name;
    if (FDataSet)
        FDataSet->FieldsChanged();
}

void TField::SetDataSet(TDataSet *dataSet)
{
    // Comes before the check for an open dataset, so assigning the same dataset again is harmless
    // even while it is open.
    if (dataSet == FDataSet)
        return;
    // Both the old and the new dataset must be closed.
    if ((FDataSet && FDataSet->Active()) || (dataSet && dataSet->Active()))
        throw EDatabaseError(QStringLiteral("Das Feld \"%1\" kann nur bei geschlossener Datenmenge zugeordnet werden.")
                                 .arg(FFieldName));
    if (FDataSet)
        FDataSet->RemoveField(this);
    FDataSet = nullptr;
    if (dataSet)
        dataSet->AddField(this);
    // Set only after AddField has returned. During that call the field has no dataset, and if the
    // call throws, the field does not point to one that failed to take it.
    FDataSet = dataSet;
}

void TField::SetFieldKind(TFieldKind kind)
{
    if (FDataSet && FDataSet->Active())
        throw EDatabaseError(QStringLiteral("Die Art des Feldes \"%1\" kann nur bei geschlossener Datenmenge geändert werden.")
                                 .arg(FFieldName));
    FFieldKind = kind;
}

int TField::Index() const
{
    // The list holds non-const pointers, hence the cast; the field is only compared. Without a
    // dataset the index is -1.
    return FDataSet ? int(FDataSet->Fields().indexOf(const_cast<TField *>(this))) : -1;
}

void TField::SetDisplayLabel(const QString &label)
{
    FDisplayLabel = label;
    if (FDataSet)
        FDataSet->DataEvent(deLayoutChange);
}

void TField::SetDisplayWidth(int width)
{
    FDisplayWidth = width;
    if (FDataSet)
        FDataSet->DataEvent(deLayoutChange);
}

void TField::SetVisible(bool visible)
{
    if (visible == FVisible)
        return;
    FVisible = visible;
    if (FDataSet)
        FDataSet->DataEvent(deLayoutChange);
}

void TField::SetAlignment(Qt::Alignment alignment)
{
    FAlignment = alignment;
    if (FDataSet)
        FDataSet->DataEvent(deLayoutChange);
}

bool TField::CanModify() const
{
    return !FReadOnly && FFieldKind == fkData && FDataSet && FDataSet->CanModify();
}

TFieldValue TField::Value() const
{
    // A field without a dataset reads as null, while SetValue throws in that case.
    return FDataSet ? FDataSet->GetFieldValue(this) : TFieldValue();
}

// Takes any key as text and never refuses; a null key becomes an empty text, not a null value.
// Types stored in another form override this.
bool TField::ToStored(const QVariant &key, TFieldValue *out) const
{
    *out = TFieldValue::FromText(key.toString());
    return true;
}

void TField::SetValue(const TFieldValue &value)
{
    if (!FDataSet)
        throw EDatabaseError(QStringLiteral("Das Feld \"%1\" gehört zu keiner Datenmenge.").arg(FFieldName));
    FDataSet->SetFieldValue(this, value);
}

void TField::Changed()
{
    if (OnChange)
        OnChange(this);
}

QString TField::DisplayText() const
{
    QString text = GetText(true);
    // The handler receives the text by reference and may replace it. The event takes a non-const
    // field, hence the cast in a const method.
    if (OnGetText)
        OnGetText(const_cast<TField *>(this), text, true);
    return text;
}

QString TField::EditText() const
{
    QString text = GetText(false);
    if (OnGetText)
        OnGetText(const_cast<TField *>(this), text, false);
    return text;
}

void TField::SetEditText(const QString &text)
{
    // With a handler set, SetText is not called, so storing the value is up to the handler.
    if (OnSetText)
        OnSetText(this, text);
    else
        SetText(text);
}

QString TField::GetText(bool) const
{
    return GetAsString();
}

void TField::SetText(const QString &text)
{
    SetAsString(text);
}

void TField::ConversionError(const QString &text, const QString &what) const
{
    // One arg call fills the three places together, so a "%2" inside typed text is not taken for a
    // placeholder.
    throw EDatabaseError(QStringLiteral("\"%1\" ist kein gültiger %2 für das Feld \"%3\".").arg(text, what, DisplayName()));
}

void TField::TypeError(const char *asType) const
{
    throw EDatabaseError(QStringLiteral("Das Feld \"%1\" kann nicht als %2 verwendet werden.")
                             .arg(DisplayName(), QLatin1String(asType)));
}

// These bodies need no return value because TypeError is noreturn.
QString TField::GetAsString() const { TypeError("Text"); }
void TField::SetAsString(const QString &) { TypeError("Text"); }
int TField::GetAsInteger() const { TypeError("ganze Zahl"); }
void TField::SetAsInteger(int) { TypeError("ganze Zahl"); }
qint64 TField::GetAsLargeInt() const { TypeError("ganze Zahl"); }
void TField::SetAsLargeInt(qint64) { TypeError("ganze Zahl"); }
double TField::GetAsFloat() const { TypeError("Zahl"); }
void TField::SetAsFloat(double) { TypeError("Zahl"); }
QDateTime TField::GetAsDateTime() const { TypeError("Datum"); }
void TField::SetAsDateTime(const QDateTime &) { TypeError("Datum"); }
bool TField::GetAsBoolean() const { TypeError("Wahrheitswert"); }
void TField::SetAsBoolean(bool) { TypeError("Wahrheitswert"); }
QVariant TField::GetAsVariant() const { TypeError("Variant"); }
void TField::SetAsVariant(const QVariant &) { TypeError("Variant"); }
