#pragma once
// The program's message object. Execute shows the message in one of four
// ways, the first that applies:
//   InputKind 6: the database shut-down dialog (TDBShutDownDlg);
//   another InputKind: the input dialog (text, number, date, fixed or
//     editable list) with OK and Cancel; InputText receives what was entered,
//     whichever button ended it;
//   Details with NonNativeDialog 1: the message form with OK and the
//     folding details ("Details...", TMMemo);
//   otherwise: the task dialog (TQORTaskMessageForm, with a countdown
//     TCountDownDlg), which shows the details behind the switch
//     "Dateils einblenden" / "Details ausblenden" unless other captions are set.
// Each dialog is created by Execute, shown modally over the active window and
// destroyed before Execute returns; exceptions pass to the caller.

#include "framework/messages/iqormsgdlg.h"

#include <memory>

class TQORTaskMessageForm;

class TQORMsgDlgFormular : public IQORMsgDlg
{
public:
    int Execute() override;

private:
    int ShowTaskDialog();
    int ShowInputDialog();
    int ShowDetailsForm();
    int ShowDBShutDownDialog();
    void SetDetailsOn(TQORTaskMessageForm &form) const;
};

// The factory routine that MsgDlgFactory holds by default.
std::unique_ptr<IQORMsgDlg> NewMsgDlgFormular();
