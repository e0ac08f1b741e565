/*
 * Builds the main window and connects its parts: actions feed menus and tool bar, the capture
 * frame fills the centre, and the status bar names the client and month. A server action runs
 * through ConnectServerAction, which renews the connection, calls the handler and reports database
 * errors. The current client and month live here as FMandantID and FAbrMonatID, read from the
 * settings and taken over by LoadCurrentSelection, with 0 for none. FLongOperations disables the
 * actions and blocks closing while an import, export, backup or restore runs. The constructor's
 * steps build on each other, and the destructor removes the frame before the data module.
 */
#include "app/mainwindow/tfrmmain.h"

#include "app/capture/tframebewdat.h"
#include "app/start/applyformstyle.h"
#include "app/start/kvreinstellung.h"
#include "app/start/tdmdaten.h"
#include "app/export/tfrmexport_monat.h"
#include "app/mainwindow/icaptureframe.h"
#include "app/mainwindow/kvrvertrieb.h"
#include "app/mainwindow/tfrmlogin.h"
#include "app/masterdata/tfrmabrmonat.h"
#include "app/report/tfrmerfassungsliste.h"
#include "app/masterdata/tfrmkostenstelle.h"
#include "app/masterdata/tfrmkostentraeger.h"
#include "app/masterdata/tfrmlohnart.h"
#include "app/masterdata/tfrmmandant.h"
#include "app/masterdata/tfrmorte.h"
#include "app/masterdata/tfrmpersonal.h"
#include "app/settings/tfrmeinstellung.h"
#include "exchange/export/txmlexport.h"
#include "exchange/import/txmlimport.h"
#include "framework/db/backupdialogs/tqoribbackuprestore.h"
#include "framework/edits/teditex.h"
#include "framework/forms/basisfrm.h"
#include "framework/forms/qorfiledialogs.h"
#include "framework/core/qorfolders.h"
#include "framework/forms/tapplicationhelp.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/info/tqorinfoibdb.h"
#include "framework/info/tqorprogramminfo.h"
#include "framework/core/qorformatsettings.h"
#include "framework/core/qormodalresult.h"
#include "framework/messages/connectaction.h"
#include "framework/messages/dbrefusal.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/messages/qormsgdlgtlb.h"
#include "framework/messages/tfrmmessagesprn.h"
#include "framework/notify/qorshortmessagetlb.h"
#include "framework/core/qorstrutils.h"
#include "framework/images/actionimages.h"
#include "framework/images/tqorcopyresimglist.h"
#include "framework/images/tqorgrayimagelist.h"
#include "framework/images/tqorresimglist.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/tinifile.h"
#include "platform/win/shellopen.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Shown while no client is known: the label starts with it, and MandantCaption falls back to it
// for ID 0, a closed database or a row that is gone.
const QString NoMandant = QStringLiteral("kein Mandant ausgewählt");
const QString NoAbrMonat = QStringLiteral("Abr.-Monat: kein Abrechnungsmonat");
const QString ManualName = QStringLiteral("KolvarenDaten.pdf");
const QString SectionBackupRestore = QStringLiteral("BackupRestore");
const QString KeyLastDir = QStringLiteral("LastDir");

// Image indexes of the action images.
enum : int {
    // Each value is a position in the resource list of CreateImageLists, so both must keep the
    // same order: imgLohnarten is 0 and takes the first resource, imgMonatswechsel is 14 and takes
    // the fifteenth. An image inserted in only one of them shifts the pictures of the actions
    // behind it.
    imgLohnarten,
    imgPersonal,
    imgImport,
    imgExport,
    imgBackup,
    imgRestore,
    imgMandant,
    imgEinstellungen,
    imgHelp,
    imgInfo,
    imgErfassungsliste,
    imgKostenstelle,
    imgKostentraeger,
    imgDoor,
    imgMonatswechsel,
    imgNone = -1,
};

// Gives nullptr both without a data module and with a closed connection, so one test covers the
// two cases for the readers below.
TQORIbDb *OpenDatabase()
{
    return dmDaten && dmDaten->dbMandant->Connected() ? dmDaten->dbMandant : nullptr;
}

// Runs Query with the parameter ID as a short read and hands the first row
// to Read; nothing happens without a row.
void ReadRowById(const QString &query, qint64 id, const std::function<void(TIBSQL &)> &read)
{
    // The callback runs while the query is still open. It has to copy what it needs out of the
    // fields, as the captions do, because the statement is not available to it afterwards.
    dmDaten->Read([&](TIBSQL &sql) {
        sql.SetSQL(query);
        sql.ParamByName(QStringLiteral("ID")).SetAsInt64(id);
        sql.ExecQuery();
        if (!sql.Eof())
            read(sql);
    });
}

} // namespace

// Marks a long operation for as long as the object lives. Being a local of the handler, it also
// ends when the handler returns early or throws.
TfrmMain::TLongOperation::TLongOperation(TfrmMain &form)
    : FForm(form)
{
    // A counter rather than a flag, so operations may nest: going from 0 to 1 disables the
    // actions, going from 1 to 2 changes nothing.
    if (FForm.FLongOperations++ == 0)
        FForm.UpdateActions();
}

TfrmMain::TLongOperation::~TLongOperation()
{
    // Only the outermost operation goes on from here. An inner one, say from 2 to 1, leaves the
    // actions disabled and a wish to close waiting.
    if (--FForm.FLongOperations > 0)
        return;
    FForm.UpdateActions();
    // The close is posted instead of called, so it does not run inside this destructor, while the
    // handler that owns the object is still being left. CloseWhenIdle checks the state again when
    // the event arrives.
    if (FForm.FCloseWhenIdle)
        QMetaObject::invokeMethod(&FForm, [form = QPointer<TfrmMain>(&FForm)] {
            // The window may be destroyed before the posted call runs; the pointer is null then.
            if (form)
                form->CloseWhenIdle();
        }, Qt::QueuedConnection);
}

// Carries out a close that had to wait. An operation begun since the call was posted keeps the
// flag set, and its own end posts the call again. Otherwise the flag is cleared before close, so a
// close refused over a pending row is not tried again after the next operation.
void TfrmMain::CloseWhenIdle()
{
    FCloseWhenIdle = IsLongOperationRunning();
    if (!FCloseWhenIdle)
        close();
}

