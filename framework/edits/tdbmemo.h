#pragma once
// A multi-line text bound to a text or memo field. The field keeps its line
// breaks as CR LF; the memo shows them as lines. Typing puts the dataset
// into edit state (when it cannot be edited, the field is shown again) and
// reaches the field when the dataset posts. MaxLength limits the text as
// stored, a line break counting as two characters: what would not fit is
// cut with a beep. Typing lives in the row, so Esc cancels it like the row
// of any other edit. The memo does not own its data source; a destroyed one
// lets go of it by itself.

#include "platform/vcl/tfielddatalink.h"

#include <QPlainTextEdit>

#include <functional>

class TDataSource;
class TField;

class TDBMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TDBMemo(QWidget *parent = nullptr);
    ~TDBMemo() override;

    TDataSource *DataSource() const { return FLink.DataSource(); }
    void SetDataSource(TDataSource *value) { FLink.SetDataSource(value); }
    QString DataField() const { return FLink.FieldName(); }
    void SetDataField(const QString &value) { FLink.SetFieldName(value); }
    // The bound field while its dataset is open, else nullptr.
    TField *Field() const { return FLink.Field(); }
    // The longest text as stored; 0 = no limit.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value) { FMaxLength = value; }

    // The memo's text as it is stored: line breaks as CR LF.
    static QString StoredText(const QString &memoText);

    // After the dataset entered or left edit state.
    std::function<void()> OnEditingChange;

private:
    void ShowField();
    void TextChanged();
    void WriteField();
    void SetText(const QString &text, int cursor);
    // The longest start of Text whose stored form fits MaxLength.
    QString FittingText(const QString &text) const;

    TFieldDataLink FLink;
    int FMaxLength = 0;
    bool FShowing = false;
};
