/*
 * Installs NewMsgDlgFormular as the factory's value from program start.
 */
#include "framework/messages/qormsgdlgtlb.h"

#include "framework/messages/tqormsgdlgformular.h"

TMsgDlgFactory MsgDlgFactory = NewMsgDlgFormular;
