#pragma once
// The data-aware twin of TEditEx: an edit bound to one field of a data
// source, with the same drop-down button and search list. Before the edit's
// text is written into the field (when the dataset posts, on Enter, or when
// the edit loses the focus) CheckInput runs: a calendar edit refuses a text
// that is no date, OnFind may refuse any changed text. A refused text shows
// ErrorMsg (or "Die Eingabe "%s" ist nicht korrekt.") and ends in a silent
// abort, so the record is not written and the edit keeps the focus.
// Otherwise it behaves as TQORDBEdit: typing puts the dataset into edit
// state, Esc drops what was typed, leaving writes the text.

#include "framework/edits/teditex.h"
#include "framework/edits/tqordbedit.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>

class TDataSource;
class TField;
class TFieldDataLink;

class TDBEditEx : public TEditEx
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    explicit TDBEditEx(QWidget *parent = nullptr);
    ~TDBEditEx() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    QString DataField() const;
    void SetDataField(const QString &name);
    // The bound field while its dataset is open, else nullptr.
    TField *Field() const;
    TFieldDataLink *DataLink() const;

    // The field's edit text (empty without a field).
    QString FieldEditText() const;
    // The field's edit text equals the edit's text: nothing typed is waiting
    // to be written.
    bool NoPendingInput() const;

    // At most this many characters (0: as many as the field holds).
    int MaxLength() const;
    void SetMaxLength(int value);

    // The edit's own background, as TQORDBEdit's; invalid means the style's.
    QColor Color() const;
    void SetColor(const QColor &color);

    // May hold one "%s" for the refused text.
    QString ErrorMsg() const { return FErrorMsg; }
    void SetErrorMsg(const QString &value) { FErrorMsg = value; }
    // Kept for the users of the edit; the edit does not read them.
    QString SearchFields() const { return FSearchFields; }
    void SetSearchFields(const QString &value) { FSearchFields = value; }
    QString SearchTableName() const { return FSearchTableName; }
    void SetSearchTableName(const QString &value) { FSearchTableName = value; }

    // The button's handler; it hides TEditEx::OnButtonClick, which this edit
    // never calls. AutoSearch is off while it runs.
    TNotifyEvent OnButtonClick;

    void DoButtonClick() override;
    bool CheckInput() override;
    void CloseSearchList() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void EnterDateByLetter(const QDate &date) override;
    void TakeOverText(const QString &text) override;

private:
    void UpdateDataCheck();
    // Enter writes the text into the field; false when that was refused.
    bool WriteOnEnter();

    std::unique_ptr<TQORDBEdit::TBinding> FBinding;
    std::function<void()> FPreviousUpdateData;
    QString FErrorMsg;
    QString FSearchFields;
    QString FSearchTableName;
};
