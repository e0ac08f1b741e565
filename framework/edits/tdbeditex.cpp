/*
 * Ties a search edit to a dataset field and checks the text before it is written to that field.
 * The binding's link connects both sides: its update callback is replaced by UpdateDataCheck,
 * which calls the former callback only when the input passes. Enter asks the link to write at
 * once, while focus changes are reported to the binding. The drop-down button either runs the
 * built-in action or hands over to OnButtonClick.
 */
#include "framework/edits/tdbeditex.h"

#include "framework/messages/connectaction.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/core/qorstrutils.h"
#include "framework/edits/teditbutton.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/fieldformat.h"
#include "platform/vcl/tdataset.h"
#include "platform/vcl/tfield.h"

#include <QFocusEvent>
#include <QKeyEvent>

TDBEditEx::TDBEditEx(QWidget *parent) : TEditEx(parent), FBinding(std::make_unique<TQORDBEdit::TBinding>(this))
{
    // The binding's own callback must be saved before it is replaced: UpdateDataCheck calls it to
    // do the actual write.
    FPreviousUpdateData = FBinding->Link()->OnUpdateData;
    FBinding->Link()->OnUpdateData = [this] { UpdateDataCheck(); };
}

TDBEditEx::~TDBEditEx()
{
    // The binding's link may still report to its data source while the
    // binding goes; it must not reach this edit's part any more.
    FBinding->Link()->OnUpdateData = nullptr;
}

TDataSource *TDBEditEx::DataSource() const
{
    return FBinding->Link()->DataSource();
}

void TDBEditEx::SetDataSource(TDataSource *source)
{
    FBinding->Link()->SetDataSource(source);
}

QString TDBEditEx::DataField() const
{
    return FBinding->Link()->FieldName();
}

void TDBEditEx::SetDataField(const QString &name)
{
    FBinding->Link()->SetFieldName(name);
}

TField *TDBEditEx::Field() const
{
    return FBinding->Field();
}

TFieldDataLink *TDBEditEx::DataLink() const
{
    return FBinding->Link();
}

int TDBEditEx::MaxLength() const
{
    return FBinding->MaxLength();
}

void TDBEditEx::SetMaxLength(int value)
{
    FBinding->SetMaxLength(value);
}

QColor TDBEditEx::Color() const
{
    return FBinding->Color();
}

void TDBEditEx::SetColor(const QColor &color)
{
    FBinding->SetColor(color);
}

QString TDBEditEx::FieldEditText() const
{
    // Without a field the result is empty, so an empty edit then counts as unchanged.
    return Field() ? Field()->EditText() : QString();
}

bool TDBEditEx::NoPendingInput() const
{
    return FieldEditText() == text();
}

void TDBEditEx::DoButtonClick()
{
    CloseSearchList();
    if (!EditButton() || !EditButton()->isEnabled() || DropDownTyp() == ddOhne)
        return;
    // Taking the focus first runs focusInEvent, and with it the binding's Enter, before a dialog
    // or the built-in action changes the text.
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    if (!OnButtonClick) {
        RunBuiltInAction();
        return;
    }
    // A pick dialog that writes the text must not start a search.
    struct TRestore
    {
        TDBEditEx *edit;
        bool autoSearch;
        // Restoring in the destructor also covers a handler that leaves by an exception.
        ~TRestore() { edit->SetAutoSearch(autoSearch); }
    } restore{this, AutoSearch()};
    SetAutoSearch(false);
    OnButtonClick(this);
}

// Unchanged text passes without any check. Changed text must be a date when the edit drops down a
// calendar, and must then satisfy OnFind if one is set. Empty text skips the date test but not
// OnFind.
bool TDBEditEx::CheckInput()
{
    if (FieldEditText() == text())
        return true;
    if (DropDownTyp() == ddKalender && !text().isEmpty()) {
        QDate date;
        if (!TryDateInput(text(), date))
            return false;
        // The typed date is brought into the standard format only while the dataset is being
        // edited; otherwise the text is left as typed.
        if (TDataSet *dataSet = FBinding->Link()->DataSet(); dataSet && dataSet->Editing())
            setText(FieldFormat::FormatDate(date));
    }
    if (!OnFind)
        return true;
    // Starts as False, so a handler has to confirm the input explicitly.
    bool found = false;
    OnFind(this, found);
    return found;
}

