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
#include <QScopeGuard>
#include <QFile>

#include <memory>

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
    QObject::connect(&termination, &TTerminationRequest::Requested, &app, [&] {
        canceller.Start();
        // Queued behind the answers, so that every open dialog has its
        // Cancel before the main window ends the event loops.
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
    // Closing the main window ends the program, whatever notices are still up.
    QObject::connect(frmMain.get(), &QDialog::finished, &app, &QCoreApplication::quit);

    frmMain->show();
    return QApplication::exec();
}