TfrmMain::TfrmMain(QWidget *owner)
    : TBasisForm(owner)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("QOR-Kolvarendaten"));
    SetPosition(poDefaultPosOnly);
    setMinimumSize(750, 550);
    resize(912, 516);
    SetApplicationMainForm(this);
    // Windows without help of their own open the manual.
    SetApplicationHelpProc([this](int) { OpenManual(); });

    // The order matters: NewAction hands the image lists on, and menus and tool bar take the
    // finished actions. The backup item and the program information take their connection from
    // dmDaten, which must exist by now if they are to have one.
    CreateImageLists();
    CreateActions();
    CreateMenus();
    // The tool bar shows the frame's actions.
    frameBewdat = new TframeBewdat(*this, this);
    CreateToolBar();
    CreateStatusBar();
    CreateBackupRestore();
    CreateProgrammInfo();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(Menuleiste);
    layout->addWidget(Bewegdaten);
    layout->addWidget(frameBewdat, 1);
    layout->addWidget(Statusbar);

    // Comes last, since it loads data into the frame and the status labels and sets the focus, all
    // of which need the finished controls.
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // The help procedure and the connection callbacks hold this window's pointer. Both are taken
    // back before anything is deleted, so that neither calls into a window half gone.
    SetApplicationHelpProc(nullptr);
    if (dmDaten)
        dmDaten->RemoveConnectionUser(this);
    // The frame's datasets go before the connection they work on.
    delete frameBewdat;
    // UpdateActions tests this pointer; set to null, it keeps a later call away from the deleted
    // frame.
    frameBewdat = nullptr;
    FormDestroy();
}

// Only the first list loads resources. The 24-pixel list is linked to it, and each grey list to
// its coloured one, so an image is named once and every list must be created after the one it
// links to.
void TfrmMain::CreateImageLists()
{
    QorResImgListMain16 = new TQorResImgList(16, 16, this);
    QorResImgListMain16->setObjectName(QStringLiteral("QorResImgListMain16"));
    QorResImgListMain16->ResourceList().SetResourceStrings(
        {QStringLiteral("BTNLOHNARTEN,1"), QStringLiteral("BTNPERSONALERFASSEN,1"), QStringLiteral("bmpImport"),
         QStringLiteral("bmpExport"), QStringLiteral("bmpBackup"), QStringLiteral("bmpRestore"),
         QStringLiteral("BTNMANDANTWECHSELN,1"), QStringLiteral("BTNEINSTELLUNGEN,1"), QStringLiteral("bmpHelp"),
         QStringLiteral("bmpInfo"), QStringLiteral("BTNERFASSUNGSLISTE,1"), QStringLiteral("BTNKOSTENSTELLE,1"),
         QStringLiteral("BTNKOSTENTRAEGER,1"), QStringLiteral("bmpDoor"), QStringLiteral("BTNMONATSWECHSEL,1")});

    QorResImgListGrayMain16 = new TQORGrayImageList(this);
    QorResImgListGrayMain16->setObjectName(QStringLiteral("QorResImgListGrayMain16"));
    QorResImgListGrayMain16->SetLinkedImages(QorResImgListMain16);

    QorResImgListMain24 = new TQorCopyResImgList(24, 24, this);
    QorResImgListMain24->setObjectName(QStringLiteral("QorResImgListMain24"));
    QorResImgListMain24->SetLinkedImages(QorResImgListMain16);

    QorResImgListGrayMain24 = new TQORGrayImageList(this);
    QorResImgListGrayMain24->setObjectName(QStringLiteral("QorResImgListGrayMain24"));
    QorResImgListGrayMain24->SetLinkedImages(QorResImgListMain24);
}

// Makes an action under ActionListKVR. UpdateActions looks for the direct children of that object,
// so an action made elsewhere would miss the enabling and disabling done there.
QAction *TfrmMain::NewAction(const char *name, const QString &caption, const QString &hint, int image)
{
    // Menus take the 16-pixel images, the tool bar the 24-pixel ones; a
    // disabled action shows the grey copy.
    QAction *action = NewListAction(ActionListKVR, name, caption, hint,
                                    {QorResImgListMain16, QorResImgListGrayMain16, QorResImgListMain24,
                                     QorResImgListGrayMain24},
                                    image);
    // Shortcuts work wherever the focus is in the window.
    addAction(action);
    return action;
}

