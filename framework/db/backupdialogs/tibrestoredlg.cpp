/*
 * Lets the user pick a database and a backup file and restores the one from the other. The list is
 * filled on the first show, and every change of file name or selection decides anew whether the
 * buttons are usable. Both the file information and the restore first obtain an open connection;
 * the restore then makes sure that nobody else is attached, closes the connection and hands over
 * to the backup component. The messages of the restore land on the error page, which is brought to
 * the front when it fails.
 */
#include "framework/db/backupdialogs/tibrestoredlg.h"

#include "framework/buttons/tqorbitbtn.h"
#include "framework/core/qormodalresult.h"
#include "framework/core/twaitcursor.h"
#include "framework/db/archive/tqordba.h"
#include "framework/db/backupdialogs/otherattachments.h"
#include "framework/db/backupdialogs/qoribbackupdlg.h"
#include "framework/db/backupdialogs/tibbackupdlg.h"
#include "framework/db/backupdialogs/tqoribbackuprestore.h"
#include "framework/db/backupdialogs/ttaskbarprogress.h"
#include "framework/db/database/tqoribdatabaseinfo.h"
#include "framework/forms/qorfiledialogs.h"
#include "framework/forms/tqorlabel.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/messages/tqorprogressstatus.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TIBRestoreDlg::TIBRestoreDlg(TqorIBBackupRestore *owner, TIBDatabase *database)
    : TIBBackupRestoreForm(owner, QStringLiteral("Datenrücksicherung"), 580, 242), FPreselect(database)
{
    setObjectName(QStringLiteral("IBRestoreDlg"));
    CreateAuswahlPage();
    CreateFehlerPage();
    CreateButtonPanelItems();
    // Also fires when the file dialog sets the name, so the tool tip and the buttons follow typed
    // and chosen names alike.
    connect(EditName, &QLineEdit::textChanged, this, [this] {
        UpdateFileHint();
        UpdateButtons();
    });
    connect(cmbxDatenbank, &QComboBox::currentIndexChanged, this, &TIBRestoreDlg::UpdateButtons);
    connect(BtnName, &QToolButton::clicked, this, &TIBRestoreDlg::BtnNameClick);
    connect(btnInfo, &QPushButton::clicked, this, &TIBRestoreDlg::btnInfoClick);
}

void TIBRestoreDlg::CreateAuswahlPage()
{
    auto *page = new QVBoxLayout(tsAuswahl);

    auto *databases = new QGroupBox(QStringLiteral("Datenbanken"), tsAuswahl);
    cmbxDatenbank = new QComboBox(databases);
    cmbxDatenbank->setObjectName(QStringLiteral("cmbxDatenbank"));
    auto *databasesLayout = new QHBoxLayout(databases);
    databasesLayout->addWidget(NewCaptionLabel(QStringLiteral(" Datenbank"), databases, cmbxDatenbank));
    databasesLayout->addWidget(cmbxDatenbank, 1);

    auto *file = new QGroupBox(QStringLiteral("Sicherungsdatei"), tsAuswahl);
    EditName = new QLineEdit(file);
    EditName->setObjectName(QStringLiteral("EditName"));
    BtnName = NewFileButton("BtnName", file);
    auto *fileLayout = new QHBoxLayout(file);
    fileLayout->addWidget(NewCaptionLabel(QStringLiteral(" Dateiname"), file, EditName));
    fileLayout->addWidget(EditName, 1);
    fileLayout->addWidget(BtnName);

    auto *hint = new QGroupBox(QStringLiteral("Hinweis"), tsAuswahl);
    auto *hintText = new QLabel(QStringLiteral("Hiermit wird der aktuelle Datenbestand durch einen älteren "
                                               "Datenbestand komplett überschrieben. Dies gilt auch für angeschlossene "
                                               "Programme wie zum Beispiel Velmora, Castrelo u.s.w., welche die selbe "
                                               "Datenbank benutzen."),
                                hint);
    hintText->setWordWrap(true);
    (new QVBoxLayout(hint))->addWidget(hintText);

    page->addWidget(databases);
    page->addWidget(file);
    page->addWidget(hint, 1);
}

