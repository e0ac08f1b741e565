#pragma once
// Routines of the backup dialog that need none of its widgets: the name
// rule of backup files, the progress bars of a run, the e-mail address rule
// and mail send, the disc copy's progress and the shutdown request; and the
// pieces both backup dialogs are built of.

#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QToolButton;
class QWidget;
class TQORLabel;
class TqorIBBRDatabases;

// The targets of a backup run, in the numbers of the target list.
enum TBackupTarget : int { btFile = 0, btDisc = 1, btMail = 2 };

// Name without an extension ".bak" (any case), then without the first
// non-empty BackupPrefix of Databases it starts with, then without the first
// non-empty BackupPostfix whose first occurrence ends the name.
QString NormalizeBackupName(const QString &name, const TqorIBBRDatabases &databases);

// The texts of bars 1 and up of a run (bar 0 counts the databases).
QStringList BackupBarTexts(bool validate, int target);

// A caption label (" Ordnername") for Buddy.
TQORLabel *NewCaptionLabel(const QString &text, QWidget *parent, QWidget *buddy);
// The button beside a file name that opens the file dialog.
QToolButton *NewFileButton(const char *name, QWidget *parent);
// The read-only log memo "MemoFehler" of the tab "Fehlerprotokoll".
QPlainTextEdit *NewErrorMemo(QWidget *parent);

// Sets Enabled of every widget below Parent, children before their parent.
void EnableControls(QWidget *parent, bool enabled);

// True when Text is not empty, holds only "-", ".", "/", digits, "@", ASCII
// letters and "_", and its first "@" is neither its first nor its last
// character.
bool IsValidEmailAddress(const QString &text);
// The recipients of a ";"-separated list; blanks also separate, double
// quotes group, a trailing ";" makes an empty recipient.
QStringList SplitRecipients(const QString &text);
// Sends through the registered mail sender (platform/win/imailsender.h);
// 1 when none is registered, as when the mail service is missing.
int SendMailWithAttachments(const QString &subject, const QString &body, const QStringList &recipients,
                            const QStringList &files);
// The German message of a mail send's result; empty for 0.
QString MapiErrorText(int code);

// The position of the disc step's copy bar while file Index (from 0) of
// Count files is copied: the whole files before it plus the copied part of
// it. An empty file counts as copied.
int CopyProgress(int max, int count, int index, qint64 copied, qint64 size);
// A writing engine's byte counts scaled into the bar's range when the total
// exceeds it.
void ScaleBurnProgress(qint64 &position, qint64 &total);

// Asks the session manager to power the computer off; false with the
// system's message in *Error when it refused.
bool ShutdownComputer(QString *error);
