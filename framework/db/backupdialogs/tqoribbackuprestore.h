#pragma once
// The component through which a program offers "Datensicherung" and
// "Datenrücksicherung" of its databases: the list of databases, the folders
// and options of both dialogs, and the two entry points. The work itself is
// done by the databases' TQORIbDb (through Operation()); the dialogs only
// drive it and report what went wrong.
//
// Folders are kept with a trailing "/"; an empty DefaultDir means the
// user's documents folder, an empty LastDir means DefaultDir.

#include "framework/db/backupdialogs/tbackupoperation.h"
#include "framework/db/backupdialogs/tqoribbrdatabases.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

class TqorIBBackupRestore : public QObject
{
    Q_OBJECT

public:
    using TFormCreateEvent = std::function<void(QWidget *form)>;

    explicit TqorIBBackupRestore(QObject *owner = nullptr);

    TqorIBBRDatabases &Databases() { return FDatabases; }
    const TqorIBBRDatabases &Databases() const { return FDatabases; }

    bool Support = false;
    int Programm;
    bool ValidateAfterBackup = true;
    bool ValidateBeforeRestore = true;
    QString HelpKeyword;
    bool ComputerShutDown = false;
    bool MailEnabled = true;
    QString MailRecipient;
    QString MailSubject;
    bool BurnEnabled = true;
    QString BurnMaster;
    bool BurnDriveSelectEnabled = true;
    bool BurnEjectAfterBurn = true;
    bool BackupStopByDBError = true;
    bool BackupStopByBackupError = true;
    // Called with the backup dialog when it is created.
    TFormCreateEvent OnFormCreate;
    // Called by both dialogs' F1 with HelpKeyword when that is not blank.
    std::function<void(const QString &keyword)> OnHelp;
    // The writing engine's drive of the last successful backup.
    QString BurnDrive;

    QString DefaultDir() const { return FDefaultDir; }
    // Blank, or the documents folder, is stored as empty.
    void SetDefaultDir(const QString &dir);
    QString LastDir() const { return FLastDir; }
    // Blank, or EffectiveDefaultDir, is stored as empty.
    void SetLastDir(const QString &dir);
    QString EffectiveDefaultDir() const;
    QString EffectiveLastDir() const;

    // A relative name is taken from EffectiveDefaultDir; an absolute one
    // stays as it is.
    QString ExpandBackupFileName(const QString &name) const;
    // A file below EffectiveDefaultDir without that folder (sub-folders
    // kept); any other unchanged.
    QString RelativeBackupFileName(const QString &fileName) const;

    // Shows the backup dialog with FileName as proposed name; true when a
    // run finished without any error entry.
    bool Backup(const QString &fileName);
    // Shows the restore dialog for Database; true when a restore succeeded.
    // NoValidity: the state of "Gültigkeitsprüfungen nicht durchführen".
    bool RestoreWithOptions(bool &noValidity, TIBDatabase *database);
    bool Restore(TIBDatabase *database);

    // Copies every setting, the databases and the remembered drive.
    void Assign(const TqorIBBackupRestore &source);

    // The backup and restore work; never null.
    TBackupOperation &Operation() const { return *FOperation; }
    void SetOperation(std::shared_ptr<TBackupOperation> operation);

    // The user's documents folder, with "/".
    static QString DocumentsDir();

private:
    TqorIBBRDatabases FDatabases;
    QString FDefaultDir;
    QString FLastDir;
    std::shared_ptr<TBackupOperation> FOperation;
};