void TIBRestoreDlg::CreateFehlerPage()
{
    MemoFehler = NewErrorMemo(tsFehlerprotokoll);
    (new QVBoxLayout(tsFehlerprotokoll))->addWidget(MemoFehler);
}

void TIBRestoreDlg::CreateButtonPanelItems()
{
    btnInfo = new TQORBitBtn(pnlDialogButtons);
    btnInfo->setObjectName(QStringLiteral("btnInfo"));
    btnInfo->SetButtonType(btnInformation);
    btnInfo->SetDefaultCaption(true);
    btnInfo->setAutoDefault(false);
    btnInfo->setEnabled(false);
    chbxOhneGueltigkeitspruefung =
        new QCheckBox(QStringLiteral("Gültigkeitsprüfungen nicht durchführen"), pnlDialogButtons);
    chbxOhneGueltigkeitspruefung->setObjectName(QStringLiteral("chbxOhneGueltigkeitspruefung"));
    // The cast is unchecked and relies on the button panel having a QHBoxLayout. Positions 0 and 1
    // put the new controls in front of the existing buttons.
    auto *layout = static_cast<QHBoxLayout *>(pnlDialogButtons->layout());
    layout->insertWidget(0, btnInfo);
    layout->insertWidget(1, chbxOhneGueltigkeitspruefung);
    btnUebernehmen->setEnabled(false);
}

// The databases come first, because the button state depends on the selection that LoadDatabases
// makes.
void TIBRestoreDlg::FormShow()
{
    LoadDatabases();
    UpdateFileHint();
    UpdateButtons();
}

// F3 opens the file dialog while the name field has the focus; every other key goes to the base
// class.
bool TIBRestoreDlg::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier && focusWidget() == EditName) {
        BtnName->click();
        return true;
    }
    return TBasisDialogPnl::FormKeyDown(event);
}

// Offers the usable databases, leaving out those reserved for support unless the component is in
// support mode, and selects the one the dialog was opened for.
void TIBRestoreDlg::LoadDatabases()
{
    cmbxDatenbank->clear();
    const TqorIBBRDatabases &databases = FComponent->Databases();
    int selected = -1;
    for (int i = 0; i < databases.Count(); ++i) {
        TqorIBBRDatabaseItem *item = databases.Item(i);
        if (!item->IsUsable() || (item->RestoreOnlyBySupport && !FComponent->Support))
            continue;
        // The index in the component's list is stored with the entry, because left-out items shift
        // the rows: if item 1 of 0 to 2 is missing, rows 0 and 1 carry 0 and 2.
        cmbxDatenbank->addItem(item->DatabaseName(), i);
        // The wanted database may belong to the item itself or to its archive. The archive's data
        // module is tested before GetDatabase is called on it.
        const bool preselected =
            FPreselect && (item->Database() == FPreselect
                           || (item->BelegArchiv() && item->BelegArchiv()->DataModule()
                               && item->BelegArchiv()->GetDatabase() == FPreselect));
        if (preselected)
            selected = cmbxDatenbank->count() - 1;
    }
    // Without a match the first entry is selected; an empty list keeps -1, which leaves the
    // buttons disabled.
    if (selected < 0 && cmbxDatenbank->count() > 0)
        selected = 0;
    cmbxDatenbank->setCurrentIndex(selected);
    chbxOhneGueltigkeitspruefung->setVisible(FComponent->Support);
}

// A relative name is resolved by the component, so the tool tip shows the folder that will really
// be used; an absolute name already says it.
void TIBRestoreDlg::UpdateFileHint()
{
    const QString name = EditName->text();
    if (QDir::isAbsolutePath(name))
        EditName->setToolTip(QString());
    else
        EditName->setToolTip(QStringLiteral("Pfad: ") + QFileInfo(FComponent->ExpandBackupFileName(name)).absolutePath()
                             + QLatin1Char('/'));
}

