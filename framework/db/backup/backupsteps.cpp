/*
 * Supplies the texts, the question box and the progress bar handling for the steps of a backup. A
 * step calls StartItem, does its work and then calls FinishItem with the outcome. The progress
 * window is optional: the functions that take it accept null, so callers need no check of their
 * own.
 */
#include "framework/db/backup/backupsteps.h"

#include "framework/messages/qormsgdlgtlb.h"
#include "framework/messages/tqorprogressstatus.h"

#include <QFileDevice>
#include <QGuiApplication>

namespace BackupSteps {

QString PackCancelled()
{
    return QStringLiteral("Datensicherung wurde von Benutzer abgebrochen.");
}

QString UnpackCancelled()
{
    return QStringLiteral("Die Datenrücksicherung wurde von Benutzer abgebrochen.");
}

QString InfoCancelled()
{
    return QStringLiteral("Die Datensicherungsinfo wurde von Benutzer abgebrochen.");
}

QString NoWorkFile()
{
    return QStringLiteral("Im Arbeitsverzeichnis konnte keine temporäre Datei angelegt werden.");
}

QString CannotOpen(const QString &name)
{
    return QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden.").arg(name);
}

QString NoBackupFile(const QString &name)
{
    return QStringLiteral("Die Datei \"%1\" ist keine gültige Datensicherungsdatei.").arg(name);
}

QString CannotWrite(const QString &name, const QString &reason)
{
    // Both values go in with one arg call, so a file name that itself contains %2 is not mistaken
    // for the place of the reason.
    return QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.\r%2").arg(name, reason);
}

int MessageBox(const QString &text, quint8 icon, IQORMsgDlg::TCommonButtons buttons, int defaultButton)
{
    std::unique_ptr<IQORMsgDlg> dlg = MsgDlgFactory();
    dlg->SetCaption(QGuiApplication::applicationDisplayName());
    dlg->SetText(text);
    dlg->SetIcon(icon);
    dlg->SetCommonButtons(buttons);
    dlg->SetDefaultButton(defaultButton);
    return dlg->Execute();
}

bool Cancelled(const TQORProgressStatus *status)
{
    return status && status->Cancelled();
}

bool OwnerOnly(QFileDevice &file)
{
    // Replaces the whole mode, so rights that group or others had on the file are taken away.
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void StartItem(TQORProgressStatus *status, int step, bool ellipsis, const QString &text, const QString &defaultText)
{
    if (!status)
        return;
    // Shortening is only ever switched on here; a step started without it keeps whatever the item
    // had before.
    if (ellipsis)
        status->SetEllipsis(step, 1);
    status->SetDefaultText(step, defaultText);
    status->SetText(step, text);
    status->SetStyle(step, TQORProgressStatusItem::psMarquee);
}

void FinishItem(TQORProgressStatus *status, int step, bool success)
{
    if (!status)
        return;
    // Ends the marquee first, so that the position set below shows as a still bar.
    status->SetStyle(step, TQORProgressStatusItem::psNormal);
    if (success) {
        status->SetPosition(step, status->GetMax(step));
    } else {
        // Stops the bar in the middle, at 50 for a maximum of 100, so a failed step does not look
        // complete.
        status->SetPosition(step, status->GetMax(step) / 2);
        status->SetState(step, TQORProgressStatusItem::psRed);
    }
}

} // namespace BackupSteps
