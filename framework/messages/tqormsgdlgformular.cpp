/*
 * Carries the properties of the message object into a dialog, runs it and takes back what the user
 * left there. Execute only chooses the way; the Show methods each create a form, fill it, run it
 * and return its result. The task and input dialogs get their form from NewTaskForm, and
 * SetDetailsOn serves every form based on TQORTaskMessageForm. Values are read back after the form
 * has run but before it is destroyed, so that order has to stay.
 */
#include "framework/messages/tqormsgdlgformular.h"

#include "framework/messages/qormsgicons.h"
#include "framework/messages/tcountdowndlg.h"
#include "framework/messages/tdbshutdowndlg.h"
#include "framework/messages/tmessageform.h"
#include "framework/messages/tmmemo.h"
#include "framework/edits/tqornumedit.h"
#include "framework/messages/tqortaskdialog.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/fieldformat.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include <functional>

namespace {

const QString DefaultExpandControlText = QStringLiteral("Details ausblenden");
const QString DefaultCollapseControlText = QStringLiteral("Dateils einblenden");

// A countdown of 0 or less means none, and the plain form is used. The caller handles both kinds
// through the base class. Without an active window the form has no parent.
std::unique_ptr<TQORTaskMessageForm> NewTaskForm(int countDown, bool autoClose)
{
    QWidget *parent = QApplication::activeWindow();
    if (countDown <= 0)
        return std::make_unique<TQORTaskMessageForm>(parent);
    auto form = std::make_unique<TCountDownDlg>(parent);
    form->SetCountDown(countDown);
    form->SetAutoClose(autoClose);
    return form;
}

// Gives the message form its title type. Icons outside the four cases become mtCustom, for which
// ShowDetailsForm shows no icon.
TqorTaskDialog::TMsgDlgType DetailsFormType(quint8 icon)
{
    switch (icon) {
    case IQORMsgDlg::miWarning:
        return TqorTaskDialog::mtWarning;
    case IQORMsgDlg::miQuestion:
        return TqorTaskDialog::mtConfirmation;
    case IQORMsgDlg::miError:
        return TqorTaskDialog::mtError;
    case IQORMsgDlg::miInformation:
        return TqorTaskDialog::mtInformation;
    default:
        return TqorTaskDialog::mtCustom;
    }
}

} // namespace

std::unique_ptr<IQORMsgDlg> NewMsgDlgFormular()
{
    return std::make_unique<TQORMsgDlgFormular>();
}

int TQORMsgDlgFormular::Execute()
{
    // Must come before the next test: ikDBShutDown also differs from ikMessage and would otherwise
    // end in ShowInputDialog, which raises an exception for kinds it does not know.
    if (InputKind() == ikDBShutDown)
        return ShowDBShutDownDialog();
    if (InputKind() != ikMessage)
        return ShowInputDialog();
    if (!Details().isEmpty() && NonNativeDialog() == 1)
        return ShowDetailsForm();
    return ShowTaskDialog();
}

// Each caption falls back to its default on its own, so a caller may set just one of them.
void TQORMsgDlgFormular::SetDetailsOn(TQORTaskMessageForm &form) const
{
    form.SetExpandedText(Details());
    form.SetExpandControlText(ExpandControlText().isEmpty() ? DefaultExpandControlText : ExpandControlText());
    form.SetCollapseControlText(CollapseControlText().isEmpty() ? DefaultCollapseControlText
                                                                : CollapseControlText());
}

int TQORMsgDlgFormular::ShowTaskDialog()
{
    std::unique_ptr<TQORTaskMessageForm> form = NewTaskForm(CountDown(), AutoClose());
    form->SetHyperlinkHandler(OnHyperlinkClick());
    form->setWindowTitle(Caption());
    form->SetInstruction(Instruction());
    form->SetContent(Text());
    form->SetIcon(Icon());
    form->SetVerificationText(VerificationText());
    form->SetCustomButtons(CustomButtons());
    form->SetCommandLinks(CommandLinks());
    if (!Details().isEmpty())
        SetDetailsOn(*form);
    form->SetFooter(Footer());
    // A countdown dialog adds Cancel itself, after choosing OK when no
    // standard button is set.
    TCommonButtons buttons = CommonButtons();
    if (AllowCancel() && CountDown() <= 0)
        buttons |= cbCancel;
    form->SetAllowCancel(AllowCancel());
    form->SetCommonButtons(buttons);
    form->SetDefaultButton(DefaultButton());
    const int result = form->Execute();
    // The check box state lives in the form, so it is fetched before the form goes out of scope.
    SetVerificationChecked(form->VerificationChecked());
    return result;
}

