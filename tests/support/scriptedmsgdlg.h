#pragma once
// Answers the program's messages in tests. While an object of this class
// lives, MsgDlgFactory hands out scripted message objects: Execute shows
// nothing, records the message with every property as the caller set it, and
// answers with the next scripted result. With the script empty the answer is
// what Enter would give: the default button, else the first custom button,
// else the first standard button (OK, Yes, No, Retry, Cancel, Close), else OK;
// an input dialog answers OK and leaves the text as it is; the shut-down
// dialog answers Retry, or "DB hochfahren" (mrCustom) when it offers that.
//
// The destructor puts the previous factory back and fails the running test
// when scripted answers are left over: a message the test expected was not
// shown. Create one per test, on the user-interface thread.

#include "framework/messages/iqormsgdlg.h"
#include "framework/messages/qormsgdlgtlb.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class ScriptedMsgDlg
{
public:
    // A shown message: its properties as the caller set them (InputText as
    // it was before the answer) and the answer it got.
    class Message : public IQORMsgDlg
    {
    public:
        int Result = mrNone;

        int Execute() override;

    private:
        friend class ScriptedMsgDlg;
        ScriptedMsgDlg *FOwner = nullptr;
    };

    ScriptedMsgDlg();
    ~ScriptedMsgDlg();
    ScriptedMsgDlg(const ScriptedMsgDlg &) = delete;
    ScriptedMsgDlg &operator=(const ScriptedMsgDlg &) = delete;

    // Queues the answer to the next message.
    void Answer(int result);
    // Queues the answer to the next input dialog together with the text the
    // user typed; the dialog's InputText holds it after Execute.
    void Answer(int result, const QString &inputText);

    // Scripted answers not used yet.
    int Pending() const { return int(FScript.size()); }

    // Every message shown since construction (or Clear), in order.
    const std::vector<Message> &Messages() const { return FMessages; }
    // The latest message; throws std::out_of_range when none was shown.
    const Message &Last() const;
    void Clear() { FMessages.clear(); }
    // The texts of the messages shown since construction or the last take,
    // each followed by " | " and its details when WithDetails; then forgets
    // them.
    QStringList TakeTexts(bool withDetails = false);

    // Runs while each message is shown, before it is answered: what another
    // workstation does while the clerk reads a box.
    std::function<void(const Message &)> WhileShown;

private:
    struct TAnswer
    {
        int Result;
        std::optional<QString> InputText;
    };

    static int DefaultAnswer(const IQORMsgDlg &dlg);
    int Run(Message &dlg);

    TMsgDlgFactory FPrevious;
    std::deque<TAnswer> FScript;
    std::vector<Message> FMessages;
};