void TfrmMain::CreateActions()
{
    ActionListKVR = new QObject(this);
    ActionListKVR->setObjectName(QStringLiteral("ActionListKVR"));

    // Name, caption, hint and image of every action, in the order of the
    // action list.
    const struct
    {
        // A pointer to member: the loop below stores each new action in the field its row names,
        // so a new action needs its field, a row here and a connection further down.
        QAction *TfrmMain::*action;
        const char *name;
        const char *caption;
        const char *hint;
        int image;
    } actions[] = {
        {&TfrmMain::actMandantWechseln, "actMandantWechseln", "&Mandant wechseln...", "Mandant wechseln", imgMandant},
        {&TfrmMain::actDatensicherung, "actDatensicherung", "Datensicherung...", "Datensicherung", imgBackup},
        {&TfrmMain::actDatenruecksicherung, "actDatenruecksicherung", "Datenrücksicherung...", "Datenrücksicherung",
         imgRestore},
        {&TfrmMain::actBeenden, "actBeenden", "&Beenden", "Beenden", imgDoor},
        {&TfrmMain::actLohnartErfassen, "actLohnartErfassen", "&Lohnarten erfassen...", "Lohnarten erfassen",
         imgLohnarten},
        {&TfrmMain::actKostenstellenErfassen, "actKostenstellenErfassen", "&Kostenstellen erfassen...",
         "Kostenstellen erfassen", imgKostenstelle},
        {&TfrmMain::actKostentraegerErfassen, "actKostentraegerErfassen", "Kosten&träger erfassen...",
         "Kosten&träger erfassen", imgKostentraeger},
        {&TfrmMain::actAbrechnungsMonatAnlegen, "actAbrechnungsMonatAnlegen", "&Abrechnungsmonat wechseln...",
         "Abrechnungsmonat wechseln", imgMonatswechsel},
        {&TfrmMain::actOrtErfassen, "actOrtErfassen", "Orte erfassen...", "Orte erfassen", imgNone},
        {&TfrmMain::actPersonalErfassen, "actPersonalErfassen", "&Personal erfassen...", "Personal erfassen",
         imgPersonal},
        {&TfrmMain::actErfassungsliste, "actErfassungsliste", "Erfassungsliste...", "Erfassungsliste",
         imgErfassungsliste},
        {&TfrmMain::actEinstellung, "actEinstellung", "Einstellung...", "Einstellung", imgEinstellungen},
        {&TfrmMain::Import, "Import", "&Import aus XML-Datei...", "Import aus XML-Datei", imgImport},
        {&TfrmMain::actExport, "actExport", "&Export in XML-Datei...", "Export in XML-Datei", imgExport},
        {&TfrmMain::actInhalt, "actInhalt", "Inhalt", "Inhalt", imgHelp},
        {&TfrmMain::actDokumentaion, "actDokumentaion", "Dokumentaion", "Dokumentaion", imgNone},
        {&TfrmMain::actInfo, "actInfo", "Info über QOR-Kolvarendaten", "Info über QOR-Kolvarendaten", imgInfo},
    };
    // Captions and hints contain umlauts in narrow literals and are therefore read as UTF-8.
    for (const auto &a : actions)
        this->*a.action = NewAction(a.name, QString::fromUtf8(a.caption), QString::fromUtf8(a.hint), a.image);
    actBeenden->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

    // Actions that need the database go through ConnectServerAction. Quitting, the manual and the
    // program information use plain ConnectAction, so they do not ask for a connection first and
    // can be reached while the server is away.
    ConnectServerAction(actMandantWechseln, &TfrmMain::actMandantWechselnExecute);
    ConnectServerAction(actAbrechnungsMonatAnlegen, &TfrmMain::actAbrechnungsMonatAnlegenExecute);
    ConnectServerAction(actLohnartErfassen, &TfrmMain::actLohnartErfassenExecute);
    ConnectServerAction(actDatensicherung, &TfrmMain::actDatensicherungExecute);
    ConnectServerAction(actDatenruecksicherung, &TfrmMain::actDatenruecksicherungExecute);
    ConnectAction(actBeenden, this, &TfrmMain::actBeendenExecute);
    ConnectServerAction(actEinstellung, &TfrmMain::actEinstellungExecute);
    ConnectServerAction(actErfassungsliste, &TfrmMain::actErfassungslisteExecute);
    ConnectServerAction(actOrtErfassen, &TfrmMain::actOrtErfassenExecute);
    ConnectServerAction(actKostenstellenErfassen, &TfrmMain::actKostenstellenErfassenExecute);
    ConnectServerAction(actKostentraegerErfassen, &TfrmMain::actKostentraegerErfassenExecute);
    ConnectServerAction(actPersonalErfassen, &TfrmMain::actPersonalErfassenExecute);
    ConnectAction(actInhalt, this, &TfrmMain::actInhaltExecute);
    ConnectAction(actDokumentaion, this, &TfrmMain::actDokumentaionExecute);
    ConnectAction(actInfo, this, &TfrmMain::actInfoExecute);
    ConnectServerAction(actExport, &TfrmMain::actExportExecute);
    ConnectServerAction(Import, &TfrmMain::ImportExecute);
}

// Wraps a handler in three steps: renew the connection, run the handler, report a database error.
// Handlers connected this way may let an EDatabaseError escape; an exception of another type
// passes this catch and reaches RunGuarded.
void TfrmMain::ConnectServerAction(QAction *action, void (TfrmMain::*handler)())
{
    QObject::connect(action, &QAction::triggered, this, [this, handler] {
        RunGuarded([this, handler] {
            // A connection whose server went away is made anew first; while
            // the server is away the clerk is told so, and nothing starts.
            if (dmDaten && !dmDaten->EnsureConnection())
                return;
            try {
                (this->*handler)();
            } catch (const EDatabaseError &e) {
                // Caught inside the guarded call, so that a database error gets its own report and
                // the action simply ends.
                ShowDbError(e);
            }
        });
    });
}

// The menus hold the same QAction objects as the tool bar, so a change of caption, shortcut or
// enabled state shows in both places at once.
void TfrmMain::CreateMenus()
{
    Menuleiste = new QMenuBar(this);
    Menuleiste->setObjectName(QStringLiteral("Menuleiste"));
    // Creates a menu in the bar and gives it an object name, which addMenu does not set by itself.
    const auto subMenu = [this](const char *name, const QString &caption) {
        QMenu *menu = Menuleiste->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };

    mnuDatei = subMenu("mnuDatei", QStringLiteral("&Datei"));
    mnuDatei->addAction(actMandantWechseln);
    mnuDatei->addSeparator();
    mnuDatei->addAction(actDatensicherung);
    mnuDatei->addAction(actDatenruecksicherung);
    mnuDatei->addSeparator();
    mnuDatei->addAction(actBeenden);

    mnuStammdaten = subMenu("mnuStammdaten", QStringLiteral("&Stammdaten"));
    mnuStammdaten->addAction(actLohnartErfassen);
    mnuStammdaten->addSeparator();
    mnuStammdaten->addAction(actKostenstellenErfassen);
    mnuStammdaten->addAction(actKostentraegerErfassen);
    mnuStammdaten->addSeparator();
    mnuStammdaten->addAction(actAbrechnungsMonatAnlegen);
    mnuStammdaten->addSeparator();
    mnuStammdaten->addAction(actOrtErfassen);

    mnuPersonaldaten = subMenu("mnuPersonaldaten", QStringLiteral("&Personaldaten"));
    mnuPersonaldaten->addAction(actPersonalErfassen);

    // Kept for the capture frame's own items; never shown.
    mnuBewegdaten = subMenu("mnuBewegdaten", QStringLiteral("&Bewegdaten"));
    mnuBewegdaten->menuAction()->setVisible(false);

    mnuAuswerten = subMenu("mnuAuswerten", QStringLiteral("Aus&werten"));
    mnuAuswerten->addAction(actErfassungsliste);

    mnuExtras = subMenu("mnuExtras", QStringLiteral("&Extras"));
    mnuExtras->addAction(actEinstellung);
    mnuExtras->addSeparator();
    mnuExtras->addAction(Import);
    mnuExtras->addAction(actExport);

    mnuHilfe = subMenu("mnuHilfe", QStringLiteral("&Hilfe"));
    mnuHilfe->addAction(actInhalt);
    mnuHilfe->addSeparator();
    mnuHilfe->addAction(actDokumentaion);
    mnuHilfe->addSeparator();
    mnuHilfe->addAction(actInfo);
}

