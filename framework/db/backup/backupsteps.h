#pragma once
// What packing, unpacking and the tool runs of a backup share: the progress
// item of a step, the standard message box of their questions and the
// texts of their failures.

#include "framework/messages/iqormsgdlg.h"

#include <QString>

class QFileDevice;
class TQORProgressStatus;

namespace BackupSteps {

QString PackCancelled();
QString UnpackCancelled();
QString InfoCancelled();
QString NoWorkFile();
QString CannotOpen(const QString &name);
QString NoBackupFile(const QString &name);
QString CannotWrite(const QString &name, const QString &reason);

// The standard message box: the program's title, Text, Icon and Buttons;
// DefaultButton 0 leaves the choice to the box.
int MessageBox(const QString &text, quint8 icon, IQORMsgDlg::TCommonButtons buttons, int defaultButton = 0);

// Whether the progress window (may be null) was cancelled.
bool Cancelled(const TQORProgressStatus *status);

// Makes the opened File readable and writable by its owner only, whatever
// the umask: a backup holds the whole database, tax and social-insurance
// numbers included. False when the mode cannot be set.
bool OwnerOnly(QFileDevice &file);

// The bar of a step that begins: moving, with its texts; Ellipsis shortens
// a long Text (a path) in its middle.
void StartItem(TQORProgressStatus *status, int step, bool ellipsis, const QString &text, const QString &defaultText);

// The bar of a finished step: full, or half and red after a failure.
void FinishItem(TQORProgressStatus *status, int step, bool success);

} // namespace BackupSteps
