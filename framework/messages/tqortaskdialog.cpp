/*
 * Turns the settings of a task dialog into a TMessageForm and runs it. CreateMessageForm joins the
 * caller's buttons and the chosen standard ones in one list, works out the default and cancel
 * positions in it, and hands the list to the form together with text and icon. Execute does the
 * same for the modal case and owns the form meanwhile. The static functions translate a button or
 * message type into its caption, title or icon.
 */
#include "framework/messages/tqortaskdialog.h"

#include "framework/messages/iqormsgdlg.h"
#include "framework/messages/tmessageform.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>

#include <memory>

namespace {

struct TStandardButton
{
    TqorTaskDialog::TMsgDlgBtn Button;
    const char *Name;
    const char *Caption;
    int ModalResult;
};

// Display order of the standard buttons.
constexpr TStandardButton StandardButtons[] = {
    {TqorTaskDialog::mbYes, "Yes", "&Ja", mrYes},
    {TqorTaskDialog::mbNo, "No", "&Nein", mrNo},
    {TqorTaskDialog::mbOK, "OK", "OK", mrOk},
    {TqorTaskDialog::mbCancel, "Cancel", "Abbrechen", mrCancel},
    {TqorTaskDialog::mbAbort, "Abort", "&Abbrechen", mrAbort},
    {TqorTaskDialog::mbRetry, "Retry", "&Wiederholen", mrRetry},
    {TqorTaskDialog::mbIgnore, "Ignore", "&Ignorieren", mrIgnore},
    {TqorTaskDialog::mbAll, "All", "&Alle", mrAll},
    {TqorTaskDialog::mbNoToAll, "NoToAll", "&Alle Nein", mrNoToAll},
    {TqorTaskDialog::mbYesToAll, "YesToAll", "A&lle Ja", mrYesToAll},
    {TqorTaskDialog::mbHelp, "Help", "&Hilfe", mrNone},
};

} // namespace

TqorTaskDialog::TqorTaskDialog(QObject *owner)
    : QObject(owner)
{
}

// A value without a row of its own, such as two flags combined, gives an empty string.
QString TqorTaskDialog::ButtonCaption(TMsgDlgBtn button)
{
    for (const TStandardButton &info : StandardButtons) {
        if (info.Button == button)
            return QString::fromUtf8(info.Caption);
    }
    return {};
}

quint8 TqorTaskDialog::TypeIcon(TMsgDlgType type)
{
    switch (type) {
    case TqorTaskDialog::mtWarning:
        return IQORMsgDlg::miWarning;
    case TqorTaskDialog::mtError:
        return IQORMsgDlg::miError;
    case TqorTaskDialog::mtInformation:
        return IQORMsgDlg::miInformation;
    case TqorTaskDialog::mtConfirmation:
        return IQORMsgDlg::miQuestion;
    // A custom type has no icon of its own and falls through to miNone.
    case TqorTaskDialog::mtCustom:
        break;
    }
    return IQORMsgDlg::miNone;
}

QString TqorTaskDialog::TypeTitle(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStringLiteral("Warnung");
    case mtError:
        return QStringLiteral("Fehler");
    case mtInformation:
        return QStringLiteral("Informationen");
    case mtConfirmation:
        return QStringLiteral("Bestätigen");
    case mtCustom:
        break;
    }
    return QGuiApplication::applicationDisplayName();
}

// Both indexes are positions in the joined list, so the custom buttons have to go in first. With
// one custom button plus Yes and No, Yes is 1 and No is 2; without a Cancel button the cancel
// index then becomes 2. The caller has to delete the form when parent is nullptr.
TMessageForm *TqorTaskDialog::CreateMessageForm(QWidget *parent) const
{
    std::vector<TMessageForm::TButton> buttons;
    int defaultIndex = -1;
    for (const auto &item : FButtons) {
        // The size is read before the push, so it is the index this item is about to get.
        if (item->Default() && defaultIndex < 0)
            defaultIndex = int(buttons.size());
        // The name follows the item's ID, not its position: the numbering goes on after the
        // collection is cleared, so the first button may well be "Button3".
        buttons.push_back({QStringLiteral("Button%1").arg(item->ID() + 1), item->Caption(), item->ModalResult(), true});
    }
    int cancelIndex = -1;
    int noIndex = -1;
    int okIndex = -1;
    for (const TStandardButton &info : StandardButtons) {
        if (!FCommonButtons.testFlag(info.Button))
            continue;
        const int index = int(buttons.size());
        // A default custom item wins. A default button that is not offered leaves the index at -1.
        if (info.Button == FDefaultButton && defaultIndex < 0)
            defaultIndex = index;
        if (info.Button == mbCancel)
            cancelIndex = index;
        else if (info.Button == mbNo)
            noIndex = index;
        else if (info.Button == mbOK)
            okIndex = index;
        buttons.push_back({QString::fromLatin1(info.Name), QString::fromUtf8(info.Caption), info.ModalResult});
    }
    // If none of the three is offered, say with Yes alone, the index stays -1.
    if (cancelIndex < 0)
        cancelIndex = noIndex >= 0 ? noIndex : okIndex;

    auto *form = new TMessageForm(parent);
    form->setWindowTitle(FCaption.isEmpty() ? TypeTitle(FMainIcon) : FCaption);
    form->Build(FText.join(QLatin1String("\r\n")), TypeIcon(FMainIcon), buttons, defaultIndex, cancelIndex);
    return form;
}

int TqorTaskDialog::Execute()
{
    // The form is a child of the active window, but is deleted here once exec returns instead of
    // living as long as its parent.
    std::unique_ptr<TMessageForm> form(CreateMessageForm(QApplication::activeWindow()));
    return form->exec();
}