void TIBRestoreDlg::UpdateButtons()
{
    const bool ready = !EditName->text().trimmed().isEmpty() && cmbxDatenbank->currentIndex() >= 0;
    btnUebernehmen->setEnabled(ready);
    btnInfo->setEnabled(ready);
}

void TIBRestoreDlg::BtnNameClick()
{
    TFileDialogRequest request;
    request.Parent = this;
    request.Title = QStringLiteral("Datensicherung öffnen ...");
    // Starts in the folder of the name already entered, or in the component's last folder if the
    // field is blank.
    request.Dir = EditName->text().trimmed().isEmpty()
                      ? FComponent->EffectiveLastDir()
                      : QFileInfo(FComponent->ExpandBackupFileName(EditName->text())).absolutePath();
    request.Filter = TIBBackupDlg::SaveDialogFilter;
    request.DefaultSuffix = QStringLiteral("bak");
    const QString chosen = OpenFileDialog(request);
    // An empty result means that the file dialog was cancelled; the name entered before then
    // stays.
    if (!chosen.isEmpty())
        EditName->setText(FComponent->RelativeBackupFileName(chosen));
    UpdateFileHint();
    UpdateButtons();
}

TqorIBBRDatabaseItem *TIBRestoreDlg::SelectedItem() const
{
    const int index = cmbxDatenbank->currentIndex();
    return index < 0 ? nullptr : FComponent->Databases().Item(cmbxDatenbank->itemData(index).toInt());
}

// Returns an open connection for the selected database, or null when nothing usable is selected or
// the archive stays unconnected. An existing connection is reused as it is. Errors from opening
// are not caught here.
TQORIbDb *TIBRestoreDlg::OpenSelectedConnection()
{
    TqorIBBRDatabaseItem *item = SelectedItem();
    if (!item || !item->IsUsable())
        return nullptr;
    if (TQORIbDb *database = item->IbDatabase()) {
        if (!database->Connected())
            database->Open();
        return database;
    }
    TQORIbDb *archive = item->BelegArchiv()->GetDatabase();
    if (!archive->Connected())
        item->BelegArchiv()->Connect();
    return archive->Connected() ? archive : nullptr;
}

// Needs a connection because the file is read through the database object. The guard enables the
// controls again on every way out and then lets UpdateButtons correct the two buttons.
void TIBRestoreDlg::btnInfoClick()
{
    EnableControls(this, false);
    const auto enable = qScopeGuard([this] {
        EnableControls(this, true);
        UpdateButtons();
    });
    TQORIbDb *database = OpenSelectedConnection();
    if (!database)
        return;
    QStringList lines;
    database->GetBackupFileInfo(FComponent->ExpandBackupFileName(EditName->text()), lines, 0, nullptr);
    InfoDlgCaption(QStringLiteral("Sicherungsdatei-Informationen"), lines.join(QStringLiteral("\r\n")));
}

// Checks everything that can stop a restore before RunRestore starts changing anything: a
// selection, a connection, and no other users.
void TIBRestoreDlg::btnUebernehmenClick()
{
    MemoFehler->clear();
    EnableControls(this, false);
    // Every way out, also the early ones, leaves the controls usable again.
    const auto enable = qScopeGuard([this] {
        EnableControls(this, true);
        UpdateButtons();
    });
    TqorIBBRDatabaseItem *item = SelectedItem();
    TQORIbDb *database = OpenSelectedConnection();
    if (!item || !database)
        return;
    // Before anything is asked: a restore that cannot drop the database
    // fails only after the password and every question.
    const QStringList others = OtherAttachments(*database);
    // The connection opened above counts as one user, so 1 is the expected number. The separate
    // list of attachments can refuse the restore even when the count is 1, and names them in the
    // message.
    if (database->GetUserCount() != 1 || !others.isEmpty()) {
        QString text = QStringLiteral("Es sind mehrere Benutzer in dieser Datenbank angemeldet.\r\rDie "
                                      "Datenrücksicherung kann nur erfolgen, wenn keine \rweiteren Benutzer in dieser "
                                      "Datenbank angemeldet sind.");
        if (!others.isEmpty())
            text += QStringLiteral("\r\rAngemeldet sind:\r") + others.join(QLatin1Char('\r'));
        ErrorDlg(text);
        return;
    }
    RunRestore(*item, *database);
}

