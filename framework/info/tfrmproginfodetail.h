#pragma once
// The dialog "Programminformationen": the program's version, the folders it
// uses, the state of the databases handed to it and facts about the system
// and the installed client software.
//
// The caller hands over everything before ShowDetails: the support flag
// (shows the database tools), extra folder rows ("Caption=Value"), the event
// run before the dialog is shown and the help event, and up to five
// databases. The databases and the row list are not owned and must outlive
// ShowDetails; each may be null. Every fill rebuilds its tab.

#include "framework/info/tinfodialog.h"

#include <QStringList>

#include <functional>

class IQORInfoDatabase;
class QAction;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QWidget;
class QVBoxLayout;
class TEditEx;
class TIBDatabase;
class TInfoTree;
class TQORBitBtn;
class TQORLabel;

class TfrmProgInfoDetail : public TInfoDialog
{
    Q_OBJECT

public:
    explicit TfrmProgInfoDetail(QWidget *owner = nullptr);

    bool Support() const { return FSupport; }
    void SetSupport(bool value) { FSupport = value; }
    void SetExtraRows(const QStringList *rows) { FExtraRows = rows; }
    TNotifyEvent OnBeforeShow;

    IQORInfoDatabase *MandantDB = nullptr;
    IQORInfoDatabase *GlobalDB = nullptr;
    IQORInfoDatabase *ProgrammDB = nullptr;
    TIBDatabase *ArchivDB = nullptr;
    TIBDatabase *GlobalArchivDB = nullptr;

    // Fills every tab and shows the dialog modally. When filling raises, the
    // dialog is shown all the same and the exception follows after it closed.
    int ShowDetails();

    void FillVersion();
    void FillFolders();
    void FillDatabases();
    void FillWindows();

    // The folder button: opens the folder of the edit, or says that it does
    // not exist.
    void edtButtonClick(QObject *Sender);
    void actAktualisierenExecute();
    void actDBVersionExecute();
    void actDBNeuStartenExecute();

    // The value of "PDF-Reader" for the desktop entry DesktopFile (may be
    // empty): its name and path, the path alone without a name, else
    // "nicht verfügbar"; Found tells which image the row gets.
    static QString PdfReaderValue(const QString &desktopFile, bool &found);

    QLineEdit *edtProgrammversion;
    QLineEdit *edtVersionDatum;
    QTabWidget *PageControl;
    QWidget *tsOrdner;
    QWidget *tsDatenbank;
    QWidget *tsWindows;
    TEditEx *edtDaten;
    TEditEx *edtDatenBenutzer;
    TEditEx *edtProgramm;
    TEditEx *edtProgrammGemeinsam;
    TInfoTree *vstDatenbank;
    QWidget *pnlDBUnten;
    QComboBox *cbxDatenbank;
    TQORBitBtn *btnDBNeuStarten;
    TQORBitBtn *btnDBVersion;
    TInfoTree *vstWindows;
    TQORBitBtn *btnSchliessen;

    QAction *actAktualisieren;
    QAction *actMandantDBKopieren;
    QAction *actGlobalDBKopieren;
    QAction *actProgrammDBKopieren;
    QAction *actArchivDBKopieren;
    QAction *actGlobalArchivDBKopieren;
    QAction *actDBVersion;
    QAction *actDBNeuStarten;

private:
    void CreateVersionGroup(QVBoxLayout *layout);
    void CreateFolderTab();
    void CreateDatabaseTab();
    void CreateWindowsTab();
    void CreateActions();
    QAction *NewAction(const char *name, const QString &caption);
    // A read-only folder edit on the folder tab; WithButton gives it the
    // button that opens the folder.
    TEditEx *NewFolderEdit(bool withButton);
    TEditEx *AddFolderRow(const QString &caption, const char *name);
    void FillDatabase(IQORInfoDatabase *database, int kind);
    void FillArchive(TIBDatabase *database, const QString &caption, QAction *copy);
    IQORInfoDatabase *ChosenDatabase() const;
    // Runs Tool on the chosen database, then fills the tab again with the
    // same choice.
    void RunOnChosen(void (IQORInfoDatabase::*tool)());
    void CopyName(const QString &name);

    bool FSupport = false;
    const QStringList *FExtraRows = nullptr;
    QVBoxLayout *FFolderLayout = nullptr;
    QList<QWidget *> FExtraWidgets;
};
