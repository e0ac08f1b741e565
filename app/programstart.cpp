#include "app/programstart.h"

#include "app/applyformstyle.h"
#include "app/tdmdaten.h"
#include "app/tfrmmain.h"
#include "framework/db/tibvaluelist.h"
#include "framework/qorfolders.h"
#include "framework/qormsgdlg.h"
#include "framework/tqorapplication.h"
#include "platform/win/tsingleinstance.h"
#include "platform/win/tterminationrequest.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

void LoadGermanQtTexts(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

} // namespace

int ProgramStart(int argc, char **argv)
{
    TQORApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("QOR-Software"));
    QApplication::setApplicationName(QStringLiteral("QOR-Kolvarendaten"));
    QApplication::setApplicationVersion(QStringLiteral(KVR_VERSION));
    InitializeDaten();

    // A second start only brings the first instance to the front.
    TSingleInstance instance(QStringLiteral("Kolvarendaten"), {QStringLiteral("TfrmLogin"), QStringLiteral("TfrmMain")});
    if (!instance.TryStart())
        return 0;

    // Set before anything reads them: the data module's settings file already
    // lies in the product folder.
    ValueListSectionPrefix = QStringLiteral("KVR");
    ProgramDirName = QStringLiteral("QOR-Kolvarendaten");
    FormRegistryKeyPrefix = QStringLiteral("Software\\QOR-Software\\QOR-Kolvarendaten\\Formular\\");

    QApplication::setApplicationDisplayName(QStringLiteral("QOR-Kolvarendaten"));
    LoadGermanQtTexts(app);

    dmDaten = new TdmDaten();

    // The main window frees the data module when it is destroyed.
    auto frmMain = std::make_unique<TfrmMain>();

    // The session's end closes the program like its close box.
    TTerminationRequest termination;
    QObject::connect(&termination, &TTerminationRequest::Requested, frmMain.get(), &QWidget::close);

    frmMain->show();
    return QApplication::exec();
}
