#pragma once
// The main window "QOR-Kolvarendaten": menus, tool bar and status bar, the
// current client and accounting month, and the actions of the program.
//
// The current client and month are row IDs copied from the settings
// ("MANDANT", "ABRECHNUNGSMONAT"; 0 = none) by LoadMandant and
// LoadAbrechnungsmonat; whoever changes the settings calls them again. The
// client-bound actions (backup, restore, wage types, cost centres, cost
// units, employees, import, export) are enabled only while a client is
// selected.
//
// While a long operation runs (see TLongOperation) every action is disabled
// and the close box is refused, so that a window that repaints meanwhile
// starts nothing else.
//
// The import asks its questions, shows its progress and rebuilds the capture
// frame through the window (IImportHost); while it runs only events that are
// no user input are processed, so nothing edits the frame meanwhile.
//
// Destroying the window frees the data module (dmDaten), after every window
// that could still use the connection is gone.

#include "app/start/kvreinstellung.h"
#include "exchange/import/iimporthost.h"
#include "framework/forms/tbasisform.h"

#include <QDate>
#include <QString>

class ICaptureFrame;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QStatusBar;
class QToolBar;
class TQORGrayImageList;
class TQORProgrammInfo;
class TQorCopyResImgList;
class TQorResImgList;
class TframeBewdat;
class TqorIBBackupRestore;

class TfrmMain : public TBasisForm, public IImportHost
{
    Q_OBJECT

public:
    // Holds the window's actions and close box for its lifetime; nests.
    class TLongOperation
    {
    public:
        explicit TLongOperation(TfrmMain &form);
        ~TLongOperation();
        TLongOperation(const TLongOperation &) = delete;
        TLongOperation &operator=(const TLongOperation &) = delete;

    private:
        TfrmMain &FForm;
    };

    explicit TfrmMain(QWidget *owner = nullptr);
    ~TfrmMain() override;

    // The login of the first show, run before the window is shown at all:
    // with "PASSWORTABFRAGE" on (anything but "0" or nothing) the password
    // is asked. False when the user gave up: the program must end without
    // showing anything.
    bool Login();

    // One value of the settings store; empty when it is missing or the
    // database is not open.
    QString ReadEinstellung(const QString &section, const QString &key) const;
    // Copy "MANDANT" / "ABRECHNUNGSMONAT" into the current IDs (0 when the
    // text is empty or no number); true when the text is not empty.
    bool LoadMandant();
    bool LoadAbrechnungsmonat();
    qint64 MandantID() const { return FMandantID; }
    qint64 AbrMonatID() const { return FAbrMonatID; }
    bool IsMandantSelected() const { return FMandantID != 0; }
    bool IsLongOperationRunning() const { return FLongOperations > 0; }
    // Closes the window like its close box, at once or, while a long
    // operation runs, as soon as the last one has ended (the session's end
    // must not be lost because it came in the middle of an import).
    void CloseWhenIdle();

    // LoadMandant, LoadAbrechnungsmonat and the status texts.
    void LoadCurrentSelection();
    // The same before a step that works with the current client and month
    // read afresh. When another workstation has chosen others meanwhile
    // (they are settings of the database), the capture frame is reloaded
    // for them, so that status bar, capture columns and rows never belong
    // to different clients or months; while the frame keeps a row it could
    // not save, the old ones stay current here too.
    void FollowCurrentSelection();
    // The status texts of the current settings, read afresh.
    QString GetMandantCaption() const;
    QString GetAbrMonatCaption() const;

    // The capture frame as the dialogs see it. Without a frame the reload
    // re-reads the current client and month with their status texts, the
    // question before a reload has nothing to ask, and the personnel number
    // and remembered keys are empty. The frame clears itself before it goes.
    void SetCaptureFrame(ICaptureFrame *frame) { FCaptureFrame = frame; }
    void ReloadErfassungsmaske() override;
    bool PostBeforeReload();
    QString FramePersonalNr() const;
    qint64 FramePersonalID() const;
    qint64 FrameLohnartID() const;
    qint64 FrameKostenstelleID() const;
    qint64 FrameKostentraegerID() const;

    // The gate of the client-bound dialogs: false, after telling the user,
    // while no client is selected.
    bool CheckMandantSelected() const;

    // The import's progress: shows the bar while Value is above 0 and lets
    // the window repaint, without taking any user input.
    void ShowImportProgress(int value);

    // The import of an exchange file into the current client, behind the
    // client gate, as a long operation.
    void ImportExecute();
    // The exchange file to import; empty when the user cancelled.
    QString OpenDialogXML();
    // The import's month question with its two choices as command links
    // (see IImportHost::AskImportAbrMonat): 100, 101 or mrCancel.
    int tdImportAbrMonat(const QStringList &commandLinks);
    int AskImportAbrMonat(const QStringList &commandLinks) override { return tdImportAbrMonat(commandLinks); }
    // The import's tasks in the message-list window: true for "Importieren".
    bool AskImportTasks(TMessageList &tasks) override;
    void SetImportProgressMaximum(int maximum) override;

    // The backup file name offered on Day: "KVR_Datensicherung_2014-03-05.bak".
    static QString ProposedBackupFileName(const QDate &day);

