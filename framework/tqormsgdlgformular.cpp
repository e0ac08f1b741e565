/*
 * Shows a message or asks for a line of text with Qt's own dialogs and returns the answer as an mr
 * code. Execute picks the dialog by the input kind; both dialogs block until the user is done and
 * take their heading and text through HeadedText. The message box keeps a table from button to
 * result code, filled while buttons are added and read once the box closes. The input dialog
 * writes the text back into the object before it returns.
 */
#include "framework/tqormsgdlgformular.h"

#include "platform/vcl/exception.h"

#include <QApplication>
#include <QHash>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Texts keep "\r\n" and "\r" as the callers wrote them; the labels need "\n".
QString DisplayText(QString text)
{
    // The pair must go first: replacing "\r" first would turn "a\r\nb" into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString HeadedText(const QString &instruction, const QString &text)
{
    // Without an instruction the text stands alone, with no blank line above it.
    if (instruction.isEmpty())
        return DisplayText(text);
    return DisplayText(instruction) + QLatin1String("\n\n") + DisplayText(text);
}

QMessageBox::Icon BoxIcon(quint8 icon)
{
    switch (icon) {
    case IQORMsgDlg::miWarning:
        return QMessageBox::Warning;
    case IQORMsgDlg::miQuestion:
        return QMessageBox::Question;
    case IQORMsgDlg::miError:
        return QMessageBox::Critical;
    case IQORMsgDlg::miInformation:
        return QMessageBox::Information;
    // A value without a counterpart shows the box without an icon rather than failing.
    default:
        return QMessageBox::NoIcon;
    }
}

// Ties a button flag to its UTF-8 caption and the code that Execute returns for it.
struct TCommonButtonInfo
{
    IQORMsgDlg::TCommonButton Flag;
    const char *Caption;
    int Id;
};

// Display order of the standard buttons.
constexpr TCommonButtonInfo CommonButtonInfos[] = {
    {IQORMsgDlg::cbOK, "OK", mrOk},
    {IQORMsgDlg::cbYes, "Ja", mrYes},
    {IQORMsgDlg::cbNo, "Nein", mrNo},
    {IQORMsgDlg::cbRetry, "Wiederholen", mrRetry},
    {IQORMsgDlg::cbCancel, "Abbrechen", mrCancel},
    {IQORMsgDlg::cbClose, "Schließen", mrClose},
};

} // namespace

std::unique_ptr<IQORMsgDlg> NewMsgDlgFormular()
{
    return std::make_unique<TQORMsgDlgFormular>();
}

int TQORMsgDlgFormular::Execute()
{
    switch (InputKind()) {
    case ikMessage:
        return ShowMessageBox();
    case ikText:
        return ShowInputDialog();
    default:
        throw Exception(QStringLiteral("Die Eingabeart %1 wird nicht unterstützt.").arg(InputKind()));
    }
}

int TQORMsgDlgFormular::ShowMessageBox()
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(Caption());
    // Plain text keeps Qt from reading a message that contains "<" as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(HeadedText(Instruction(), Text()));
    box.setIcon(BoxIcon(Icon()));
    if (!Details().isEmpty())
        box.setDetailedText(DisplayText(Details()));

    // Every button but Cancel takes the action role: QMessageBox would
    // otherwise let Esc press a lone No or reject button, and the message must
    // not end without an answer unless Cancel is offered.
    QHash<QAbstractButton *, int> ids;
    // The lambda records the result code of every button it adds, so clickedButton can be
    // translated after the box closes.
    const auto addButton = [&](const QString &caption, int id) {
        QPushButton *button = box.addButton(caption, id == mrCancel ? QMessageBox::RejectRole : QMessageBox::ActionRole);
        ids.insert(button, id);
        if (id == DefaultButton())
            box.setDefaultButton(button);
        if (id == mrCancel)
            box.setEscapeButton(button);
    };
    // The code carries the position: the third custom button returns mrCustom + 2.
    for (qsizetype i = 0; i < CustomButtons().size(); ++i)
        addButton(CustomButtons().at(i), mrCustom + int(i));
    TCommonButtons buttons = CommonButtons();
    // Merged as a flag, so AllowCancel together with cbCancel still gives one Cancel button.
    if (AllowCancel())
        buttons |= cbCancel;
    // Tested after Cancel is merged in: a box that offers only Cancel gets no OK beside it.
    if (!buttons && CustomButtons().isEmpty())
        buttons = cbOK;
    for (const TCommonButtonInfo &info : CommonButtonInfos) {
        if (buttons.testFlag(info.Flag))
            addButton(QString::fromUtf8(info.Caption), info.Id);
    }

    box.exec();
    // A box that closes without a button from the table counts as cancelled.
    return ids.value(box.clickedButton(), mrCancel);
}

int TQORMsgDlgFormular::ShowInputDialog()
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(Caption());
    // Set before the child lookups below, because QInputDialog creates its widgets on demand.
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(HeadedText(Instruction(), Text()));
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    if (QLabel *label = dialog.findChild<QLabel *>())
        label->setTextFormat(Qt::PlainText);

    // Direct children only, so that a line edit nested inside another input widget is not picked
    // up.
    QLineEdit *edit = dialog.findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    edit->setFixedWidth(InputWidth());
    // Zero or less leaves Qt's own limit in place.
    if (MaxLength() > 0)
        edit->setMaxLength(MaxLength());
    if (!PasswordChar().isNull()) {
        edit->setEchoMode(QLineEdit::Password);
        // The style sheet wants the mask character as its Unicode number: "*" is written as 42.
        edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1 }").arg(PasswordChar().unicode()));
    }
    edit->setText(InputText());

    const int result = dialog.exec() == QDialog::Accepted ? mrOk : mrCancel;
    // The typed text is stored after Cancel too, so callers must go by the result to tell whether
    // it was confirmed.
    SetInputText(edit->text());
    return result;
}
