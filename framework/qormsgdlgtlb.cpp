/*
 * Defines the process-wide MsgDlgFactory, initially set to NewMsgDlgFormular.
 */
#include "framework/qormsgdlgtlb.h"

#include "framework/tqormsgdlgformular.h"

TMsgDlgFactory MsgDlgFactory = NewMsgDlgFormular;