    // Reopens the client database after a restore left it closed and
    // rebuilds the capture frame from it. It never creates a database; a
    // failure is shown with the server's message and leaves no client
    // selected.
    void ReconnectAfterRestore();

    // The client and accounting-month dialogs, each run once and freed.
    void actMandantWechselnExecute();
    void actAbrechnungsMonatAnlegenExecute();
    // The current client's wage types, behind the client gate.
    void actLohnartErfassenExecute();

    // Backup and restore of the client database, from and into the folder
    // "Sicherung" of the program data folder (made when missing).
    void actDatensicherungExecute();
    void actDatenruecksicherungExecute();
    void qorIBBackupRestoreKVRFormCreate(QWidget *form);

    // Both help actions open the manual "KolvarenDaten.pdf" beside the
    // program through the desktop; a missing manual is reported.
    void actInhaltExecute();
    void actDokumentaionExecute();
    void actBeendenExecute();
    // The settings dialog; after "Übernehmen" the capture frame saves or
    // discards its pending row and is rebuilt with the new options (not
    // when the row could not be saved).
    void actEinstellungExecute();
    // The capture list of the current client, with the frame's person.
    void actErfassungslisteExecute();
    // The places, for maintenance.
    void actOrtErfassenExecute();
    // The current client's cost centres and cost units, behind the client
    // gate.
    void actKostenstellenErfassenExecute();
    void actKostentraegerErfassenExecute();
    // The current client's employees of the current month.
    void actPersonalErfassenExecute();
    void actInfoExecute();
    // The export of the current client: the month from TfrmExport_Monat,
    // the file from SaveDialogXML, then the file written while the window
    // rests (TLongOperation). A failure is shown in the standard error box.
    void actExportExecute();
    // The file the export writes; empty when the user cancelled.
    QString SaveDialogXML();
    // Styles the program-information detail dialog like every other form.
    void QORProgrammInfoBeforeShow(QObject *Sender);

    // The capture frame between tool bar and status bar.
    TframeBewdat *frameBewdat = nullptr;

    // Menus and bars.
    QMenuBar *Menuleiste;
    QMenu *mnuDatei;
    QMenu *mnuStammdaten;
    QMenu *mnuPersonaldaten;
    QMenu *mnuBewegdaten;
    QMenu *mnuAuswerten;
    QMenu *mnuExtras;
    QMenu *mnuHilfe;
    QToolBar *Bewegdaten;
    QStatusBar *Statusbar;
    QProgressBar *dxBarProgress;
    QLabel *labMandant;
    QLabel *labAbrMonat;

    // The images of the actions, with their grey and 24-pixel copies.
    TQorResImgList *QorResImgListMain16;
    TQORGrayImageList *QorResImgListGrayMain16;
    TQorCopyResImgList *QorResImgListMain24;
    TQORGrayImageList *QorResImgListGrayMain24;

    // ActionListKVR holds the actions.
    QObject *ActionListKVR;
    QAction *actMandantWechseln;
    QAction *actDatensicherung;
    QAction *actDatenruecksicherung;
    QAction *actBeenden;
    QAction *actLohnartErfassen;
    QAction *actKostenstellenErfassen;
    QAction *actKostentraegerErfassen;
    QAction *actAbrechnungsMonatAnlegen;
    QAction *actOrtErfassen;
    QAction *actPersonalErfassen;
    QAction *actErfassungsliste;
    QAction *actEinstellung;
    QAction *Import;
    QAction *actExport;
    QAction *actInhalt;
    QAction *actDokumentaion;
    QAction *actInfo;

    TqorIBBackupRestore *qorIBBackupRestoreKVR;
    TQORProgrammInfo *QORProgrammInfo;

protected:
    void AfterFirstPaint() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void CreateImageLists();
    // An action that needs the server: it runs on a working connection, and
    // the engine's refusals it lets out are told in German.
    void ConnectServerAction(QAction *action, void (TfrmMain::*handler)());
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateBackupRestore();
    void PrepareBackupRestore();
    void CreateProgrammInfo();
    QAction *NewAction(const char *name, const QString &caption, const QString &hint, int image);

    void FormCreate();
    // The close query: the capture frame saves, discards or keeps its
    // pending row; false keeps the window open.
    bool FormCloseQuery();
    // The capture columns' widths into the client's options.
    void FormClose();
    // The start notice of the first show, once the window is painted.
    void FormShow();
    void FormDestroy();

    QString ReadSetting(KvrEinstellung::Key key) const;
    // "MANDANT" and "ABRECHNUNGSMONAT" as stored; empty when the database
    // is not open.
    struct TSelectionTexts
    {
        QString Mandant;
        QString Abrechnungsmonat;
    };
    TSelectionTexts ReadSelectionTexts() const;
    // The current IDs from the settings' texts; true when the text is not empty.
    bool SetMandant(const QString &text);
    bool SetAbrechnungsmonat(const QString &text);
    // The status texts of the given IDs.
    QString MandantCaption(qint64 id) const;
    QString AbrMonatCaption(qint64 id) const;
    void UpdateActions();
    void OpenManual();

    ICaptureFrame *FCaptureFrame = nullptr;
    qint64 FMandantID = 0;
    qint64 FAbrMonatID = 0;
    int FLongOperations = 0;
    bool FCloseWhenIdle = false;
};