void TfrmMain::CreateToolBar()
{
    Bewegdaten = new QToolBar(QStringLiteral("Bewegdaten"), this);
    Bewegdaten->setObjectName(QStringLiteral("Bewegdaten"));
    Bewegdaten->setIconSize(QSize(24, 24));
    Bewegdaten->setMovable(false);
    Bewegdaten->setFloatable(false);

    // Adds an action as a tool button. An empty caption leaves the button with its image alone;
    // with a caption, image and text stand side by side.
    const auto button = [this](QAction *action, const QString &caption) {
        Bewegdaten->addAction(action);
        if (caption.isEmpty())
            return;
        // The icon text is what the tool button shows; the menu keeps the longer action text, so
        // "Lohnarten" here goes with "Lohnarten erfassen..." there.
        action->setIconText(caption);
        if (auto *tool = qobject_cast<QToolButton *>(Bewegdaten->widgetForAction(action)))
            tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    };
    button(actMandantWechseln, QString());
    button(actAbrechnungsMonatAnlegen, QString());
    Bewegdaten->addSeparator();
    button(actLohnartErfassen, QStringLiteral("Lohnarten"));
    button(actPersonalErfassen, QStringLiteral("Personal"));
    Bewegdaten->addSeparator();
    button(Import, QStringLiteral("Import"));
    button(actExport, QStringLiteral("Export"));
    Bewegdaten->addSeparator();
    // These five belong to the capture frame, which must therefore exist before this method runs.
    // The frame also decides when they are enabled, through its own UpdateActions.
    Bewegdaten->addActions({frameBewdat->actAnlegen, frameBewdat->actBearbeiten, frameBewdat->actLoeschen});
    Bewegdaten->addSeparator();
    Bewegdaten->addActions({frameBewdat->actSpeichern, frameBewdat->actVerwerfen});
}

void TfrmMain::CreateStatusBar()
{
    Statusbar = new QStatusBar(this);
    Statusbar->setObjectName(QStringLiteral("Statusbar"));

    dxBarProgress = new QProgressBar(Statusbar);
    dxBarProgress->setObjectName(QStringLiteral("dxBarProgress"));
    dxBarProgress->setTextVisible(false);
    // Hidden until ShowImportProgress gets a value above 0.
    dxBarProgress->setVisible(false);
    Statusbar->addWidget(dxBarProgress, 1);

    labMandant = new QLabel(NoMandant, Statusbar);
    labMandant->setObjectName(QStringLiteral("labMandant"));
    labMandant->setToolTip(NoMandant);
    Statusbar->addWidget(labMandant);

    labAbrMonat = new QLabel(Statusbar);
    labAbrMonat->setObjectName(QStringLiteral("labAbrMonat"));
    labAbrMonat->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labAbrMonat->setFixedWidth(218);
    // A permanent widget stays at the right end, where temporary status messages do not cover it.
    Statusbar->addPermanentWidget(labAbrMonat);
}

void TfrmMain::CreateBackupRestore()
{
    qorIBBackupRestoreKVR = new TqorIBBackupRestore(this);
    qorIBBackupRestoreKVR->setObjectName(QStringLiteral("qorIBBackupRestoreKVR"));
    TqorIBBRDatabaseItem *item = qorIBBackupRestoreKVR->Databases().Add();
    // Without a data module the item is still added, but with no database behind it.
    item->SetDatabase(dmDaten ? dmDaten->dbMandant : nullptr);
    item->SetDatabaseName(QStringLiteral("Mandantendatenbank"));
    qorIBBackupRestoreKVR->MailEnabled = false;
    qorIBBackupRestoreKVR->BurnEnabled = false;
    // Gives the windows of the backup component the program's form style through
    // qorIBBackupRestoreKVRFormCreate.
    qorIBBackupRestoreKVR->OnFormCreate = [this](QWidget *form) { qorIBBackupRestoreKVRFormCreate(form); };
}

void TfrmMain::CreateProgrammInfo()
{
    QORProgrammInfo = new TQORProgrammInfo(this);
    QORProgrammInfo->setObjectName(QStringLiteral("QORProgrammInfo"));
    // Vertrieb returns a reference, so the assignment fills the component's own address record.
    QORProgrammInfo->Vertrieb() = KvrVertrieb();
    if (dmDaten)
        QORProgrammInfo->MandantDB = new TQORInfoIbDb(dmDaten->dbMandant, QORProgrammInfo);
    QORProgrammInfo->OnBeforeShow = [this](QObject *sender) { QORProgrammInfoBeforeShow(sender); };
}

