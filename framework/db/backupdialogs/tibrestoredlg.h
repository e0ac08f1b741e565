#pragma once
// The dialog "Datenrücksicherung": the user picks one database of the
// backup component and a backup file (a bare name is read from the
// component's default folder); "Information" lists the file's header, OK
// replaces the database with the backup's contents. A restore runs only
// while nobody else is attached to the database. After a failure the log
// stays on the tab "Fehlerprotokoll", the database is opened again and the
// dialog stays open; after a success it closes with OK and leaves the
// database closed for the caller to reconnect.
//
// The component (owner) must outlive the dialog.

#include "framework/db/backupdialogs/tibbackuprestoreform.h"

#include <QPointer>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class TIBDatabase;
class TQORIbDb;
class TqorIBBRDatabaseItem;
class TqorIBBackupRestore;
class TTaskbarProgress;

class TIBRestoreDlg : public TIBBackupRestoreForm
{
    Q_OBJECT

public:
    // Database: the one to preselect (may be nullptr).
    explicit TIBRestoreDlg(TqorIBBackupRestore *owner, TIBDatabase *database = nullptr);

    QComboBox *cmbxDatenbank;
    QLineEdit *EditName;
    QToolButton *BtnName;
    QPlainTextEdit *MemoFehler;
    TQORBitBtn *btnInfo;
    QCheckBox *chbxOhneGueltigkeitspruefung;

    void UpdateButtons();
    void UpdateFileHint();
    void btnInfoClick();

protected:
    void btnUebernehmenClick() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void CreateAuswahlPage();
    void CreateFehlerPage();
    void CreateButtonPanelItems();
    void FormShow() override;
    void LoadDatabases();
    void BtnNameClick();

    TqorIBBRDatabaseItem *SelectedItem() const;
    // The selected item's connection, opened when closed; nullptr when
    // nothing is selected.
    TQORIbDb *OpenSelectedConnection();
    void RunRestore(TqorIBBRDatabaseItem &item, TQORIbDb &database);

    QPointer<TIBDatabase> FPreselect;
};
