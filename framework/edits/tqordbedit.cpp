#include "framework/edits/tqordbedit.h"

#include "framework/core/qorformatsettings.h"
#include "platform/vcl/tdataset.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>

#include <optional>

namespace {

std::optional<QColor> &ReadOnlyColorSetting()
{
    static std::optional<QColor> color;
    return color;
}

QColor &RequiredColorSetting()
{
    static QColor color;
    return color;
}

bool IsEditingKey(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord)
        || event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfLine))
        return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

QColor ReadOnlyColor()
{
    return ReadOnlyColorSetting().value_or(QApplication::palette().color(QPalette::Button));
}

void SetReadOnlyColor(const QColor &color)
{
    ReadOnlyColorSetting() = color;
}

QColor RequiredColor()
{
    return RequiredColorSetting();
}

void SetRequiredColor(const QColor &color)
{
    RequiredColorSetting() = color;
}

TQORDBEdit::TBinding::TBinding(QLineEdit *edit) : FEdit(edit)
{
    FLink.SetControl(edit);
    FLink.OnDataChange = [this] { ShowField(); };
    FLink.OnUpdateData = [this] { WriteField(); };
    // The required colour depends on the field, which changes with the activity.
    FLink.OnActiveChange = [this] { UpdateColor(); };
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { TextEdited(); });
}

void TQORDBEdit::TBinding::SetReadOnly(bool value)
{
    FEdit->setReadOnly(value);
    FLink.SetReadOnly(value);
    UpdateColor();
}

void TQORDBEdit::TBinding::SetColor(const QColor &color)
{
    FColor = color;
    UpdateColor();
}

void TQORDBEdit::TBinding::SetMaxLength(int value)
{
    FMaxLength = qMax(0, value);
    ApplyMaxLength();
}

void TQORDBEdit::TBinding::ApplyMaxLength()
{
    const TField *field = Field();
    const int fieldLimit = field && field->DataType() == ftString && field->Size() > 0 ? field->Size() : 32767;
    // Setting the limit writes the text again, which moves the caret.
    const int limit = FMaxLength > 0 ? qMin(FMaxLength, fieldLimit) : fieldLimit;
    if (FEdit->maxLength() != limit)
        FEdit->setMaxLength(limit);
}

void TQORDBEdit::TBinding::UpdateColor()
{
    QColor color = FColor;
    if (ReadOnly())
        color = ReadOnlyColor();
    else if (Field() && Field()->Required() && RequiredColor().isValid())
        color = RequiredColor();
    QPalette palette = FEdit->palette();
    palette.setColor(QPalette::Base, color.isValid() ? color : QApplication::palette(FEdit).color(QPalette::Base));
    FEdit->setPalette(palette);
}

void TQORDBEdit::TBinding::ShowField()
{
    TField *field = Field();
    const bool focused = FEdit->hasFocus();
    if (field) {
        ApplyMaxLength();
        // Focused text is edited from the left; otherwise the field decides.
        // The line edit repaints at every setting, even of the same
        // alignment.
        const Qt::Alignment alignment = focused ? Qt::AlignLeft | Qt::AlignVCenter : field->Alignment();
        if (FEdit->alignment() != alignment)
            FEdit->setAlignment(alignment);
        ShowText(focused || FLink.Editing() ? field->EditText() : field->DisplayText());
    } else {
        ShowText(QString());
    }
    // setText leaves the caret at the end: an edit without the focus shows
    // the start of a long text.
    if (!focused && FEdit->cursorPosition() != 0)
        FEdit->setCursorPosition(0);
    FEdit->setModified(false);
}

void TQORDBEdit::TBinding::ShowText(const QString &text)
{
    // The same text again (the focus coming back with the window) keeps the
    // caret and the selection where the clerk left them.
    if (FEdit->text() != text)
        FEdit->setText(text);
}

void TQORDBEdit::TBinding::WriteField()
{
    if (TField *field = Field())
        field->SetEditText(FEdit->text());
}

bool TQORDBEdit::TBinding::IsNumeric() const
{
    return Field() && IsNumericType(Field()->DataType());
}