// Loads the first data into the finished window. It tries the frame's full reload; if that fails
// for a reason other than a lost connection, the selection and the input panel are built on their
// own, and with the connection lost the panel is emptied and disabled. Each way ends with the
// focus on the personnel number.
void TfrmMain::FormCreate()
{
    if (ShortMessage) {
        ShortMessage->SetImageSize(32);
        ShortMessage->SetFontSize(9);
        ShortMessage->SetFontName(UIFontName);
        ShortMessage->SetActive(true);
    }
    QToolTip::setFont(QFont(UIFontName, 9));
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip);

    // A database that fails here is reported; the window opens with no
    // client selected and, where the options could not be read, no capture
    // columns. A reload that went through has read the client and month,
    // set the status texts and built the input panel already; only after a
    // failed one are they done again here. A server that went away is told
    // once: nothing more is read from the lost connection, and the first
    // connection made anew reads it all.
    bool reloaded = false;
    // Kept apart from reloaded because a failed reload has two outcomes: after an ordinary error
    // further reading is worth trying, after a lost connection it is not.
    bool lost = false;
    try {
        frameBewdat->ReloadErfassungsmaske();
        reloaded = true;
    } catch (const EAbort &) {
        // A read that found the server gone has told the clerk.
        lost = true;
    } catch (const std::exception &e) {
        // A lost connection can also arrive as an ordinary exception. It is then shown here and
        // treated like the EAbort case above.
        lost = DbRefusalOf(e) == TDbRefusal::ConnectionLost;
        ShowException(e);
    }
    if ((lost || !OpenDatabase()) && dmDaten) {
        // Read as part of the first renewal: its failure fails the renewal,
        // which tells the clerk.
        auto missed = std::make_shared<bool>(true);
        // The flag is shared because the callback outlives this method and may be copied; each
        // copy must see that the first read is done.
        dmDaten->SetConnectionUser(this, {[] {}, [this, missed] {
                                         if (!*missed)
                                             return;
                                         // The flag is cleared only after this call. If the reload
                                         // throws, it stays set, and the next renewal tries the
                                         // read again; once it went through, later renewals return
                                         // at the test above.
                                         frameBewdat->ReloadErfassungsmaske();
                                         *missed = false;
                                         UpdateActions();
                                     }});
    }
    if (lost) {
        // Input controls left from a reload that broke off would belong to no loaded row, so they
        // are removed and the panel is disabled.
        frameBewdat->FreeEingabeControls();
        frameBewdat->panelEingabe->setEnabled(false);
        frameBewdat->edtPersonalNr->setFocus();
        return;
    }
    try {
        if (!reloaded) {
            LoadCurrentSelection();
            frameBewdat->FreeEingabeControls();
            frameBewdat->BuildEingabePanel();
        }
        // Without a personnel number there is no employee to enter rows for, so the panel stays
        // disabled until one is given.
        if (frameBewdat->edtPersonalNr->text().isEmpty())
            frameBewdat->panelEingabe->setEnabled(false);
    } catch (const std::exception &e) {
        ShowException(e);
    }
    // The clerk starts with the personnel number.
    frameBewdat->edtPersonalNr->setFocus();
}

// Tells whether the program may go on: true at once when the guard is off, otherwise only when the
// login dialog ends with mrOk.
bool TfrmMain::Login()
{
    // A setting that cannot be read leaves the login on.
    QString ask;
    try {
        ask = ReadSetting(KvrEinstellung::Passwortabfrage);
    } catch (const std::exception &e) {
        ShowException(e);
        ask = QStringLiteral("1");
    }
    if (!KvrEinstellung::IsGuardOn(ask))
        return true;
    TfrmLogin frmLogin(dmDaten->dbMandant, this);
    return frmLogin.exec() == mrOk;
}

void TfrmMain::AfterFirstPaint()
{
    // Posting FormShow lets this call return and the window finish its drawing before the notice
    // appears.
    frameBewdat->StyleLabels();
    // The notice waits until the window stands: its own window would
    // otherwise be built before the main window is drawn at all.
    QMetaObject::invokeMethod(this, [this] { FormShow(); }, Qt::QueuedConnection);
}

void TfrmMain::FormShow()
{
    if (!ShortMessage)
        return;
    // The notice is filled here and then moved into Show, which takes over its ownership; it must
    // not be touched after that call.
    auto notice = std::make_unique<TQORShortMessage>();
    notice->Caption = QStringLiteral("QOR-Kolvarendaten");
    notice->Text = QStringLiteral("Version %1\nErfassung der monatlichen Bewegungsdaten Ihrer Mandanten. "
                                  "Mandant und Abrechnungsmonat stehen unten in der Statusleiste.")
                       .arg(QApplication::applicationVersion());
    notice->ImageName = QStringLiteral("BTNLIZENZ_32");
    notice->Width = 450;
    notice->DisplayTime = 20;
    notice->Kind = 2;
    ShortMessage->Show(std::move(notice), false);
}

// Checks in order: a long operation refuses the close without any question, then a pending row may
// refuse it. FormClose comes after both, so column widths are stored only when the close goes
// ahead.
void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (FLongOperations > 0) {
        event->ignore();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    TBasisForm::closeEvent(event);
}

bool TfrmMain::FormCloseQuery()
{
    // Unsaved movement data are saved after their checks, discarded, or
    // keep the window open; so does a failure while saving them.
    try {
        return frameBewdat->CanCloseFrame();
    } catch (const std::exception &e) {
        ShowDbError(e);
        // Counts as a refusal, so the row that could not be saved stays on the screen.
        return false;
    }
}

void TfrmMain::FormClose()
{
    // Widths that cannot be written are reported; the window closes anyway.
    try {
        frameBewdat->SaveColumnWidths();
    } catch (const std::exception &e) {
        ShowDbError(e);
    }
}

// The last step of the destructor, after the frame with its datasets is gone. The pointer is
// global and tested in many places, so it is set to null after the delete.
void TfrmMain::FormDestroy()
{
    delete dmDaten;
    dmDaten = nullptr;
}

// Returns an empty text both for a missing entry and for a closed database; a caller cannot tell
// the two apart.
QString TfrmMain::ReadEinstellung(const QString &section, const QString &key) const
{
    TQORIbDb *database = OpenDatabase();
    if (!database)
        return QString();
    return dmDaten->SettingsReader()->ReadString(section, key, QString());
}

QString TfrmMain::ReadSetting(KvrEinstellung::Key key) const
{
    return ReadEinstellung(KvrEinstellung::Section, KvrEinstellung::KeyName(key));
}

// Reads the setting anew and takes it over, but leaves the status text as it is;
// LoadCurrentSelection does both.
bool TfrmMain::LoadMandant()
{
    return SetMandant(ReadSetting(KvrEinstellung::Mandant));
}

bool TfrmMain::LoadAbrechnungsmonat()
{
    return SetAbrechnungsmonat(ReadSetting(KvrEinstellung::Abrechnungsmonat));
}

// The result says whether a text was stored, not whether it gave a usable ID. The actions are
// updated at once because several of them depend on a client being selected.
bool TfrmMain::SetMandant(const QString &text)
{
    FMandantID = KvrEinstellung::IdFromText(text);
    UpdateActions();
    return !text.isEmpty();
}

// No UpdateActions here, unlike in SetMandant: no action of this window is enabled or disabled by
// the month.
bool TfrmMain::SetAbrechnungsmonat(const QString &text)
{
    FAbrMonatID = KvrEinstellung::IdFromText(text);
    return !text.isEmpty();
}

