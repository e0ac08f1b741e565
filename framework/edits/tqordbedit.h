#pragma once
// A line edit bound to one field of a data source. It shows the field's
// display text, or its edit text while it has the focus; typing puts the
// dataset into edit state (a read-only field or dataset refuses the key),
// Esc drops what was typed, and leaving writes the text into the field. A
// failed write (a text the field cannot take, a refused check) keeps the
// focus in the edit and is shown by the application. A read-only edit takes
// ReadOnlyColor(); a numeric field refuses characters that are no part of a
// number and a second sign or decimal separator.
//
// TBinding is that behaviour for any line edit, so that TDBEditEx shares it.

#include "platform/vcl/tfielddatalink.h"

#include <QColor>
#include <QLineEdit>
#include <QString>

#include <memory>

class QKeyEvent;
class TDataSource;
class TField;

// The background of read-only data-aware edits (the button face colour
// unless set).
QColor ReadOnlyColor();
void SetReadOnlyColor(const QColor &color);
// The background of edits bound to required fields; an invalid colour (the
// default) gives them none of their own.
QColor RequiredColor();
void SetRequiredColor(const QColor &color);

class TQORDBEdit : public QLineEdit
{
    Q_OBJECT

public:
    class TBinding;

    explicit TQORDBEdit(QWidget *parent = nullptr);
    ~TQORDBEdit() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    QString DataField() const;
    void SetDataField(const QString &name);
    // The bound field while its dataset is open, else nullptr.
    TField *Field() const;
    TFieldDataLink *DataLink() const;

    bool ReadOnly() const;
    void SetReadOnly(bool value);
    // The edit's own background; invalid means the style's.
    QColor Color() const;
    void SetColor(const QColor &color);
    // At most this many characters (0: as many as the field holds); never
    // more than a text field holds.
    int MaxLength() const;
    void SetMaxLength(int value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::unique_ptr<TBinding> FBinding;
};

// Binds a line edit to a field. The edit owns its binding; the binding's
// data link leaves its data source when the binding goes.
class TQORDBEdit::TBinding
{
public:
    explicit TBinding(QLineEdit *edit);
    TBinding(const TBinding &) = delete;
    TBinding &operator=(const TBinding &) = delete;

    TFieldDataLink *Link() { return &FLink; }
    const TFieldDataLink *Link() const { return &FLink; }
    TField *Field() const { return FLink.Field(); }

    bool ReadOnly() const { return FEdit->isReadOnly(); }
    void SetReadOnly(bool value);
    QColor Color() const { return FColor; }
    void SetColor(const QColor &color);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value);

    // The field's text as the edit shows it now (empty without a field).
    void ShowField();
    // The default update: the edit's text into the field.
    void WriteField();
    // Puts the dataset into edit state when the field can be modified,
    // keeping the edit's selection; true when it is editing.
    bool BeginEdit();
    // The key rules of a data-aware edit, before the line edit sees the key;
    // true when the key was dropped.
    bool FilterKey(QKeyEvent *event);
    // Entering shows the edit text; leaving writes pending text into the
    // field and shows the display text. When writing fails the edit keeps the
    // focus and the error passes on. Only a real move to another control
    // counts; a window that loses the activation keeps the pending text.
    void Enter();
    void Exit(Qt::FocusReason reason);

private:
    void ShowText(const QString &text);
    void TextEdited();
    void UpdateColor();
    void ApplyMaxLength();
    bool IsNumeric() const;

    QLineEdit *FEdit;
    TFieldDataLink FLink;
    QColor FColor;
    int FMaxLength = 0;
};