bool TQORDBEdit::TBinding::BeginEdit()
{
    if (FLink.Editing())
        return true;
    if (!FLink.CanModify())
        return false;
    // The dataset shows the row again when it enters edit state.
    const int cursor = FEdit->cursorPosition();
    const int selectionStart = FEdit->selectionStart();
    const int selectionLength = FEdit->selectionLength();
    FLink.Edit();
    if (selectionStart >= 0)
        FEdit->setSelection(selectionStart, selectionLength);
    else
        FEdit->setCursorPosition(cursor);
    return FLink.Editing();
}

bool TQORDBEdit::TBinding::FilterKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        FLink.Reset();
        FEdit->selectAll();
        return false; // the form may still act on Esc
    }
    if (!IsEditingKey(event))
        return false;
    if (!BeginEdit()) {
        event->accept();
        return true;
    }
    const QString text = event->text();
    if (text.size() != 1 || !text.at(0).isPrint() || !IsNumeric())
        return false;
    const QChar key = text.at(0);
    const QChar decimal = FormatSettings().DecimalSeparator;
    const bool exact = Field()->DataType() == ftFloat || Field()->DataType() == ftBCD;
    const bool partOfNumber = key.isDigit() || key == u'+' || key == u'-' || (exact && key == decimal)
        || (Field()->DataType() == ftFloat && (key == u'E' || key == u'e'));
    bool refused = !partOfNumber;
    if (!refused && (key == u'+' || key == u'-' || key == decimal)) {
        // What stays of the text when the selection is replaced by the key.
        const QString current = FEdit->text();
        const int start = FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
        const int length = FEdit->hasSelectedText() ? FEdit->selectedText().size() : 0;
        const QString rest = current.left(start) + current.mid(start + length);
        refused = rest.contains(key);
    }
    if (refused) {
        QApplication::beep();
        event->accept();
    }
    return refused;
}

void TQORDBEdit::TBinding::TextEdited()
{
    if (!FLink.Editing()) {
        // Text that did not come through a key (the context menu's paste):
        // putting the dataset into edit state shows the field again.
        const QString typed = FEdit->text();
        if (!BeginEdit()) {
            FLink.Reset();
            return;
        }
        FEdit->setText(typed);
    }
    FLink.Modified();
}

void TQORDBEdit::TBinding::Enter()
{
    // Coming back after a failed write keeps the text that failed.
    if (!FLink.IsModified())
        ShowField();
}

void TQORDBEdit::TBinding::Exit(Qt::FocusReason reason)
{
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    try {
        FLink.UpdateRecord();
    } catch (...) {
        FEdit->selectAll();
        // Taking the focus back inside the focus change would leave the new
        // control half entered; it is taken back once the change is done.
        QMetaObject::invokeMethod(FEdit, [edit = FEdit] { edit->setFocus(Qt::OtherFocusReason); },
                                  Qt::QueuedConnection);
        throw;
    }
    ShowField();
}

TQORDBEdit::TQORDBEdit(QWidget *parent) : QLineEdit(parent), FBinding(std::make_unique<TBinding>(this)) {}

TQORDBEdit::~TQORDBEdit() = default;

TDataSource *TQORDBEdit::DataSource() const
{
    return FBinding->Link()->DataSource();
}

void TQORDBEdit::SetDataSource(TDataSource *source)
{
    FBinding->Link()->SetDataSource(source);
}

QString TQORDBEdit::DataField() const
{
    return FBinding->Link()->FieldName();
}

void TQORDBEdit::SetDataField(const QString &name)
{
    FBinding->Link()->SetFieldName(name);
}

TField *TQORDBEdit::Field() const
{
    return FBinding->Field();
}

TFieldDataLink *TQORDBEdit::DataLink() const
{
    return FBinding->Link();
}

bool TQORDBEdit::ReadOnly() const
{
    return FBinding->ReadOnly();
}

void TQORDBEdit::SetReadOnly(bool value)
{
    FBinding->SetReadOnly(value);
}

QColor TQORDBEdit::Color() const
{
    return FBinding->Color();
}

void TQORDBEdit::SetColor(const QColor &color)
{
    FBinding->SetColor(color);
}

int TQORDBEdit::MaxLength() const
{
    return FBinding->MaxLength();
}

void TQORDBEdit::SetMaxLength(int value)
{
    FBinding->SetMaxLength(value);
}

void TQORDBEdit::keyPressEvent(QKeyEvent *event)
{
    if (FBinding->FilterKey(event))
        return;
    QLineEdit::keyPressEvent(event);
}

void TQORDBEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    FBinding->Enter();
}

void TQORDBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    FBinding->Exit(event->reason());
}
