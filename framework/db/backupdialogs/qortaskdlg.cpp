/*
 * Copies the description held by a task dialog component into a message from MsgDlgFactory, runs
 * it and translates the answer back. Standard buttons are translated by a table; the component's
 * own buttons are known to the message only by their position, counted from mrCustom.
 */
#include "framework/db/backupdialogs/qortaskdlg.h"

#include "framework/messages/qormsgdlgtlb.h"
#include "framework/messages/tqortaskdialog.h"

namespace {

// The standard buttons the message service knows, with their results.
struct TCommonButtonMap
{
    TqorTaskDialog::TMsgDlgBtn Button;
    IQORMsgDlg::TCommonButton Common;
    int Result;
};
// A standard button without a row here does not reach the message, even if the component asks for
// it.
constexpr TCommonButtonMap CommonButtonMap[] = {
    {TqorTaskDialog::mbYes, IQORMsgDlg::cbYes, mrYes},       {TqorTaskDialog::mbNo, IQORMsgDlg::cbNo, mrNo},
    {TqorTaskDialog::mbOK, IQORMsgDlg::cbOK, mrOk},          {TqorTaskDialog::mbCancel, IQORMsgDlg::cbCancel, mrCancel},
    {TqorTaskDialog::mbRetry, IQORMsgDlg::cbRetry, mrRetry},
};

} // namespace

int ExecuteTaskDlg(const TqorTaskDialog &dialog)
{
    std::unique_ptr<IQORMsgDlg> message = MsgDlgFactory();
    message->SetCaption(dialog.Caption().isEmpty() ? TqorTaskDialog::TypeTitle(dialog.MainIcon()) : dialog.Caption());
    message->SetText(dialog.Text().join(QLatin1Char('\r')));
    message->SetIcon(TqorTaskDialog::TypeIcon(dialog.MainIcon()));
    IQORMsgDlg::TCommonButtons common;
    for (const TCommonButtonMap &map : CommonButtonMap) {
        if (dialog.CommonButtons().testFlag(map.Button)) {
            common |= map.Common;
            if (dialog.DefaultButton() == map.Button)
                message->SetDefaultButton(map.Result);
        }
    }
    message->SetCommonButtons(common);
    message->SetAllowCancel(dialog.CommonButtons().testFlag(TqorTaskDialog::mbCancel));
    const TqorTaskDialogButtons &items = dialog.Buttons();
    for (int i = 0; i < items.Count(); ++i) {
        message->CustomButtons() << items.Item(i)->Caption();
        // This runs after the standard buttons, so a default among the own buttons replaces one
        // set there, and the last of several wins.
        if (items.Item(i)->Default())
            message->SetDefaultButton(mrCustom + i);
    }
    const int answer = message->Execute();
    // The second own button answers mrCustom + 1, giving index 1 and the modal result of that
    // item. An answer outside the item range is a standard result and is returned as it is.
    const int index = answer - mrCustom;
    if (index >= 0 && index < items.Count())
        return items.Item(index)->ModalResult();
    return answer;
}