// Prepares the progress bars and the restore type while the database is still open, closes it,
// restores, and shows the result. Success closes the dialog; failure leaves it open on the error
// page with the database opened again.
void TIBRestoreDlg::RunRestore(TqorIBBRDatabaseItem &item, TQORIbDb &database)
{
    const int savedProgramm = database.Programm();
    TQORProgressStatus status(this);
    status.SetCaption(windowTitle());
    TWaitCursor wait;
    // Declared after the progress window and therefore run before that is destroyed, which it
    // still needs to hide. It also puts the program value back after an exception.
    const auto restore = qScopeGuard([&] {
        database.SetProgramm(savedProgramm);
        status.Hide();
        dxTaskbarProgress->SetState(TTaskbarProgress::tpsOff);
    });
    database.SetProgramm(FComponent->Programm);
    dxTaskbarProgress->SetState(TTaskbarProgress::tpsIndeterminate);

    // The number of bars must match the steps: 3 without the check, 4 with it. The extra bar and
    // validateMode are therefore set together.
    QStringList bars{QStringLiteral("Sicherung laden"), QStringLiteral("Sicherung entpacken")};
    int validateMode = 0;
    if (FComponent->ValidateBeforeRestore) {
        bars << QStringLiteral("Sicherung überprüfen");
        validateMode = 2;
    }
    bars << QStringLiteral("Datenbank rücksichern");
    status.SetCount(int(bars.size()));
    for (int i = 0; i < bars.size(); ++i)
        status.SetDefaultText(i, bars.at(i));

    TRestoreType restoreType = item.RestoreType;
    // Keeps a page size of 8192 when the item asks for no particular type. The size is read from
    // the open database, so this must stay before Close.
    if (restoreType == rt_Default && database.GetDatabaseInfo()->PageSize() == 8192)
        restoreType = rt_8k;
    // Our own connection would otherwise be in the way when the restore replaces the database.
    database.Close();
    const QString file = FComponent->ExpandBackupFileName(EditName->text());
    const QString extraOptions =
        chbxOhneGueltigkeitspruefung->isChecked() ? QStringLiteral("-NO_VALIDITY") : QString();
    status.Show();

    QStringList log;
    const bool restored = FComponent->Operation().Restore(database, file, restoreType, 0, &status, extraOptions, false,
                                                          validateMode, &log, QString());
    // Filled in for both outcomes, before any message, so the log is there when the user turns to
    // the error page.
    MemoFehler->setPlainText(log.join(QLatin1Char('\n')));
    status.Hide();
    if (restored) {
        dxTaskbarProgress->SetState(TTaskbarProgress::tpsOff);
        InfoDlg(QStringLiteral("Die Datenrücksicherung wurde ordnungsgemäß beendet."));
        done(mrOk);
        return;
    }
    dxTaskbarProgress->SetState(TTaskbarProgress::tpsError);
    ErrorDlg(QStringLiteral("Es sind Fehler aufgetreten (siehe Fehlerprotokoll)."));
    dxTaskbarProgress->SetState(TTaskbarProgress::tpsOff);
    PageControl->setCurrentWidget(tsFehlerprotokoll);
    MemoFehler->verticalScrollBar()->setValue(MemoFehler->verticalScrollBar()->maximum());
    // Only the failed restore gets here. Opening comes last, so that the message and the log are
    // already shown should it fail as well.
    database.Open();
}
