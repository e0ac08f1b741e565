// TIBBackupDlg: the backup run, its questions and error entries, the
// delivery of the written files and the shutdown afterwards.

#include "framework/db/backupdialogs/tibbackupdlg.h"

#include "framework/core/qormodalresult.h"
#include "framework/core/qorsysutils.h"
#include "framework/core/twaitcursor.h"
#include "framework/db/archive/tqorburnmaster.h"
#include "framework/db/archive/tqordba.h"
#include "framework/db/backup/backupsteps.h"
#include "framework/db/backup/qoribbackupfile.h"
#include "framework/db/backupdialogs/qoribbackupdlg.h"
#include "framework/db/backupdialogs/qortaskdlg.h"
#include "framework/db/backupdialogs/tqoribbackuprestore.h"
#include "framework/db/backupdialogs/ttaskbarprogress.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/messages/qormsgdlgtlb.h"
#include "framework/messages/tqorprogressstatus.h"
#include "framework/messages/tqortaskdialog.h"
#include "platform/vcl/exception.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>

namespace {

const QString SuccessText = QStringLiteral(
    "Die Datensicherung wurde ordnungsgemäß erstellt.\r\n\r\nHinterlegen Sie Sicherungen nicht auf dem selben "
    "Rechner, auf dem sich auch Ihre Datenbanken befinden, da im Falle eines Rechnerschadens dann auch Ihre "
    "Sicherungen verloren sein können.\r\nVerwenden Sie stattdessen ein externes Medium und bewahren Sie dieses an "
    "einem sicheren Ort auf.");
// Starts with a line break because it is appended to a finished error text; for the last database
// it is left out.
const QString NextDatabaseQuestion = QStringLiteral("\rMöchten Sie mit der nächsten Datenbank fortsetzen?");
const QString SkipText = QStringLiteral("Überspringen");

// Adds the slash only where it is missing, so file names can be appended directly: "D:/Backup" and
// "D:/Backup/" both give "D:/Backup/".
QString WithSlash(const QString &dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

} // namespace

// Checks the input, then runs the backups with the controls locked and a progress window open. The
// run sits in a block of its own so that its clean-up is finished before the shutdown question
// appears. When the run fails, the dialog stays open with the error entries; only success closes
// it with mrOk.
void TIBBackupDlg::btnUebernehmenClick()
{
    ClearErrors();
    // Only a name the user has edited is normalised, and the field is rewritten so that the user
    // sees the name that the files will carry.
    if (FNameEdited) {
        edtBackupName->setText(NormalizeBackupName(edtBackupName->text()));
        FNameEdited = false;
    }
    // A password the backup file cannot hold whole would protect the backup
    // with a password nobody typed.
    QString refusal;
    if (!CheckBackupPassword(edtPasswort->text(), &refusal)) {
        ErrorDlg(refusal);
        return;
    }
    const QString folder = WithSlash(edtBackupDir->text());

    FStatus = std::make_unique<TQORProgressStatus>(this);
    FStatus->SetCaption(windowTitle());
    FRunLog.clear();
    FWrittenFiles.clear();
    EnableControls(this, false);
    bool succeeded = false;
    {
        // Runs on every way out of the block, also when an exception leaves RunBackups. The
        // shutdown box and the OK button are updated last, so that the general enabling does not
        // overwrite their own state.
        const auto cleanUp = qScopeGuard([this] {
            dxTaskbarProgress->SetState(TTaskbarProgress::tpsOff);
            FStatus.reset();
            FRunLog.clear();
            FWrittenFiles.clear();
            EnableControls(this, true);
            UpdateShutdownBox();
            UpdateOkButton();
        });
        succeeded = RunBackups(folder);
    }
    if (!succeeded)
        return;
    AskShutdown();
    done(mrOk);
}

// Backs up the checked databases in list order, then delivers the files. A false from
// BackupDatabase ends the run at once, without delivery. Otherwise the run goes to its end, and a
// single error entry is enough to make the result false, so a skipped database also counts as not
// successful.
bool TIBBackupDlg::RunBackups(const QString &folder)
{
    // Counts what is checked, including entries that turn out to be unusable below. With 3 checked
    // and 1 unusable, at most 2 files are written, and Deliver reports 2 of 3.
    int checkedCount = 0;
    for (int i = 0; i < DBCheckBox->count(); ++i)
        checkedCount += DBCheckBox->item(i)->checkState() == Qt::Checked ? 1 : 0;
    CreateProgressBars(checkedCount);
    dxTaskbarProgress->SetState(TTaskbarProgress::tpsIndeterminate);
    FStatus->Show();
    // The remembered answers are valid for one run. mrNone means that the user is asked; starting
    // with mrYesToAll makes AskContinue go on without a question when the component does not want
    // to stop on that kind of error.
    FAnswerExisting = mrNone;
    FAnswerOpen = FComponent->BackupStopByDBError ? mrNone : mrYesToAll;
    FAnswerBackup = FComponent->BackupStopByBackupError ? mrNone : mrYesToAll;

    for (int i = 0; i < DBCheckBox->count(); ++i) {
        QListWidgetItem *entry = DBCheckBox->item(i);
        // The entry carries the index into the component's list; it is that number, not the row,
        // that finds the database.
        TqorIBBRDatabaseItem *item = FComponent->Databases().Item(entry->data(Qt::UserRole).toInt());
        // The check mark is written back before the test below, so that cleared marks reach the
        // component too.
        item->Checked = entry->checkState() == Qt::Checked;
        // A database freed while the dialog was open leaves its entry empty.
        if (!item->Checked || !item->IsUsable())
            continue;
        // Bar 0 counts the databases; the bars from 1 on show the steps of the current one.
        FStatus->StepIt(0);
        FStatus->SetText(0, item->DatabaseName());
        FStatus->ResetItems(1);
        DBCheckBox->setCurrentRow(i);
        // A successful backup may leave lines in the log; without this they would turn up in the
        // error entry of the next database.
        FRunLog.clear();
        // False means that the run must end, not merely that this backup failed: a failed database
        // the user chose to pass over returns true and leaves an error entry.
        if (!BackupDatabase(*item, folder)) {
            FStatus->Hide();
            dxTaskbarProgress->SetState(TTaskbarProgress::tpsError);
            ShowSelectedError();
            return false;
        }
    }

    // Leaves only the lines of the delivery in the log, so that an entry added for it does not
    // repeat messages of the last backup.
    FRunLog.clear();
    if (!Deliver(checkedCount))
        AddErrorEntry(BackupTarget() == btDisc ? QStringLiteral("Brennen") : QStringLiteral("Als E-Mail senden"));
    FStatus->Hide();
    // Entries from databases that were skipped or failed earlier count here as well, even if the
    // delivery went well.
    if (lbDBError->count() > 0) {
        dxTaskbarProgress->SetState(TTaskbarProgress::tpsError);
        ShowSelectedError();
        return false;
    }
    dxTaskbarProgress->SetState(TTaskbarProgress::tpsOff);
    // With the shutdown box checked the message is left out, as it would hold up the shutdown
    // until somebody confirms it.
    if (!cbxPCherunterfahren->isChecked())
        InfoDlg(SuccessText);
    // Reached only by a run without error entries, so a failed or cancelled run does not get here.
    SaveToComponent();
    return true;
}

// Bar 0 is for the databases, so there is one bar more than there are step texts: 4 texts give 5
// bars, with the texts on bars 1 to 4. LastBar relies on the delivery step being the last of them.
void TIBBackupDlg::CreateProgressBars(int checkedCount)
{
    const QStringList bars = BackupBarTexts(!chbxOhneTestRestore->isChecked(), BackupTarget());
    FStatus->SetCount(int(bars.size()) + 1);
    FStatus->SetMax(0, checkedCount);
    for (int i = 0; i < bars.size(); ++i)
        FStatus->SetDefaultText(i + 1, bars.at(i));
}

// The delivery of the written files to a disc or by mail; true when there
// is nothing to deliver or it went well.
bool TIBBackupDlg::Deliver(int checkedCount)
{
    const int target = BackupTarget();
    if (FWrittenFiles.isEmpty() || target == btFile)
        return true;
    // Some checked databases gave no file, for instance 2 files for 3 check marks, so the user
    // decides whether an incomplete set is worth delivering.
    if (FWrittenFiles.size() < checkedCount) {
        PrepareTaskDlg(TqorTaskDialog::mtConfirmation, TqorTaskDialog::mbCancel);
        AddTaskButton(QStringLiteral("Fortfahren"), mrYes);
        TaskDlg->Text() << QStringLiteral("Es wurde(n) nur %1 von %2 Datensicherungen angefertigt.")
                                   .arg(FWrittenFiles.size())
                                   .arg(checkedCount)
                               + QLatin1Char('\r')
                               + (target == btDisc ? QStringLiteral("Wollen Sie dennoch mit dem Brennen fortfahren?")
                                                   : QStringLiteral("Wollen Sie dennoch mit dem Versenden der E-Mail "
                                                                    "fortfahren?"));
        // Declining is the user's choice and not a delivery error, hence true and no log line. The
        // databases that are missing have their own effect on the result in RunBackups.
        if (ExecuteTaskDlg(*TaskDlg) != mrYes)
            return true;
    }
    return target == btDisc ? BurnBackups() : MailBackups();
}

// Compares addresses with the last item of the component's list, checked or not. BackupDatabase
// uses the answer to leave out offers to go on with a next database.
bool TIBBackupDlg::IsLastItem(const TqorIBBRDatabaseItem &item) const
{
    const TqorIBBRDatabases &databases = FComponent->Databases();
    return databases.Count() > 0 && databases.Item(databases.Count() - 1) == &item;
}

// Prefers the item's own connection and falls back to that of its archive. The archive is used
// without a null test, so the item must be usable; RunBackups checks that first.
TQORIbDb *TIBBackupDlg::ItemConnection(TqorIBBRDatabaseItem &item) const
{
    if (TQORIbDb *database = item.IbDatabase())
        return database;
    return item.BelegArchiv()->GetDatabase();
}

// Handles one database: existing file, connection, backup, and the question after an error.
// Returns true when the run may go on, whether the file was written or the database was passed
// over, and false when the run must end.
bool TIBBackupDlg::BackupDatabase(TqorIBBRDatabaseItem &item, const QString &folder)
{
    const bool last = IsLastItem(item);
    const QString name = item.DatabaseName();
    // The folder already ends in a slash. Folder "D:/Backup/", prefix "A_", name "Monday" and
    // postfix "_1" give "D:/Backup/A_Monday_1.bak".
    const QString file =
        folder + item.BackupPrefix + edtBackupName->text() + item.BackupPostfix + QStringLiteral(".bak");

    // Settled before the connection is opened, so that a skipped database is not opened at all.
    if (QFileInfo::exists(file)) {
        QString text = QStringLiteral("Die Datei \"%1\" existiert bereits.\rMöchten Sie die vorhandene Datei ersetzen")
                           .arg(file);
        text += last ? QStringLiteral("?")
                     : QStringLiteral(" oder die Datensicherung von \"%1\" überspringen?").arg(name);
        // Only the two answers for all files are kept. A plain mrYes or mrNo is valid for this
        // file and is asked again at the next one that exists.
        if (FAnswerExisting != mrYesToAll && FAnswerExisting != mrNoToAll)
            FAnswerExisting = AskExistingFile(text, last);
        if (FAnswerExisting == mrNo || FAnswerExisting == mrNoToAll) {
            // Skipping is recorded like an error: the entry keeps the dialog open at the end and
            // shows the user which database has no new backup.
            FRunLog << name << text << SkipText;
            AddErrorEntry(name);
            return true;
        }
        // Any other answer, such as cancel, ends the run and adds no entry.
        if (FAnswerExisting != mrYes && FAnswerExisting != mrYesToAll)
            return false;
    }

    TQORIbDb *database = ItemConnection(item);
    bool opened = false;
    // A connection that was already open belongs to somebody else and stays open; the flag marks
    // the one opened here, which the guard below closes again.
    if (!database->Connected()) {
        try {
            if (item.IbDatabase())
                database->Open();
            else
                item.BelegArchiv()->Connect();
            opened = database->Connected();
        } catch (const Exception &e) {
            FRunLog << name << database->DatabaseName() << e.Message();
            const QString text =
                QStringLiteral("Bei Öffnen der Datenbank %1 ist ein Fehler aufgetreten:\r%2").arg(name, e.Message())
                + (last ? QString() : NextDatabaseQuestion);
            // Must come before AddErrorEntry: AskContinue may still append the note about
            // skipping, and AddErrorEntry takes the log over and empties it.
            const bool goOn = AskContinue(text, FAnswerOpen, last);
            AddErrorEntry(name);
            return goOn;
        }
    }

    // The connection may be in use elsewhere with its own value, so the old one is kept and put
    // back on every way out, exceptions included. The guard closes first and resets afterwards.
    const int savedProgramm = database->Programm();
    const auto restore = qScopeGuard([&] {
        if (opened)
            database->Close();
        database->SetProgramm(savedProgramm);
    });
    database->SetProgramm(FComponent->Programm);
    bool written = false;
    {
        // The block ends the wait cursor before a question can appear.
        TWaitCursor wait;
        // The check box says "without test restore", hence the negation. The messages of the
        // backup are collected in FRunLog.
        written = FComponent->Operation().Backup(*database, file, TQORIbDb::bmAutomatic, 1, FStatus.get(),
                                                 !chbxOhneTestRestore->isChecked(), item.CompressionLevel, &FRunLog,
                                                 edtPasswort->text());
    }
    if (written) {
        FWrittenFiles << file;
        return true;
    }
    // Prepended in reverse order, so the entry reads name, database, then the messages of the
    // backup, the same layout as after a failed opening.
    FRunLog.prepend(database->DatabaseName());
    FRunLog.prepend(name);
    const QString text = QStringLiteral("Es ist ein Fehler bei der Datensicherung von \"%1\" aufgetreten.\rEs wurde "
                                        "keine Datensicherung angefertigt.")
                             .arg(name)
                         + (last ? QString() : NextDatabaseQuestion);
    const bool goOn = AskContinue(text, FAnswerBackup, last);
    AddErrorEntry(name);
    return goOn;
}

// All questions share one TaskDlg, so buttons and text of the previous one must go first. The
// common button also becomes the default button, so pass a single button and not a combination of
// flags.
void TIBBackupDlg::PrepareTaskDlg(int icon, int commonButtons)
{
    TaskDlg->Buttons().Clear();
    TaskDlg->Text().clear();
    TaskDlg->SetMainIcon(TqorTaskDialog::TMsgDlgType(icon));
    TaskDlg->SetCommonButtons(TqorTaskDialog::TMsgDlgButtons(commonButtons));
    TaskDlg->SetDefaultButton(TqorTaskDialog::TMsgDlgBtn(commonButtons));
}

// Call it after PrepareTaskDlg, which clears the buttons. The result is the value the callers
// compare with the answer of ExecuteTaskDlg.
void TIBBackupDlg::AddTaskButton(const QString &caption, int result)
{
    TqorTaskDialogButtonItem *button = TaskDlg->Buttons().Add();
    button->SetCaption(caption);
    button->SetModalResult(result);
}

// For the last database there is nothing to go on to, so only replacing and cancel are offered.
// Otherwise skipping and the two answers for all files are added.
int TIBBackupDlg::AskExistingFile(const QString &text, bool last)
{
    PrepareTaskDlg(TqorTaskDialog::mtConfirmation, TqorTaskDialog::mbCancel);
    TaskDlg->Text() << text;
    AddTaskButton(QStringLiteral("Ersetzen"), mrYes);
    if (!last) {
        AddTaskButton(QStringLiteral("Überspringen"), mrNo);
        AddTaskButton(QStringLiteral("Immer ersetzen"), mrYesToAll);
        AddTaskButton(QStringLiteral("Immer überspringen"), mrNoToAll);
    }
    return ExecuteTaskDlg(*TaskDlg);
}

// Reads and updates the remembered answer: mrYesToAll suppresses the question for the rest of the
// run, while mrYes holds for this error only. The last database gets just an OK button, which is
// not a yes, so the result is false and the run ends there.
bool TIBBackupDlg::AskContinue(const QString &text, int &remembered, bool last)
{
    if (remembered != mrYesToAll) {
        PrepareTaskDlg(TqorTaskDialog::mtError, last ? TqorTaskDialog::mbOK : TqorTaskDialog::mbCancel);
        TaskDlg->Text() << text;
        if (!last) {
            AddTaskButton(QStringLiteral("Fortsetzen"), mrYes);
            AddTaskButton(QStringLiteral("Immer fortsetzen"), mrYesToAll);
        }
        remembered = ExecuteTaskDlg(*TaskDlg);
    }
    const bool goOn = remembered == mrYes || remembered == mrYesToAll;
    if (goOn)
        FRunLog << SkipText;
    return goOn;
}

// Moves the collected log into a new list entry and empties it for the next one. An empty log adds
// nothing, so callers must write their lines beforehand.
void TIBBackupDlg::AddErrorEntry(const QString &title)
{
    if (FRunLog.isEmpty())
        return;
    auto *entry = new QListWidgetItem(title, lbDBError);
    entry->setData(Qt::UserRole, FRunLog);
    FRunLog.clear();
    // The list gets the height of its rows but at most a third of the splitter. With 20 pixel
    // rows, a frame of 1 and a height of 300, 3 entries need 62 and leave 238 for the text; 8
    // entries would need 162 and get 100. The lower pane gets at least 1.
    const int rows = lbDBError->count() * lbDBError->sizeHintForRow(0) + 2 * lbDBError->frameWidth();
    const int total = splFehler->height();
    const int list = std::min(rows, total / 3);
    splFehler->setSizes({list, std::max(total - list, 1)});
}

// Shows the log lines stored with the current entry, or with the first one if none is current. An
// entry already on show is left alone, so the page and the scroll position do not jump.
void TIBBackupDlg::ShowSelectedError()
{
    if (lbDBError->count() == 0)
        return;
    const int index = lbDBError->currentRow() >= 0 ? lbDBError->currentRow() : 0;
    if (index == FLastShownError)
        return;
    FLastShownError = index;
    MemoFehler->setPlainText(lbDBError->item(index)->data(Qt::UserRole).toStringList().join(QLatin1Char('\n')));
    PageControl->setCurrentWidget(tsFehlerprotokoll);
    // Scrolls to the end, where the latest messages are.
    MemoFehler->verticalScrollBar()->setValue(MemoFehler->verticalScrollBar()->maximum());
}

// Only a run that ended well may power the computer off: after a failure,
// a skipped database or a cancel the user must see what happened.
void TIBBackupDlg::AskShutdown()
{
    // A disabled box can still carry its check mark, so both states are tested.
    if (!cbxPCherunterfahren->isEnabled() || !cbxPCherunterfahren->isChecked())
        return;
    const int answer = ButtonDlg(QStringLiteral("Information"),
                                 QStringLiteral("Falls Sie diesen Vorgang abbrechen möchten, klicken Sie bitte auf "
                                                "\"Abbrechen\"."),
                                 15, true, QString(), QStringLiteral("Computer wird heruntergefahren"));
    // Declining only keeps the computer on; the caller closes the dialog with mrOk either way, as
    // the backups are done.
    if (answer != mrOk)
        return;
    QString error;
    if (!ShutdownComputer(&error))
        ErrorDlgDetails(QStringLiteral("Der Computer konnte nicht heruntergefahren werden."), error);
}

// ---- Delivery ----------------------------------------------------------

int TIBBackupDlg::LastBar() const
{
    // The last bar belongs to the delivery and the one before it to copying the files for the
    // disc. Without a progress window the result is -1, which SetBar ignores.
    return FStatus ? FStatus->GetCount() - 1 : -1;
}

void TIBBackupDlg::SetBar(int index, int position)
{
    if (FStatus && index >= 0)
        FStatus->SetPosition(index, position);
}

// Copies the written files into a folder below a temporary directory and burns that folder.
// Failures end in the log and a false result, from which RunBackups makes an error entry.
bool TIBBackupDlg::BurnBackups()
{
    try {
        const QString temp = CreateUniqueTempDir();
        // Removes the copies on every way out, also after a failed copy or an exception from the
        // burner.
        const auto removeTemp = qScopeGuard([&temp] { DeleteDirectoryTree(temp); });
        // The folder name comes from the user: it must stay below the
        // temporary folder that is removed afterwards.
        const QString burnDir = QDir::cleanPath(temp + edtBurnDir->text()) + QLatin1Char('/');
        // cleanPath resolves ".." before the comparison: with "/tmp/x/" as the temporary folder,
        // "../y" becomes "/tmp/y/" and is refused before anything is created.
        if (!PathStartsWith(burnDir, temp) || !QDir().mkpath(burnDir)) {
            FRunLog << QStringLiteral("Das Verzeichnis %1 konnte nicht angelegt werden.").arg(burnDir);
            return false;
        }
        for (int i = 0; i < FWrittenFiles.size(); ++i) {
            const QString source = FWrittenFiles.at(i);
            const QString target = burnDir + QFileInfo(source).fileName();
            // A cancel during the copy also ends here, with the same log line as a copy error.
            if (!CopyToBurnFolder(source, target, i, int(FWrittenFiles.size()))) {
                FRunLog << QStringLiteral("Die Datei \"%1\" konnte nicht nach \"%2\" kopiert werden.")
                               .arg(source, target);
                return false;
            }
        }
        // Fills the copy bar outright once all files are there, whatever position the last step
        // left it at.
        const int prepareBar = LastBar() - 1;
        if (FStatus && prepareBar >= 0)
            SetBar(prepareBar, FStatus->GetMax(prepareBar));
        qorBurnMaster1->PrepareDisc();
        qorBurnMaster1->AddFolder(burnDir, true);
        qorBurnMaster1->Burn(edtBackupName->text(), true, FComponent->BurnEjectAfterBurn, true);
        return true;
    } catch (const Exception &e) {
        FRunLog << e.Message();
        return false;
    }
}

// Copies in pieces rather than in one call, so that the bar moves and a cancel takes effect
// between two pieces. False stands for cancel as well as for any file error.
bool TIBBackupDlg::CopyToBurnFolder(const QString &source, const QString &target, int index, int count)
{
    QFile in(source);
    QFile out(target);
    // The order matters: OwnerOnly is applied to the target while it is still empty, before backup
    // data goes into it. If it fails, nothing is copied.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !BackupSteps::OwnerOnly(out))
        return false;
    const qint64 size = in.size();
    const int bar = LastBar() - 1;
    const int max = FStatus && bar >= 0 ? FStatus->GetMax(bar) : 0;
    qint64 copied = 0;
    // An empty file never enters the loop, so this is its only progress update.
    SetBar(bar, CopyProgress(max, count, index, copied, size));
    while (!in.atEnd()) {
        if (FStatus && FStatus->Cancelled())
            return false;
        // Reads up to 1 MiB at a time, so 2.5 MiB take three rounds. An empty piece before the end
        // means a read error, and a short write, for example on a full disk, fails too.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return false;
        copied += chunk.size();
        SetBar(bar, CopyProgress(max, count, index, copied, size));
    }
    // Buffered data may fail to reach the disk only now, so the flush decides together with the
    // read state of the source.
    return out.flush() && in.error() == QFileDevice::NoError;
}

void TIBBackupDlg::qorBurnMaster1Progress(qint64 position, qint64 total)
{
    // The bar takes int, and a total such as 4700000000 does not fit, so both values are scaled
    // before the casts below.
    ScaleBurnProgress(position, total);
    if (!FStatus)
        return;
    FStatus->SetMax(LastBar(), int(total));
    FStatus->SetPosition(LastBar(), int(position));
}

void TIBBackupDlg::qorBurnMaster1Status(const QString &status)
{
    if (FStatus)
        FStatus->SetText(LastBar(), status);
}

// Asks for a disc and reports back through abort: cancel sets it, retry clears it. With no drive
// selected the letter in the text stays empty.
void TIBBackupDlg::qorBurnMaster1WaitCD(int flag, bool &abort)
{
    const int drive = qorBurnMaster1->DriveIndex();
    const QString letter = drive >= 0 ? qorBurnMaster1->Drive(drive).DriveLetter : QString();
    std::unique_ptr<IQORMsgDlg> message = MsgDlgFactory();
    message->SetIcon(IQORMsgDlg::miInformation);
    const QString text = flag == rmfRW
                             ? QStringLiteral("Bitte legen Sie eine wiederbeschreibbare Disk in Laufwerk %1: ein")
                             : QStringLiteral("Bitte legen Sie eine beschreibbare Disk in Laufwerk %1: ein");
    message->SetText(text.arg(letter));
    message->SetCommonButtons(IQORMsgDlg::TCommonButtons(IQORMsgDlg::cbRetry) | IQORMsgDlg::cbCancel);
    abort = message->Execute() == mrCancel;
}

// Hands the files to the mail program. The progress window is hidden meanwhile and comes back
// afterwards with the result on its last bar; code 0 means success.
bool TIBBackupDlg::MailBackups()
{
    const int bar = LastBar();
    if (FStatus) {
        FStatus->SetText(bar, QStringLiteral("Sicherung als E-Mail versenden"));
        FStatus->SetStyle(bar, TQORProgressStatusItem::psMarquee);
        FStatus->Hide();
    }
    // The mail program's own window takes over meanwhile.
    const int code = SendMailWithAttachments(edtSubject->text(), memMailText->toPlainText(),
                                             SplitRecipients(edtSendTo->text()), FWrittenFiles);
    if (FStatus) {
        FStatus->Show();
        FStatus->SetStyle(bar, TQORProgressStatusItem::psNormal);
        // Success fills the bar; a failure stops it halfway, at 50 of 100, and colours it red.
        FStatus->SetPosition(bar, code == 0 ? FStatus->GetMax(bar) : FStatus->GetMax(bar) / 2);
        if (code != 0)
            FStatus->SetState(bar, TQORProgressStatusItem::psRed);
    }
    if (code == 0)
        return true;
    const QString text = MapiErrorText(code);
    // The text is shown at once and also logged, because RunBackups adds its error entry only when
    // the log has lines.
    FRunLog << text;
    ErrorDlg(text);
    return false;
}
