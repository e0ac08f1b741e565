#pragma once
// The dialog "Datensicherung": the user picks databases of the backup
// component, a folder, a base name and an optional password; OK backs up
// every checked database into its own backup file (folder + the item's
// prefix + name + the item's postfix + ".bak"), optionally burns the files
// on a disc or mails them, and collects every problem as an entry of the
// tab "Fehlerprotokoll". A run with any entry leaves the dialog open; a run
// without one closes it with OK and, when asked for, powers the computer
// off.
//
// The component (owner) must outlive the dialog. Every question of a run
// goes through the message service; the backups through the component's
// Operation().

#include "framework/db/backupdialogs/tibbackuprestoreform.h"

#include <QStringList>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QToolButton;
class TIBDatabase;
class TQORIbDb;
class TQORProgressStatus;
class TqorBurnMaster;
class TqorIBBRDatabaseItem;
class TqorIBBackupRestore;
class TqorTaskDialog;
class TTaskbarProgress;

class TIBBackupDlg : public TIBBackupRestoreForm
{
    Q_OBJECT

public:
    explicit TIBBackupDlg(TqorIBBackupRestore *owner);
    ~TIBBackupDlg() override;

    static const QString SaveDialogFilter;

    QListWidget *DBCheckBox;
    QAction *actAllesMarkieren;
    QAction *actNichtsMarkieren;
    QAction *actMarkierungUmkehren;
    QGroupBox *gbEinstellungen;
    QComboBox *cbBackupType;
    QLineEdit *edtBackupDir;
    QLineEdit *edtBackupName;
    QToolButton *btnBackupFile;
    QLineEdit *edtPasswort;
    QCheckBox *cbxPCherunterfahren;
    QGroupBox *gbHinweis;
    QWidget *pnlBurn;
    QLineEdit *edtBurnDir;
    QLabel *lblBrenner;
    QComboBox *cbBrenner;
    QWidget *pnlEMail;
    QLineEdit *edtSendTo;
    QLineEdit *edtSubject;
    QPlainTextEdit *memMailText;
    QSplitter *splFehler;
    QListWidget *lbDBError;
    QPlainTextEdit *MemoFehler;
    QCheckBox *chbxOhneTestRestore;
    TqorTaskDialog *TaskDlg;
    TqorBurnMaster *qorBurnMaster1;

    // The target of the selected entry of cbBackupType (TBackupTarget).
    int BackupTarget() const;
    QString NormalizeBackupName(const QString &name) const;
    void UpdateOkButton();
    void ClearErrors();

    // The delivery steps of a run, over the files written in it; false
    // with their reasons in the run log.
    bool BurnBackups();
    bool MailBackups();
    QStringList &WrittenFiles() { return FWrittenFiles; }
    const QStringList &RunLog() const { return FRunLog; }

protected:
    void btnUebernehmenClick() override;
    void AfterFirstPaint() override;

private:
    void CreateAuswahlPage();
    void CreateDatabaseGroup(QWidget *page);
    void CreateSettingsGroup(QWidget *page);
    void CreateTargetAreas(QWidget *group);
    void CreateFehlerPage();
    void CreateButtonPanelBox();
    void ConnectUpdates();

    void FormCreate();
    void FormShow() override;
    void LoadFromComponent();
    void SaveToComponent();
    void cbBackupTypeSelect();
    void UpdateShutdownBox();
    void FillDrives();
    void btnBackupFileClick();
    void SetAllChecks(int mode);
    void AdjustHeight();

    // Steps 3 to 8 of a run; true when it ended without any error entry.
    bool RunBackups(const QString &folder);
    void CreateProgressBars(int checkedCount);
    bool Deliver(int checkedCount);
    bool BackupDatabase(TqorIBBRDatabaseItem &item, const QString &folder);
    bool IsLastItem(const TqorIBBRDatabaseItem &item) const;
    TQORIbDb *ItemConnection(TqorIBBRDatabaseItem &item) const;
    // Asks whether to go on after a failure; Remembered holds the answer
    // of earlier questions of the run.
    bool AskContinue(const QString &text, int &remembered, bool last);
    int AskExistingFile(const QString &text, bool last);
    void PrepareTaskDlg(int icon, int commonButtons);
    void AddTaskButton(const QString &caption, int result);
    void AddErrorEntry(const QString &title);
    void ShowSelectedError();
    void AskShutdown();

    bool CopyToBurnFolder(const QString &source, const QString &target, int index, int count);
    void SetBar(int index, int position);
    int LastBar() const;
    void qorBurnMaster1Progress(qint64 position, qint64 total);
    void qorBurnMaster1Status(const QString &status);
    void qorBurnMaster1WaitCD(int flag, bool &abort);

    std::unique_ptr<TQORProgressStatus> FStatus;
    QStringList FRunLog;
    QStringList FWrittenFiles;
    int FAnswerExisting = 0;
    int FAnswerOpen = 0;
    int FAnswerBackup = 0;
    int FLastShownError = -1;
    bool FNameEdited = false;
    bool FRemoteSession = false;
};
