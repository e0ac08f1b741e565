#include "app/start/programstart.h"

#include "app/start/applyformstyle.h"
#include "app/start/germantexts.h"
#include "app/start/tdmdaten.h"
#include "app/mainwindow/tfrmmain.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/core/qorfolders.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/core/qorsysutils.h"
#include "framework/notify/tdmqorshortmessage.h"
#include "framework/core/tqorapplication.h"
#include "framework/forms/tmodaldialogcanceller.h"
#include "platform/win/tsingleinstance.h"
#include "platform/win/tterminationrequest.h"

#include <QDir>
#include <QPushButton>
#include <QScopeGuard>
#include <QFile>

#include <memory>

#include <csignal>
#include <cstdlib>

#include <pthread.h>

namespace {

// The embedded engine keeps its lock files in one folder per machine, which
// the server package makes its own: a user outside its group could not open
// any database. The engine also locks the database file itself, so a private
// folder per user is safe: a second engine is still refused the file.
void UsePrivateEngineLockDir()
{
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    const QString dir = GetPrivateWorkDir() + QStringLiteral("firebird");
    if (QDir().mkpath(dir))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(dir));
}

// A backup or restore in flight reports into a progress window; its
// "Abbrechen" stops the engine between two steps and leaves the database and
// an earlier backup as they were, which is how the session's end stops it.
void PressAbbrechenOfRunningWork()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() != QLatin1String("ProgressStatusForm") || !window->isVisible())
            continue;
        auto *cancel = window->findChild<QPushButton *>(QStringLiteral("btnAbbrechen"));
        if (cancel && cancel->isEnabled())
            cancel->click();
    }
}

// A second request while the first is still being served is meant at once:
// the program ends as the signal's default would have it, without its own
// close. What it wrote is either whole or in a work file beside it.
[[noreturn]] void EndAtOnce()
{
    std::signal(SIGTERM, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(SIGTERM);
    std::_Exit(128 + SIGTERM);
}

} // namespace

int ProgramStart(int argc, char **argv)
{
    TTerminationRequest::Hold();
    TQORApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("QOR-Software"));
    QApplication::setApplicationName(QStringLiteral("QOR-Kolvarendaten"));
    QApplication::setApplicationVersion(QStringLiteral(KVR_VERSION));
    SetAppVersionInfoString(QStringLiteral("FileDescription"), QStringLiteral("Erfassung der Bewegungsdaten"));
    SetAppVersionInfoString(QStringLiteral("LegalCopyright"), QStringLiteral("© QOR-Software GmbH"));
    InitializeDaten();

    // A second start only brings the first instance to the front.
    TSingleInstance instance(QStringLiteral("Kolvarendaten"), {QStringLiteral("TfrmLogin"), QStringLiteral("TfrmMain")});
    if (!instance.TryStart())
        return 0;

    // Set before anything reads them: the data module's settings file already
    // lies in the product folder.
    TIBValueList::SectionPrefix = QStringLiteral("KVR");
    ProgramDirName = QStringLiteral("QOR-Kolvarendaten");
    FormRegistryKeyPrefix = QStringLiteral("Software\\QOR-Software\\QOR-Kolvarendaten\\Formular\\");

    // No display name of its own: the desktop would add it to every window
    // title ("Anmeldung — QOR-Kolvarendaten"); message boxes take the
    // application name for their title all the same.
    LoadGermanTexts(app);
    CreateShortMessageModule();
    const auto freeShortMessages = qScopeGuard([] { FreeShortMessageModule(); });

    // The session's end answers every open question with Cancel and closes
    // the program like its close box, or like "Beenden" while the login is
    // open; nothing that was not saved is written. It is heard from now on,
    // also while a message box of the start waits.
    TTerminationRequest termination;
    TModalDialogCanceller canceller;
    std::unique_ptr<TfrmMain> frmMain;
    bool ending = false;
    QObject::connect(&termination, &TTerminationRequest::Requested, &app, [&] {
        if (ending)
            EndAtOnce();
        ending = true;
        canceller.Start();
        PressAbbrechenOfRunningWork();
        // Queued behind the answers, so that every open dialog has its
        // Cancel before the main window ends the event loops; the main
        // window itself waits for a running backup, restore or import.
        QMetaObject::invokeMethod(
            &app,
            [&] {
                if (frmMain)
                    frmMain->CloseWhenIdle();
            },
            Qt::QueuedConnection);
    });

    // A data module that cannot even be made (no private work folder) is
    // shown like any failure of its creation; the program runs on without it.
    try {
        UsePrivateEngineLockDir();
        dmDaten = new TdmDaten();
    } catch (const std::exception &e) {
        ShowException(e);
    }
    if (termination.Received()) {
        delete dmDaten;
        dmDaten = nullptr;
        return 0;
    }

    // The main window frees the data module when it is destroyed.
    frmMain = std::make_unique<TfrmMain>();

    // A refused login ends the program before anything is shown.
    if (termination.Received() || !frmMain->Login())
        return 0;
    // Closing the main window ends the program, whatever notices are still
    // up: quit() would ask every window first, and one that refuses (a
    // progress window without a close box) would leave the program running
    // without its main window. The event loops still on the stack belong to
    // dialogs that have their answer already.
    QObject::connect(frmMain.get(), &QDialog::finished, &app, [] { QCoreApplication::exit(0); });

    frmMain->show();
    return QApplication::exec();
}