// Looks the ID up in the settings rather than in FMandantID, so it describes the stored client
// even while the window still holds another one.
QString TfrmMain::GetMandantCaption() const
{
    return MandantCaption(KvrEinstellung::IdFromText(ReadSetting(KvrEinstellung::Mandant)));
}

QString TfrmMain::GetAbrMonatCaption() const
{
    return AbrMonatCaption(KvrEinstellung::IdFromText(ReadSetting(KvrEinstellung::Abrechnungsmonat)));
}

// Builds the text for the status bar. NAME "Nord" with NUMMER "12" gives "Nord (12)"; PLZ and ORT
// follow after a dash only when both are filled, so no half address appears.
QString TfrmMain::MandantCaption(qint64 id) const
{
    QString caption = NoMandant;
    if (id == 0 || !OpenDatabase())
        return caption;
    ReadRowById(QStringLiteral("select NAME, NUMMER, PLZ, ORT from KVR_MANDANTEN where ID = :ID"), id,
                [&caption](TIBSQL &sql) {
                    const QString plz = sql.FieldByName(QStringLiteral("PLZ")).AsString();
                    const QString ort = sql.FieldByName(QStringLiteral("ORT")).AsString();
                    caption = sql.FieldByName(QStringLiteral("NAME")).AsString() + QStringLiteral(" (")
                              + sql.FieldByName(QStringLiteral("NUMMER")).AsString() + QLatin1Char(')');
                    if (!plz.isEmpty() && !ort.isEmpty())
                        caption += QStringLiteral(" - ") + plz + QLatin1Char(' ') + ort;
                });
    return caption;
}

QString TfrmMain::AbrMonatCaption(qint64 id) const
{
    QString caption = NoAbrMonat;
    if (id == 0 || !OpenDatabase())
        return caption;
    ReadRowById(QStringLiteral("select ABRECHMONAT from KVR_MONAT where ID = :ID"), id,
                [&caption](TIBSQL &sql) {
                    const QDate month = sql.Field(0).AsDate();
                    // An empty date column gives an invalid QDate, whose month would be 0 and the
                    // array index -1. The fallback text stays in that case.
                    if (month.isValid())
                        caption = QStringLiteral("Abr.-Monat: ") + FormatSettings().LongMonthNames[month.month() - 1]
                                  + QLatin1Char(' ') + QString::number(month.year());
                });
    return caption;
}

// Goes through the frame when there is one, since its reload takes over client and month as well.
// Without a frame only IDs and status texts are renewed.
void TfrmMain::ReloadErfassungsmaske()
{
    if (FCaptureFrame)
        FCaptureFrame->ReloadErfassungsmaske();
    else
        LoadCurrentSelection();
}

bool TfrmMain::PostBeforeReload()
{
    // Without a frame no row can be pending, so the reload may go on.
    return !FCaptureFrame || FCaptureFrame->PostBeforeReload();
}

// This and the four methods below pass on what the frame remembers of its current row. Without a
// frame they give an empty text or 0, which callers must take as no position.
QString TfrmMain::FramePersonalNr() const
{
    return FCaptureFrame ? FCaptureFrame->PersonalNr() : QString();
}

qint64 TfrmMain::FramePersonalID() const
{
    return FCaptureFrame ? FCaptureFrame->RememberedPersonalID() : 0;
}

qint64 TfrmMain::FrameLohnartID() const
{
    return FCaptureFrame ? FCaptureFrame->RememberedLohnartID() : 0;
}

qint64 TfrmMain::FrameKostenstelleID() const
{
    return FCaptureFrame ? FCaptureFrame->RememberedKostenstelleID() : 0;
}

qint64 TfrmMain::FrameKostentraegerID() const
{
    return FCaptureFrame ? FCaptureFrame->RememberedKostentraegerID() : 0;
}

// Shows the hint itself, so a handler only has to return on false. It belongs before the handler's
// first dialog or read.
bool TfrmMain::CheckMandantSelected() const
{
    if (FMandantID != 0)
        return true;
    InfoDlg(QStringLiteral("Bitte wählen Sie zuerst einen Mandanten aus"));
    return false;
}

