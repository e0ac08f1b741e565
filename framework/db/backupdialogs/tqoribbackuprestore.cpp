/*
 * Holds the settings for backing up and restoring databases and opens the two modal dialogs that
 * use them. The folder setters reduce a folder that equals its fallback to an empty string, and
 * the Effective getters resolve that again at each call: last folder, then default folder, then
 * documents. Backup and RestoreWithOptions build a dialog on the stack, run it and turn mrOk into
 * true. The constructor and SetOperation both make sure that an operation object exists, because
 * Operation() dereferences it unchecked.
 */
#include "framework/db/backupdialogs/tqoribbackuprestore.h"

#include "framework/core/qorfolders.h"
#include "framework/core/qormodalresult.h"
#include "framework/core/qorsysutils.h"
#include "framework/db/backupdialogs/tibbackupdlg.h"
#include "framework/db/backupdialogs/tibrestoredlg.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// The closing slash lets ExpandBackupFileName join folder and name by plain concatenation.
QString WithSlash(const QString &dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

} // namespace

TqorIBBackupRestore::TqorIBBackupRestore(QObject *owner)
    : QObject(owner), Programm(TQORIbDb::ProgrammNone), FOperation(std::make_shared<TBackupOperation>())
{
}

QString TqorIBBackupRestore::DocumentsDir()
{
    return GetSpecialFolderPath(TKnownFolder::Personal);
}

void TqorIBBackupRestore::SetDefaultDir(const QString &dir)
{
    const QString documents = DocumentsDir();
    // An empty documents path is never compared, so without one a given folder is stored as it is.
    if (dir.trimmed().isEmpty() || (!documents.isEmpty() && SamePath(dir, documents)))
        FDefaultDir.clear();
    else
        FDefaultDir = WithSlash(dir);
}

void TqorIBBackupRestore::SetLastDir(const QString &dir)
{
    // The comparison uses the default folder of this moment. Stored as empty, the last folder
    // follows later changes of the default, so set the default first when both are set.
    if (dir.trimmed().isEmpty() || SamePath(dir, EffectiveDefaultDir()))
        FLastDir.clear();
    else
        FLastDir = WithSlash(dir);
}

QString TqorIBBackupRestore::EffectiveDefaultDir() const
{
    return FDefaultDir.isEmpty() ? DocumentsDir() : FDefaultDir;
}

QString TqorIBBackupRestore::EffectiveLastDir() const
{
    return FLastDir.isEmpty() ? EffectiveDefaultDir() : FLastDir;
}

QString TqorIBBackupRestore::ExpandBackupFileName(const QString &name) const
{
    return QDir::isAbsolutePath(name) ? name : EffectiveDefaultDir() + name;
}

QString TqorIBBackupRestore::RelativeBackupFileName(const QString &fileName) const
{
    const QString base = EffectiveDefaultDir();
    const QString folder = QFileInfo(fileName).absolutePath();
    if (base.isEmpty() || !PathStartsWith(folder, base))
        return fileName;
    // With base "/data/" the file "/data/2020/a.fbk" becomes "2020/a.fbk", which
    // ExpandBackupFileName turns back into the full path.
    return QDir(base).relativeFilePath(fileName);
}

bool TqorIBBackupRestore::Backup(const QString &fileName)
{
    TIBBackupDlg dialog(this);
    dialog.edtBackupName->setText(fileName);
    return dialog.exec() == mrOk;
}

bool TqorIBBackupRestore::RestoreWithOptions(bool &noValidity, TIBDatabase *database)
{
    TIBRestoreDlg dialog(this, database);
    const bool restored = dialog.exec() == mrOk;
    // Read while the dialog still exists, and after a cancelled or failed restore as well, so the
    // caller's variable is overwritten in every case.
    noValidity = dialog.chbxOhneGueltigkeitspruefung->isChecked();
    return restored;
}

bool TqorIBBackupRestore::Restore(TIBDatabase *database)
{
    bool noValidity = false;
    return RestoreWithOptions(noValidity, database);
}

void TqorIBBackupRestore::Assign(const TqorIBBackupRestore &source)
{
    if (&source == this)
        return;
    // The items are rebuilt as copies, so item pointers taken from this component earlier are
    // dangling afterwards.
    FDatabases.Assign(source.FDatabases);
    Support = source.Support;
    FDefaultDir = source.FDefaultDir;
    FLastDir = source.FLastDir;
    Programm = source.Programm;
    ValidateAfterBackup = source.ValidateAfterBackup;
    ValidateBeforeRestore = source.ValidateBeforeRestore;
    HelpKeyword = source.HelpKeyword;
    ComputerShutDown = source.ComputerShutDown;
    MailEnabled = source.MailEnabled;
    MailRecipient = source.MailRecipient;
    MailSubject = source.MailSubject;
    BurnEnabled = source.BurnEnabled;
    BurnMaster = source.BurnMaster;
    BurnDriveSelectEnabled = source.BurnDriveSelectEnabled;
    BurnEjectAfterBurn = source.BurnEjectAfterBurn;
    BackupStopByDBError = source.BackupStopByDBError;
    BackupStopByBackupError = source.BackupStopByBackupError;
    OnFormCreate = source.OnFormCreate;
    OnHelp = source.OnHelp;
    BurnDrive = source.BurnDrive;
    // Only the pointer is copied: both components then work through the same operation object
    // until one of them gets another by SetOperation.
    FOperation = source.FOperation;
}

void TqorIBBackupRestore::SetOperation(std::shared_ptr<TBackupOperation> operation)
{
    FOperation = operation ? std::move(operation) : std::make_shared<TBackupOperation>();
}