void TDBEditEx::UpdateDataCheck()
{
    // Keeps the field's text from before the check, to notice a write by OnFind. If the field held
    // "A", the clerk typed "B" and OnFind stored "B1", the comparison below differs and "B1" is
    // kept.
    const QString before = FieldEditText();
    if (before != text() && !CheckInput()) {
        if (FErrorMsg.isEmpty())
            ErrorDlgFmt(QStringLiteral("Die Eingabe \"%s\" ist nicht korrekt."), {text()});
        else if (FErrorMsg.contains(QLatin1String("%s")))
            ErrorDlgFmt(FErrorMsg, {text()});
        else
            ErrorDlg(FErrorMsg);
        // Leaves by exception after the message, so the former callback is not reached and the
        // refused text is not written.
        Abort();
    }
    // OnFind may have written the field itself; then the text is not written over it.
    if (FPreviousUpdateData && FieldEditText().compare(before, Qt::CaseInsensitive) == 0)
        FPreviousUpdateData();
}

void TDBEditEx::TakeOverText(const QString &text)
{
    // When the field cannot be edited, the text stays as it was.
    if (!FBinding->BeginEdit())
        return;
    setText(text);
    // Tells the link that the edit now holds a change still to be written to the field.
    FBinding->Link()->Modified();
}

void TDBEditEx::CloseSearchList()
{
    TEditEx::CloseSearchList();
    FLastSearch.clear();
}

void TDBEditEx::EnterDateByLetter(const QDate &date)
{
    // The date goes straight into the field, not through the edit's text; BeginEdit must succeed
    // first.
    if (FBinding->BeginEdit())
        Field()->SetEditText(FieldFormat::FormatDate(date));
}

bool TDBEditEx::WriteOnEnter()
{
    // A refused or failed write ends here, told to the clerk: let out of the
    // key handler it would unwind Qt's key delivery, which is not built for
    // that and keeps its guard of the receiver for ever.
    return RunGuarded([this] { FBinding->Link()->UpdateRecord(); });
}

// Offers the key in a fixed order: open search list, Enter and F3, calendar and binding filters,
// and last QLineEdit. A stage that consumes the key ends the run.
void TDBEditEx::keyPressEvent(QKeyEvent *event)
{
    // A search still waiting from earlier typing must not start while this key is handled.
    StopSearchTimer();
    FKeyConsumed = false;
    const int key = event->key();
    // Keys of the numeric pad carry KeypadModifier; masking it lets the pad's Enter count as
    // unmodified.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (plain && SearchList()) {
        if (enter) {
            SelectFromList();
            // The outcome does not matter here: the key has served the list and goes no further
            // either way.
            WriteOnEnter();
            FKeyConsumed = true;
        } else if (key == Qt::Key_Escape) {
            CloseSearchList();
            FKeyConsumed = true;
        } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
            MoveListSelection(key);
            FKeyConsumed = true;
        }
        if (FKeyConsumed) {
            event->accept();
            return;
        }
    }
    if (plain && enter) {
        // After a failed write the key stops here; after a successful one it goes on to the
        // filters and QLineEdit.
        if (!WriteOnEnter()) {
            event->accept();
            return;
        }
    } else if (key == Qt::Key_F3 && plain && DropDownTyp() != ddOhne && EditButton() && !EditButton()->isHidden()) {
        ClickButton();
        event->accept();
        return;
    }
    if (FilterCalendarKey(event) || FBinding->FilterKey(event))
        return;
    QLineEdit::keyPressEvent(event);
}

void TDBEditEx::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Each visit to the edit starts without a remembered search.
    FLastSearch.clear();
    FBinding->Enter();
}

void TDBEditEx::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Hint and list are closed before the binding handles the exit, which may bring up a message
    // of its own.
    CloseHint();
    CloseSearchList();
    FBinding->Exit(event->reason());
}
