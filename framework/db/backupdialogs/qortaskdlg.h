#pragma once
// Asks the question that a task dialog component describes through the
// message service (MsgDlgFactory), so that it looks like every other
// message and tests answer it from their script. Its lines are joined with
// "\r"; its own buttons come after the standard ones and answer with the
// modal result of their item.

class TqorTaskDialog;

int ExecuteTaskDlg(const TqorTaskDialog &dialog);
