/*
 * Carries text both ways between a plain text editor and the field behind FLink. The link's data
 * change leads to ShowField and its update request to WriteField. A user's change runs through
 * TextChanged, which asks for edit state, trims the text and reports it to the link. FShowing
 * marks the memo's own writes, so that they are not taken for typing.
 */
#include "framework/edits/tdbmemo.h"

#include "platform/vcl/tfield.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QTextCursor>

TDBMemo::TDBMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    FLink.SetControl(this);
    FLink.OnDataChange = [this] { ShowField(); };
    FLink.OnUpdateData = [this] { WriteField(); };
    FLink.OnEditingChange = [this] {
        if (OnEditingChange)
            OnEditingChange();
    };
    connect(this, &QPlainTextEdit::textChanged, this, [this] { TextChanged(); });
}

TDBMemo::~TDBMemo()
{
    // Cleared before the source is detached, so that a change reported by that step reaches
    // neither ShowField nor the handler.
    FLink.OnDataChange = nullptr;
    FLink.OnEditingChange = nullptr;
    FLink.SetDataSource(nullptr);
}

QString TDBMemo::StoredText(const QString &memoText)
{
    QString text = memoText;
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString TDBMemo::FittingText(const QString &text) const
{
    if (FMaxLength <= 0)
        return text;
    // With a limit of 4, "ab\ncd" counts 1, 2, 4, 5 and is cut to "ab\n"; with a limit of 3 the
    // break no longer fits and "ab" is left.
    int stored = 0;
    for (int i = 0; i < text.size(); ++i) {
        stored += text.at(i) == u'\n' ? 2 : 1;
        if (stored > FMaxLength)
            return text.left(i);
    }
    return text;
}

void TDBMemo::SetText(const QString &text, int cursor)
{
    const QScopedValueRollback<bool> showing(FShowing, true);
    setPlainText(text);
    QTextCursor position = textCursor();
    // The caret comes from the uncut text and may lie behind the new end.
    position.setPosition(qBound(0, cursor, int(text.size())));
    setTextCursor(position);
    document()->setModified(false);
}

void TDBMemo::ShowField()
{
    const TField *field = FLink.Field();
    QString text = field ? field->AsString() : QString();
    // The pairs go first, or each CR LF would become two lines.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The same text again (another employee without a note either) is not
    // written again, which would repaint the memo and move the caret.
    if (text == toPlainText()) {
        document()->setModified(false);
        return;
    }
    SetText(text, int(text.size()));
}

void TDBMemo::TextChanged()
{
    if (FShowing)
        return;
    // Both are read before Edit(), which may replace them.
    const QString typed = toPlainText();
    const int cursor = textCursor().position();
    // Entering edit state shows the row again: the typing is put back.
    if (!FLink.Editing() && !FLink.Edit()) {
        ShowField();
        return;
    }
    const QString fitting = FittingText(typed);
    if (fitting.size() < typed.size())
        QApplication::beep();
    if (fitting != toPlainText())
        SetText(fitting, cursor);
    else
        document()->setModified(false);
    FLink.Modified();
}

void TDBMemo::WriteField()
{
    if (TField *field = FLink.Field())
        field->SetAsString(StoredText(toPlainText()));
}