void TfrmMain::ShowImportProgress(int value)
{
    // QProgressBar ignores a value outside its range, so SetImportProgressMaximum has to come
    // first: with a maximum of 50, a call with 60 leaves the bar where it was.
    dxBarProgress->setValue(value);
    // Reads the value back from the bar, so visibility follows what the bar accepted. A call with
    // 0 hides it again at the end of an import.
    dxBarProgress->setVisible(dxBarProgress->value() > 0);
    // Repaints and timers, but no keys or clicks: the import holds its
    // transaction open, and nothing may edit the frame meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmMain::SetImportProgressMaximum(int maximum)
{
    dxBarProgress->setMaximum(maximum);
}

// The long operation begins only after a file was chosen, so cancelling the file dialog changes
// nothing. It is declared before the importer and therefore outlives it: the actions return only
// after the importer has been destroyed.
void TfrmMain::ImportExecute()
{
    if (!CheckMandantSelected())
        return;
    const QString fileName = OpenDialogXML();
    if (fileName.isEmpty())
        return;
    const TLongOperation operation(*this);
    TXMLImport xmlImport(*this);
    xmlImport.SetOnProgress([this](int value) { ShowImportProgress(value); });
    xmlImport.SetDatabase(dmDaten->dbMandant);
    xmlImport.Import(fileName);
}

QString TfrmMain::OpenDialogXML()
{
    TFileDialogRequest request;
    request.Parent = this;
    request.Filter = QStringLiteral("XML-Datei (*.xml);;Alle Dateien (*)");
    request.DefaultSuffix = QStringLiteral("xml");
    return OpenFileDialog(request);
}

// Asks which month the import should go to, with one command link for each text passed in. The
// dialog's result is returned unchanged, so the caller has to tell a chosen link from a cancelled
// dialog.
int TfrmMain::tdImportAbrMonat(const QStringList &commandLinks)
{
    const std::unique_ptr<IQORMsgDlg> dialog = MsgDlgFactory();
    dialog->SetCaption(QStringLiteral("Abrechnungsmonat"));
    dialog->SetInstruction(QStringLiteral("Abrechnungsmonat auswählen"));
    dialog->SetText(QStringLiteral("Der Abrechnungsmonat der Importdatei unterscheidet sich vom aktuell eingestellten "
                                   "Abrechnungsmonat.\r\n\r\nWohin sollen die Personaldaten kopiert werden?"));
    dialog->SetIcon(IQORMsgDlg::miQuestion);
    dialog->SetCommonButtons(IQORMsgDlg::cbCancel);
    dialog->SetAllowCancel(true);
    dialog->CustomButtons() = commandLinks;
    dialog->SetCommandLinks(true);
    return dialog->Execute();
}

// Shows the pending import tasks and returns whether the clerk wants to go on.
bool TfrmMain::AskImportTasks(TMessageList &tasks)
{
    bool answer = false;
    {
        TfrmMessagesPrn form(this);
        form.setWindowTitle(QStringLiteral("Informationen"));
        form.SetHeader(QStringLiteral("Aufgaben:"));
        form.SetFooter(QStringLiteral("Wollen Sie die Datei importieren?"));
        // The buttons are found by object name. If the form renames them, findChild gives nullptr
        // and this call fails.
        form.findChild<QPushButton *>(QStringLiteral("btnJa"))->setText(QStringLiteral("Importieren"));
        form.findChild<QPushButton *>(QStringLiteral("btnNein"))->setText(QStringLiteral("Abbrechen"));
        answer = form.AskMessages(&tasks);
    }
    // The inner block has destroyed the form by now, so this call lets its window vanish and the
    // main window repaint before the import continues. Keys and clicks stay excluded.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return answer;
}

// Pads each part with zeros, so the names sort by day: day 5 of month 3 in 2014 gives
// "KVR_Datensicherung_2014-03-05.bak".
QString TfrmMain::ProposedBackupFileName(const QDate &day)
{
    return QStringLiteral("KVR_Datensicherung_") + PadLeftZero(QString::number(day.year()), 4) + QLatin1Char('-')
           + PadLeftZero(QString::number(day.month()), 2) + QLatin1Char('-')
           + PadLeftZero(QString::number(day.day()), 2) + QStringLiteral(".bak");
}

void TfrmMain::ReconnectAfterRestore()
{
    // The conditions are evaluated from left to right: reopening is tried only when the connection
    // is closed, and the message appears only when that attempt fails.
    if (dmDaten && !dmDaten->dbMandant->Connected() && !dmDaten->ReopenDatabase())
        ErrorDlgDetails(QStringLiteral("Die Mandantendatenbank konnte nach der Rücksicherung nicht wieder geöffnet werden."),
                        dmDaten->LastError());
    // The capture frame is rebuilt from the database as it is now: its
    // columns, and the employee's rows when he still exists.
    ReloadErfassungsmaske();
}

// Reads the stored client and month without taking them over, so FollowCurrentSelection can
// compare before it changes anything. With a closed database both texts stay empty.
TfrmMain::TSelectionTexts TfrmMain::ReadSelectionTexts() const
{
    // Both settings through one store.
    TSelectionTexts texts;
    if (OpenDatabase()) {
        const std::unique_ptr<TIBValueList> store = dmDaten->SettingsReader();
        const auto read = [&store](KvrEinstellung::Key key) {
            return store->ReadString(KvrEinstellung::Section, KvrEinstellung::KeyName(key), QString());
        };
        texts.Mandant = read(KvrEinstellung::Mandant);
        texts.Abrechnungsmonat = read(KvrEinstellung::Abrechnungsmonat);
    }
    return texts;
}

// Takes over the stored client and month and shows them. The IDs are set first, because the
// captions below are looked up by them.
void TfrmMain::LoadCurrentSelection()
{
    const TSelectionTexts texts = ReadSelectionTexts();
    SetMandant(texts.Mandant);
    SetAbrechnungsmonat(texts.Abrechnungsmonat);
    // The status texts take the IDs just read instead of reading them again.
    const QString mandant = MandantCaption(FMandantID);
    labMandant->setText(mandant);
    labMandant->setToolTip(mandant);
    labAbrMonat->setText(AbrMonatCaption(FAbrMonatID));
}

// Brings the window in line with the settings after they may have changed elsewhere. With client 3
// held and 5 stored, the frame reloads; with both IDs equal only the status texts are renewed,
// which is enough for a changed client name.
void TfrmMain::FollowCurrentSelection()
{
    const TSelectionTexts texts = ReadSelectionTexts();
    // The frame's reload takes the new ones over itself, after its pending
    // row was saved for the old ones; a row it cannot save keeps the old
    // ones current here as well.
    if (FCaptureFrame
        && (KvrEinstellung::IdFromText(texts.Mandant) != FMandantID
            || KvrEinstellung::IdFromText(texts.Abrechnungsmonat) != FAbrMonatID))
        FCaptureFrame->ReloadErfassungsmaske();
    else
        LoadCurrentSelection();
}

// Works in two passes, and their order matters. The first gives every action the idle state, the
// second narrows the listed ones to a selected client; the other way round, the first pass would
// enable them again. While an operation runs, both conditions are false and everything is
// disabled.
void TfrmMain::UpdateActions()
{
    const bool idle = FLongOperations == 0;
    for (QAction *action : ActionListKVR->findChildren<QAction *>(Qt::FindDirectChildrenOnly))
        action->setEnabled(idle);
    const bool client = idle && IsMandantSelected();
    for (QAction *action : {actDatensicherung, actDatenruecksicherung, actLohnartErfassen, actKostenstellenErfassen,
                            actKostentraegerErfassen, actPersonalErfassen, Import, actExport})
        action->setEnabled(client);
    // The frame's own actions rest during a long operation as well.
    if (frameBewdat)
        frameBewdat->UpdateActions();
}

// Shared by backup and restore, and called before either dialog opens. The default folder is
// created if needed; mkpath also succeeds when it is already there.
void TfrmMain::PrepareBackupRestore()
{
    const QString folder = GetProgramDataDir() + QStringLiteral("Sicherung/");
    QDir().mkpath(folder);
    qorIBBackupRestoreKVR->Programm = TQORIbDb::ProgrammKolvarendaten;
    qorIBBackupRestoreKVR->SetDefaultDir(folder);
}

// No client check here or in the month and place dialogs: UpdateActions leaves these actions
// enabled without a client, since a first one must be selectable.
void TfrmMain::actMandantWechselnExecute()
{
    TfrmMandant dialog(*this);
    dialog.Execute();
}

void TfrmMain::actAbrechnungsMonatAnlegenExecute()
{
    TfrmAbrMonat dialog(*this);
    dialog.Execute();
}

void TfrmMain::actLohnartErfassenExecute()
{
    if (!CheckMandantSelected())
        return;
    TfrmLohnart frmLohnart(*this);
    frmLohnart.Execute();
}

void TfrmMain::actDatensicherungExecute()
{
    // The window closes only after the dialog: the session's end must not
    // end the program while the backup's windows are still up.
    const TLongOperation operation(*this);
    PrepareBackupRestore();
    // The folder is remembered only after a backup that went through; a cancelled or failed one
    // leaves the stored folder alone. The next restore starts from it.
    if (qorIBBackupRestoreKVR->Backup(ProposedBackupFileName(Today())))
        TIniFile(TdmDaten::SettingsFileName())
            .WriteString(SectionBackupRestore, KeyLastDir, qorIBBackupRestoreKVR->LastDir());
}

void TfrmMain::actDatenruecksicherungExecute()
{
    const TLongOperation operation(*this);
    const TIniFile settings(TdmDaten::SettingsFileName());
    // The remembered folder is set before the dialog opens; without an entry the text is empty.
    // PrepareBackupRestore then adds the default folder, which is a separate property.
    qorIBBackupRestoreKVR->SetLastDir(settings.ReadString(SectionBackupRestore, KeyLastDir, QString()));
    PrepareBackupRestore();
    qorIBBackupRestoreKVR->Restore(dmDaten ? dmDaten->dbMandant : nullptr);
    // Runs whatever came of the restore, and still within the long operation: the frame is
    // reloaded while the actions are disabled, and they are enabled again when the method ends.
    ReconnectAfterRestore();
}

void TfrmMain::qorIBBackupRestoreKVRFormCreate(QWidget *form)
{
    ApplyFormStyle(form);
}

// Goes through close and thus through closeEvent, so the menu item gets the same checks as the
// window's close box.
void TfrmMain::actBeendenExecute()
{
    close();
}

void TfrmMain::actEinstellungExecute()
{
    TfrmEinstellung frmEinstellung(*this);
    const int result = frmEinstellung.exec();
    // The options are written already, whichever button closed the dialog:
    // the capture checks and carries over by them from now on. A row that
    // cannot be saved keeps the frame's panel as it is until the clerk mends
    // it (the next reload asks again).
    if (FCaptureFrame)
        FCaptureFrame->ReadCaptureOptions();
    // Evaluated from left to right: only a dialog ended with mrOk goes on to the question about a
    // pending row, and only a true answer leads to the reload.
    if (result != mrOk || !PostBeforeReload())
        return;
    ReloadErfassungsmaske();
}

void TfrmMain::actErfassungslisteExecute()
{
    TfrmErfassungsliste frmErfassungsliste(this, dmDaten->dbMandant);
    // Starts the list with the employee on show; the text is empty when there is none.
    frmErfassungsliste.SetPersonalNr(FramePersonalNr());
    frmErfassungsliste.SetMandantID(MandantID());
    frmErfassungsliste.exec();
}

void TfrmMain::actOrtErfassenExecute()
{
    TfrmOrte frmOrte(*this);
    frmOrte.Execute();
}

void TfrmMain::actKostenstellenErfassenExecute()
{
    if (!CheckMandantSelected())
        return;
    TfrmKostenstelle frmKostenstelle(*this);
    frmKostenstelle.Execute();
}

void TfrmMain::actKostentraegerErfassenExecute()
{
    if (!CheckMandantSelected())
        return;
    TfrmKostentraeger frmKostentraeger(*this);
    frmKostentraeger.Execute();
}

void TfrmMain::actPersonalErfassenExecute()
{
    if (!CheckMandantSelected())
        return;
    TfrmPersonal frmPersonal(*this);
    frmPersonal.Execute();
}

void TfrmMain::actInfoExecute()
{
    QORProgrammInfo->Execute(this);
}

// Asks in two steps, first the month, then the file, and cancelling either one ends the export
// before anything is written to a file. Only then does the long operation begin.
void TfrmMain::actExportExecute()
{
    if (!CheckMandantSelected())
        return;
    TfrmExport_Monat frmExport_Monat(this, dmDaten->dbMandant);
    if (frmExport_Monat.exec() != mrOk)
        return;
    const QString fileName = SaveDialogXML();
    if (fileName.isEmpty())
        return;
    const TLongOperation operation(*this);
    // The exporter gets the window's current client and month here, while the month to export goes
    // to Export separately; the clerk may have chosen a month other than the current one.
    TXMLExport exporter(dmDaten->dbMandant, {FMandantID, FAbrMonatID});
    exporter.Export(fileName, frmExport_Monat.Monat(), frmExport_Monat.Jahr(), frmExport_Monat.MonatID());
}

QString TfrmMain::SaveDialogXML()
{
    TFileDialogRequest request;
    request.Parent = this;
    request.Title = QStringLiteral("Exportieren");
    request.Filter = QStringLiteral("XML-Datei (*.xml)");
    return SaveFileDialog(request);
}

// Called before the program information shows its window, so the window appears in the program's
// form style from the start.
void TfrmMain::QORProgrammInfoBeforeShow(QObject *Sender)
{
    ApplyFormStyle(Sender);
}

void TfrmMain::actInhaltExecute()
{
    OpenManual();
}

void TfrmMain::actDokumentaionExecute()
{
    OpenManual();
}

// Both help items and the application's help procedure end here. The manual is expected beside the
// program file, and a missing file and a failed start get different messages, since the clerk can
// mend the second by installing a PDF program.
void TfrmMain::OpenManual()
{
    const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + ManualName;
    // isFile is false for a folder of that name too, so only a real file is handed to the shell.
    if (!QFileInfo(path).isFile()) {
        InfoDlg(QStringLiteral("Das Handbuch \"%1\" wurde nicht gefunden.").arg(path));
        return;
    }
    if (!ShellOpen(QUrl::fromLocalFile(path)))
        InfoDlg(QStringLiteral("Das Handbuch \"%1\" konnte nicht geöffnet werden: "
                               "Für PDF-Dateien ist kein Programm eingerichtet.")
                    .arg(path));
}
