#pragma once
// The program's message object: shows a message as a message box with the
// standard and custom buttons, the details text and a main instruction, or asks
// for a line of text. A message box without any button gets OK. Esc and the
// close box end it with mrCancel while it offers Cancel (AllowCancel or
// cbCancel); a message with a single button they end with that button; any
// other message needs an answer.
//
// The countdown, footer, verification box, hyperlinks and the input kinds
// other than text are not shown by this implementation; an input kind other
// than message or text raises Exception before anything is shown.

#include "framework/iqormsgdlg.h"

#include <memory>

class TQORMsgDlgFormular : public IQORMsgDlg
{
public:
    int Execute() override;

private:
    int ShowMessageBox();
    int ShowInputDialog();
};

// The factory routine that MsgDlgFactory holds by default.
std::unique_ptr<IQORMsgDlg> NewMsgDlgFormular();
