#pragma once
// Results of dialogs and message boxes. The numbers are the class library's,
// so that QDialog::done and QDialog::exec carry the values the forms compare
// with, and the message service answers with the same numbers.

enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    // The message service's Close button and the task dialog's All button
    // share 8; no dialog offers both.
    mrClose = 8,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
    // Caller-defined buttons are numbered from here in the order they are given.
    mrCustom = 100,
};
