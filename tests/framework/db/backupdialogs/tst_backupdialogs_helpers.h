#pragma once
// Shared by the backup and restore dialog tests: pressing F10 in a shown
// dialog, a backup operation that fails like a broken disk, a power-off
// that only counts, and file dialogs answered by the test.

#include "framework/db/backupdialogs/tbackupoperation.h"
#include "framework/forms/qorfiledialogs.h"
#include "platform/win/poweroff.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace backuptest {

// F10 in the dialog's focused control: the dialog takes over once the focus
// has moved to OK.
inline void PressF10(QWidget *dialog)
{
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, Qt::Key_F10);
    QCoreApplication::processEvents();
}

// Fails every backup with a log line and writes nothing.
class FailingBackup : public TBackupOperation
{
public:
    bool Backup(TQORIbDb &, const QString &, int, int, TQORProgressStatus *, bool, int, QStringList *log,
                const QString &) override
    {
        ++Calls;
        if (log)
            log->append(QStringLiteral("Kein Speicherplatz mehr auf dem Datenträger"));
        return false;
    }
    int Calls = 0;
};

// Counts power-off requests while it lives; Refusal set: the request fails
// with that message.
class FakePowerOff
{
public:
    FakePowerOff()
        : FPrevious(SetPowerOffHandler([this](QString *error) {
              ++Calls;
              if (Refusal.isEmpty())
                  return true;
              if (error)
                  *error = Refusal;
              return false;
          }))
    {
    }
    ~FakePowerOff() { SetPowerOffHandler(std::move(FPrevious)); }

    int Calls = 0;
    QString Refusal;

private:
    TPowerOffHandler FPrevious;
};

// Answers the file dialogs with Answer while it lives and keeps the last
// request.
class FakeFileDialogs
{
public:
    explicit FakeFileDialogs(const QString &answer) : Answer(answer)
    {
        const TFileDialogHandler handler = [this](const TFileDialogRequest &request) {
            Requests.push_back(request);
            return Answer;
        };
        FPrevious = SetFileDialogHandlers({handler, handler, handler});
    }
    ~FakeFileDialogs() { SetFileDialogHandlers(std::move(FPrevious)); }

    QString Answer;
    std::vector<TFileDialogRequest> Requests;

private:
    TFileDialogHandlers FPrevious;
};

} // namespace backuptest