// Works in two halves: the switch creates the control for the input kind together with a readBack
// function that knows how to get its text, then the common half puts the control into a form and
// runs it. The exceptions are raised before a control is created, so none is left without an
// owner.
int TQORMsgDlgFormular::ShowInputDialog()
{
    std::function<QString()> readBack;
    QWidget *control = nullptr;
    switch (InputKind()) {
    case ikText: {
        auto *edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("InputEdit"));
        edit->setFixedWidth(InputWidth());
        // Set before the text, so a preset that is too long is cut: with MaxLength 5, "abcdefg"
        // appears as "abcde". With 0 or less Qt's own limit stays.
        if (MaxLength() > 0)
            edit->setMaxLength(MaxLength());
        if (!PasswordChar().isNull()) {
            edit->setEchoMode(QLineEdit::Password);
            // The style sheet property wants the character's code as a number, so "*" is passed as
            // 42.
            edit->setStyleSheet(
                QStringLiteral("QLineEdit { lineedit-password-character: %1 }").arg(PasswordChar().unicode()));
        }
        edit->setText(InputText());
        readBack = [edit] { return edit->text(); };
        control = edit;
        break;
    }
    case ikNumber: {
        // For numbers InputWidth holds the decimals, not a width; the field is always 250 pixels
        // wide. Values outside the range of a signed byte are refused.
        if (InputWidth() < -128 || InputWidth() > 127)
            throw Exception(QStringLiteral("Fehler bei Bereichsprüfung"));
        auto *edit = new TQORNumEdit;
        edit->setObjectName(QStringLiteral("InputNumber"));
        edit->SetDecimals(InputWidth());
        edit->setFixedWidth(250);
        edit->setText(InputText());
        readBack = [edit] { return edit->text(); };
        control = edit;
        break;
    }
    case ikDate: {
        auto *edit = new QDateEdit;
        edit->setObjectName(QStringLiteral("InputDate"));
        edit->setDisplayFormat(FieldFormat::Get().ShortDateFormat);
        edit->setCalendarPopup(true);
        // Today is set first, so the variable holds a real date before the input text is parsed
        // into it.
        QDate date = FieldFormat::Today();
        FieldFormat::ParseDate(InputText(), &date);
        edit->setDate(date);
        readBack = [edit] { return FieldFormat::FormatDate(edit->date()); };
        control = edit;
        break;
    }
    case ikFixedList:
    case ikEditableList: {
        auto *combo = new QComboBox;
        combo->setObjectName(QStringLiteral("InputCombo"));
        combo->setEditable(InputKind() == ikEditableList);
        combo->addItems(InputItems());
        // A text that is not in the list gives index -1, which clears the selection. With items
        // "A" and "B" and the text "C", a fixed list starts empty, while an editable one still
        // shows "C" through setEditText.
        combo->setCurrentIndex(int(InputItems().indexOf(InputText())));
        if (combo->isEditable())
            combo->setEditText(InputText());
        readBack = [combo] { return combo->currentText(); };
        control = combo;
        break;
    }
    default:
        throw Exception(QStringLiteral("Die Eingabeart %1 wird nicht unterstützt.").arg(InputKind()));
    }

    std::unique_ptr<TQORTaskMessageForm> form = NewTaskForm(CountDown(), false);
    form->SetInputControl(control);
    form->SetHyperlinkHandler(OnHyperlinkClick());
    form->setWindowTitle(Caption());
    form->SetInstruction(Instruction());
    form->SetContent(Text());
    form->SetIcon(Icon());
    form->SetCommonButtons(cbOK | cbCancel);
    form->SetDefaultButton(mrOk);
    form->SetCustomButtons(CustomButtons());
    if (!Details().isEmpty())
        SetDetailsOn(*form);
    form->SetFooter(Footer());
    const int result = form->Execute();
    // The readBack function holds a bare pointer to the control, so it must be called while the
    // form still exists.
    SetInputText(readBack());
    return result;
}

int TQORMsgDlgFormular::ShowDetailsForm()
{
    const TqorTaskDialog::TMsgDlgType type = DetailsFormType(Icon());
    TMessageForm form(QApplication::activeWindow());
    // The title follows from the icon here; Caption is not used.
    form.setWindowTitle(TqorTaskDialog::TypeTitle(type));
    form.Build(Text(), type == TqorTaskDialog::mtCustom ? quint8(miNone) : Icon(),
               {{QStringLiteral("OK"), QStringLiteral("OK"), mrOk},
                {QStringLiteral("Cancel"), QStringLiteral("Abbrechen"), mrNone}},
               0, 1);
    // Needs the built form, whose size and buttons it reads. As a child of the form it is deleted
    // with it.
    new TMMemo(&form, Details());
    return form.exec();
}

int TQORMsgDlgFormular::ShowDBShutDownDialog()
{
    TDBShutDownDlg form(QApplication::activeWindow());
    form.SetDBStartButton(DBStartButton());
    form.setWindowTitle(Caption());
    form.SetInstruction(Instruction());
    form.SetContent(Text());
    // This dialog has a fixed picture; Icon is not consulted.
    form.SetIconPixmap(ResourcePixmap(QStringLiteral("BTNWERKZEUG"), 32));
    if (!Details().isEmpty())
        SetDetailsOn(form);
    return form.Execute();
}
