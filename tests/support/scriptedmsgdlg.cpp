/*
 * Swaps the global message factory for one whose dialogs point back to the ScriptedMsgDlg that
 * made them. Their Execute therefore lands in its Run, which picks the answer, stores a copy of
 * the dialog and returns the result. Objects that overlap must end in reverse order, since each
 * puts back the factory it found.
 */
#include "tests/support/scriptedmsgdlg.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

int ScriptedMsgDlg::Message::Execute()
{
    return FOwner->Run(*this);
}

ScriptedMsgDlg::ScriptedMsgDlg()
    : FPrevious(std::exchange(MsgDlgFactory, [this]() -> std::unique_ptr<IQORMsgDlg> {
          auto dlg = std::make_unique<Message>();
          dlg->FOwner = this;
          return dlg;
      }))
{
}

ScriptedMsgDlg::~ScriptedMsgDlg()
{
    MsgDlgFactory = std::move(FPrevious);
    if (!FScript.empty())
        ADD_FAILURE() << FScript.size() << " scripted message answer(s) left unused";
}

void ScriptedMsgDlg::Answer(int result)
{
    // Without a text Run leaves the input alone; an empty text would overwrite it.
    FScript.push_back({result, std::nullopt});
}

void ScriptedMsgDlg::Answer(int result, const QString &inputText)
{
    FScript.push_back({result, inputText});
}

QStringList ScriptedMsgDlg::TakeTexts(bool withDetails)
{
    QStringList texts;
    for (const Message &message : FMessages)
        texts << (withDetails ? message.Text() + QStringLiteral(" | ") + message.Details() : message.Text());
    FMessages.clear();
    return texts;
}

// The reference may dangle once another message is shown or the list is cleared.
const ScriptedMsgDlg::Message &ScriptedMsgDlg::Last() const
{
    if (FMessages.empty())
        throw std::out_of_range("no message was shown");
    return FMessages.back();
}

int ScriptedMsgDlg::DefaultAnswer(const IQORMsgDlg &dlg)
{
    if (dlg.InputKind() == IQORMsgDlg::ikDBShutDown)
        return dlg.DBStartButton() ? int(mrCustom) : int(mrRetry);
    if (dlg.InputKind() != IQORMsgDlg::ikMessage)
        return mrOk;
    if (dlg.DefaultButton() != 0)
        return dlg.DefaultButton();
    if (!dlg.CustomButtons().isEmpty())
        return mrCustom;
    IQORMsgDlg::TCommonButtons buttons = dlg.CommonButtons();
    // Cancel ranks fifth below: No with AllowCancel still gives mrNo, AllowCancel alone gives
    // mrCancel.
    if (dlg.AllowCancel())
        buttons |= IQORMsgDlg::cbCancel;
    const std::pair<IQORMsgDlg::TCommonButton, int> order[] = {
        {IQORMsgDlg::cbOK, mrOk},         {IQORMsgDlg::cbYes, mrYes},       {IQORMsgDlg::cbNo, mrNo},
        {IQORMsgDlg::cbRetry, mrRetry},   {IQORMsgDlg::cbCancel, mrCancel}, {IQORMsgDlg::cbClose, mrClose},
    };
    for (const auto &[flag, id] : order) {
        if (buttons.testFlag(flag))
            return id;
    }
    return mrOk;
}

int ScriptedMsgDlg::Run(Message &dlg)
{
    // Comes before the script is read, so a message executed in here takes the front answer and is
    // recorded first.
    if (WhileShown)
        WhileShown(dlg);
    dlg.Result = DefaultAnswer(dlg);
    std::optional<QString> inputText;
    if (!FScript.empty()) {
        dlg.Result = FScript.front().Result;
        inputText = FScript.front().InputText;
        FScript.pop_front();
    }
    // Copied before the typed text goes in, so the record has the result but the old text.
    FMessages.push_back(dlg);
    if (inputText)
        dlg.SetInputText(*inputText);
    return dlg.Result;
}
