// TIBBackupDlg: the widgets, loading from and saving to the component, the
// target switch and the OK rule.

#include "framework/db/backupdialogs/tibbackupdlg.h"

#include "framework/buttons/tqorbitbtn.h"
#include "framework/db/archive/tburnmasterlist.h"
#include "framework/db/archive/tqorburnmaster.h"
#include "framework/db/backupdialogs/qoribbackupdlg.h"
#include "framework/db/backupdialogs/tqoribbackuprestore.h"
#include "framework/db/backupdialogs/ttaskbarprogress.h"
#include "framework/forms/qorfiledialogs.h"
#include "framework/forms/tqorlabel.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/messages/tqorprogressstatus.h"
#include "framework/messages/tqortaskdialog.h"
#include "platform/vcl/exception.h"
#include "platform/win/imailsender.h"
#include "platform/win/remotesession.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The type is local to this source, so SetAllChecks takes the mode as a plain int.
enum TCheckMode { cmAll, cmNone, cmInvert };

QLineEdit *NewEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// The button type of OK for each target.
TButtonType OkButtonType(int target)
{
    switch (target) {
    case btDisc:
        return btnBrennen;
    case btMail:
        return btnEMail;
    default:
        return btnSpeichern;
    }
}

} // namespace

const QString TIBBackupDlg::SaveDialogFilter = QStringLiteral("Datensicherungsdatei (*.bak);;Alle Dateien (*)");

// The order matters: the pages create the widgets that ConnectUpdates connects, and FormCreate
// comes last because it fills the target list and then switches the finished areas through
// cbBackupTypeSelect.
TIBBackupDlg::TIBBackupDlg(TqorIBBackupRestore *owner)
    : TIBBackupRestoreForm(owner, QStringLiteral("Datensicherung"), 509, 415)
{
    setObjectName(QStringLiteral("IBBackupDlg"));

    TaskDlg = new TqorTaskDialog(this);
    TaskDlg->setObjectName(QStringLiteral("TaskDlg"));
    qorBurnMaster1 = new TqorBurnMaster(this);
    qorBurnMaster1->setObjectName(QStringLiteral("qorBurnMaster1"));
    qorBurnMaster1->OnProgress = [this](QObject *, qint64 position, qint64 total) {
        qorBurnMaster1Progress(position, total);
    };
    qorBurnMaster1->OnStatus = [this](QObject *, const QString &status) { qorBurnMaster1Status(status); };
    qorBurnMaster1->OnWaitCD = [this](QObject *, TMediaFlag flag, bool &abort) { qorBurnMaster1WaitCD(flag, abort); };

    CreateAuswahlPage();
    CreateFehlerPage();
    CreateButtonPanelBox();

    ConnectUpdates();
    FormCreate();
}

// Defaulted here rather than in the header, where TQORProgressStatus is only declared and the
// unique_ptr holding it could not delete it.
TIBBackupDlg::~TIBBackupDlg() = default;

void TIBBackupDlg::CreateAuswahlPage()
{
    auto *layout = new QVBoxLayout(tsAuswahl);
    CreateDatabaseGroup(tsAuswahl);
    CreateSettingsGroup(tsAuswahl);
    // The group is a local variable of CreateDatabaseGroup and is found again by its object name,
    // so the name must be the same in both places. Its stretch of 1 gives the list all spare
    // height, on which AdjustHeight relies.
    layout->addWidget(tsAuswahl->findChild<QGroupBox *>(QStringLiteral("gbDatenbanken")), 1);
    layout->addWidget(gbEinstellungen);
}

void TIBBackupDlg::CreateDatabaseGroup(QWidget *page)
{
    auto *group = new QGroupBox(QStringLiteral("Datenbanken"), page);
    group->setObjectName(QStringLiteral("gbDatenbanken"));
    DBCheckBox = new QListWidget(group);
    DBCheckBox->setObjectName(QStringLiteral("DBCheckBox"));
    DBCheckBox->setFont(QFont(QStringLiteral("Arial"), 9));
    // With this policy Qt builds the context menu from the actions added to the list, so no menu
    // code is needed.
    DBCheckBox->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto selectionAction = [this](const char *name, const QString &caption, int mode) {
        auto *action = new QAction(caption, DBCheckBox);
        action->setObjectName(QLatin1String(name));
        DBCheckBox->addAction(action);
        connect(action, &QAction::triggered, this, [this, mode] { SetAllChecks(mode); });
        return action;
    };
    actAllesMarkieren = selectionAction("actAllesMarkieren", QStringLiteral("Alles markieren"), cmAll);
    actNichtsMarkieren = selectionAction("actNichtsMarkieren", QStringLiteral("Nichts markieren"), cmNone);
    actMarkierungUmkehren = selectionAction("actMarkierungUmkehren", QStringLiteral("Markierung umkehren"), cmInvert);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(DBCheckBox);
}

void TIBBackupDlg::CreateSettingsGroup(QWidget *page)
{
    gbEinstellungen = new QGroupBox(QStringLiteral("Einstellungen"), page);
    gbEinstellungen->setObjectName(QStringLiteral("gbEinstellungen"));
    auto *grid = new QGridLayout(gbEinstellungen);

    cbBackupType = new QComboBox(gbEinstellungen);
    cbBackupType->setObjectName(QStringLiteral("cbBackupType"));
    edtBackupDir = NewEdit("edtBackupDir", gbEinstellungen);
    edtBackupName = NewEdit("edtBackupName", gbEinstellungen);
    btnBackupFile = NewFileButton("btnBackupFile", gbEinstellungen);
    edtPasswort = NewEdit("edtPasswort", gbEinstellungen);
    edtPasswort->setEchoMode(QLineEdit::Password);
    cbxPCherunterfahren =
        new QCheckBox(QStringLiteral("Computer nach erfolgreicher Datensicherung herunterfahren"), gbEinstellungen);
    cbxPCherunterfahren->setObjectName(QStringLiteral("cbxPCherunterfahren"));

    auto *name = new QHBoxLayout();
    name->addWidget(edtBackupName, 1);
    name->addWidget(btnBackupFile);
    grid->addWidget(NewCaptionLabel(QStringLiteral(" Sicherung"), gbEinstellungen, cbBackupType), 0, 0);
    grid->addWidget(cbBackupType, 0, 1);
    grid->addWidget(NewCaptionLabel(QStringLiteral(" Ordnername"), gbEinstellungen, edtBackupDir), 1, 0);
    grid->addWidget(edtBackupDir, 1, 1);
    grid->addWidget(NewCaptionLabel(QStringLiteral(" Sicherungsname"), gbEinstellungen, edtBackupName), 2, 0);
    grid->addLayout(name, 2, 1);
    grid->addWidget(NewCaptionLabel(QStringLiteral(" Passwort"), gbEinstellungen, edtPasswort), 3, 0);
    grid->addWidget(edtPasswort, 3, 1);
    grid->addWidget(cbxPCherunterfahren, 4, 0, 1, 2);
    // The three areas have to exist before they are put into rows 5 to 7. cbBackupTypeSelect shows
    // one of them at a time, and the rows of the hidden ones take no space.
    CreateTargetAreas(gbEinstellungen);
    grid->addWidget(gbHinweis, 5, 0, 1, 2);
    grid->addWidget(pnlBurn, 6, 0, 1, 2);
    grid->addWidget(pnlEMail, 7, 0, 1, 2);
}

void TIBBackupDlg::CreateTargetAreas(QWidget *group)
{
    gbHinweis = new QGroupBox(QStringLiteral("Hinweis"), group);
    gbHinweis->setObjectName(QStringLiteral("gbHinweis"));
    auto *hint = new QLabel(QStringLiteral("Führen Sie die Datensicherung in regelmäßigen Abständen durch. Sie können "
                                           "die Datensicherung auch während des laufenden Betriebes (wenn noch andere "
                                           "Benutzer arbeiten) durchführen."),
                            gbHinweis);
    hint->setWordWrap(true);
    (new QVBoxLayout(gbHinweis))->addWidget(hint);

    pnlBurn = new QWidget(group);
    pnlBurn->setObjectName(QStringLiteral("pnlBurn"));
    edtBurnDir = NewEdit("edtBurnDir", pnlBurn);
    cbBrenner = new QComboBox(pnlBurn);
    cbBrenner->setObjectName(QStringLiteral("cbBrenner"));
    // Kept as a member, unlike the other captions, because cbBackupTypeSelect hides it together
    // with its combo box.
    lblBrenner = NewCaptionLabel(QStringLiteral(" Brenner"), pnlBurn, cbBrenner);
    auto *burn = new QGridLayout(pnlBurn);
    burn->setContentsMargins(0, 0, 0, 0);
    burn->addWidget(NewCaptionLabel(QStringLiteral(" Brennordnername"), pnlBurn, edtBurnDir), 0, 0);
    burn->addWidget(edtBurnDir, 0, 1);
    burn->addWidget(lblBrenner, 1, 0);
    burn->addWidget(cbBrenner, 1, 1);

    pnlEMail = new QWidget(group);
    pnlEMail->setObjectName(QStringLiteral("pnlEMail"));
    edtSendTo = NewEdit("edtSendTo", pnlEMail);
    edtSubject = NewEdit("edtSubject", pnlEMail);
    memMailText = new QPlainTextEdit(pnlEMail);
    memMailText->setObjectName(QStringLiteral("memMailText"));
    auto *mail = new QGridLayout(pnlEMail);
    mail->setContentsMargins(0, 0, 0, 0);
    mail->addWidget(NewCaptionLabel(QStringLiteral(" Empfänger"), pnlEMail, edtSendTo), 0, 0);
    mail->addWidget(edtSendTo, 0, 1);
    mail->addWidget(NewCaptionLabel(QStringLiteral(" Betreff"), pnlEMail, edtSubject), 1, 0);
    mail->addWidget(edtSubject, 1, 1);
    mail->addWidget(NewCaptionLabel(QStringLiteral(" Inhalt"), pnlEMail, memMailText), 2, 0);
    mail->addWidget(memMailText, 2, 1);
}

void TIBBackupDlg::CreateFehlerPage()
{
    // A splitter takes widgets created with it as parent as its panes, in the order of creation:
    // the list of entries above, the log memo below.
    splFehler = new QSplitter(Qt::Vertical, tsFehlerprotokoll);
    splFehler->setObjectName(QStringLiteral("splFehler"));
    lbDBError = new QListWidget(splFehler);
    lbDBError->setObjectName(QStringLiteral("lbDBError"));
    MemoFehler = NewErrorMemo(splFehler);
    (new QVBoxLayout(tsFehlerprotokoll))->addWidget(splFehler);
    connect(lbDBError, &QListWidget::itemClicked, this, [this] { ShowSelectedError(); });
}

void TIBBackupDlg::CreateButtonPanelBox()
{
    chbxOhneTestRestore = new QCheckBox(QStringLiteral("Sicherungsprüfungen nicht durchführen"), pnlDialogButtons);
    chbxOhneTestRestore->setObjectName(QStringLiteral("chbxOhneTestRestore"));
    // The cast holds only as long as the base form gives this panel a QHBoxLayout. Index 0 puts
    // the box ahead of everything the base form placed there.
    static_cast<QHBoxLayout *>(pnlDialogButtons->layout())->insertWidget(0, chbxOhneTestRestore);
}

void TIBBackupDlg::ConnectUpdates()
{
    // textChanged also comes from setText, so values loaded by code are checked against the OK
    // rule just like typed ones.
    for (QLineEdit *edit : {edtBackupDir, edtBurnDir, edtBackupName, edtPasswort, edtSendTo, edtSubject})
        connect(edit, &QLineEdit::textChanged, this, &TIBBackupDlg::UpdateOkButton);
    // textEdited comes from the user's typing alone, so the setText calls in LoadFromComponent and
    // btnBackupFileClick leave the flag as it is.
    for (QLineEdit *edit : {edtBackupName, edtPasswort})
        connect(edit, &QLineEdit::textEdited, this, [this] { FNameEdited = true; });
    connect(DBCheckBox, &QListWidget::itemChanged, this, &TIBBackupDlg::UpdateOkButton);
    // activated reports only a choice by the user; code that sets the index must call
    // cbBackupTypeSelect itself, as FormCreate does.
    connect(cbBackupType, &QComboBox::activated, this, &TIBBackupDlg::cbBackupTypeSelect);
    connect(cbBrenner, &QComboBox::activated, this, [this](int index) {
        qorBurnMaster1->SetDriveIndex(index);
        UpdateOkButton();
    });
    connect(btnBackupFile, &QToolButton::clicked, this, &TIBBackupDlg::btnBackupFileClick);
}

void TIBBackupDlg::FormCreate()
{
    // The handler runs before the targets are offered, so a change it makes to BurnEnabled or
    // MailEnabled still counts below. The widgets exist by then, but the component's values are
    // not loaded yet.
    if (FComponent->OnFormCreate)
        FComponent->OnFormCreate(this);
    // The target number travels as item data because positions shift: without the disc entry, mail
    // stands at index 1 but still carries btMail, 2.
    cbBackupType->addItem(QStringLiteral("als Datei erstellen (Standard)"), int(btFile));
    if (FComponent->BurnEnabled && !BurnMasterList().IsEmpty())
        cbBackupType->addItem(QStringLiteral("auf CD/DVD brennen"), int(btDisc));
    if (FComponent->MailEnabled && RegisteredMailSender())
        cbBackupType->addItem(QStringLiteral("als E-Mail versenden"), int(btMail));
    cbBackupType->setCurrentIndex(0);
    PageControl->setCurrentWidget(tsAuswahl);
    // Has to be known before cbBackupTypeSelect runs, since UpdateShutdownBox decides by it.
    FRemoteSession = IsRemoteSession();
    if (!FRemoteSession)
        cbxPCherunterfahren->setChecked(FComponent->ComputerShutDown);
    cbBackupTypeSelect();
}

void TIBBackupDlg::FormShow()
{
    LoadFromComponent();
    // Called explicitly because loading a text equal to the one already there emits no
    // textChanged.
    UpdateOkButton();
    ClearErrors();
}

void TIBBackupDlg::AfterFirstPaint()
{
    TIBBackupRestoreForm::AfterFirstPaint();
    // The calculation reads the real heights of dialog and list, which are settled only once the
    // layout has been applied.
    AdjustHeight();
}

void TIBBackupDlg::AdjustHeight()
{
    const int itemHeight = DBCheckBox->count() > 0 ? DBCheckBox->sizeHintForRow(0) : 15;
    // Everything around the list keeps its height and the list gets room for all rows, taking row
    // 0 as the measure. A dialog of 415 with a viewport of 100 and 10 rows of 18 becomes 415 - 100
    // + 180 + 2 = 497.
    int newHeight = height() - DBCheckBox->viewport()->height() + DBCheckBox->count() * itemHeight + 2;
    // At most 80 percent of the usable screen height is taken, so 600 pixels limit the 497 to 480;
    // the list then scrolls. The minimum size of the layout still wins over this limit below.
    if (const QScreen *screen = this->screen())
        newHeight = std::min(newHeight, int(0.8 * screen->availableGeometry().height()));
    resize(width(), std::max(newHeight, minimumSizeHint().height()));
}

void TIBBackupDlg::LoadFromComponent()
{
    edtBackupDir->setText(FComponent->EffectiveLastDir());
    // Emptied first, because FormShow would otherwise append the databases again on a repeated
    // show.
    DBCheckBox->clear();
    const TqorIBBRDatabases &databases = FComponent->Databases();
    for (int i = 0; i < databases.Count(); ++i) {
        TqorIBBRDatabaseItem *item = databases.Item(i);
        if (!item->IsUsable())
            continue;
        auto *entry = new QListWidgetItem(item->DatabaseName(), DBCheckBox);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(item->Checked ? Qt::Checked : Qt::Unchecked);
        // Unusable databases are left out, so a row number is not an index into the component: if
        // item 1 of three is skipped, row 1 carries index 2. The way from a row to its database is
        // this stored index.
        entry->setData(Qt::UserRole, i);
    }
    // The name does not come from the component; what the field already holds is reduced to the
    // base name, since each database's prefix and postfix are added again for its file.
    edtBackupName->setText(NormalizeBackupName(edtBackupName->text()));
    FNameEdited = false;
    edtSendTo->setText(FComponent->MailRecipient);
    // A blank subject falls back to the backup name, which therefore must be normalised before
    // this line.
    edtSubject->setText(FComponent->MailSubject.trimmed().isEmpty() ? edtBackupName->text() : FComponent->MailSubject);
    if (!BurnMasterList().IsEmpty()) {
        // A failure here is shown and loading goes on, so the dialog still opens with the
        // remaining settings filled in.
        try {
            qorBurnMaster1->SetBurnMaster(BurnMasterList().FindBurnMaster(FComponent->BurnMaster).Name);
        } catch (const Exception &e) {
            ErrorDlg(e.Message());
        }
        qorBurnMaster1->SetDriveName(FComponent->BurnDrive);
    }
    // The box is worded as a negative, hence the inversion. When hidden it still carries the
    // component's setting.
    chbxOhneTestRestore->setChecked(!FComponent->ValidateAfterBackup);
    chbxOhneTestRestore->setVisible(FComponent->Support);
}

// Writes back the folder, the shutdown wish, the mail fields and the drive. The checked databases,
// the backup name, the password and the validation box are not stored here.
void TIBBackupDlg::SaveToComponent()
{
    FComponent->SetLastDir(edtBackupDir->text());
    FComponent->ComputerShutDown = cbxPCherunterfahren->isChecked();
    FComponent->MailRecipient = edtSendTo->text();
    FComponent->MailSubject = edtSubject->text();
    // Asked of the burn master and not of cbBrenner, which stays empty until the disc target is
    // chosen for the first time.
    FComponent->BurnDrive = qorBurnMaster1->DriveName();
}

QString TIBBackupDlg::NormalizeBackupName(const QString &name) const
{
    // The leading :: is required: inside the class the member of the same name hides the free
    // function.
    return ::NormalizeBackupName(name, FComponent->Databases());
}

int TIBBackupDlg::BackupTarget() const
{
    // With no entry selected the data is invalid and converts to 0, which is btFile.
    return cbBackupType->currentData().toInt();
}

void TIBBackupDlg::cbBackupTypeSelect()
{
    const int target = BackupTarget();
    pnlBurn->setVisible(target == btDisc);
    pnlEMail->setVisible(target == btMail);
    gbHinweis->setVisible(target == btFile);
    UpdateShutdownBox();
    if (target == btDisc) {
        lblBrenner->setVisible(FComponent->BurnDriveSelectEnabled);
        cbBrenner->setVisible(FComponent->BurnDriveSelectEnabled);
        // Drives are listed only when the disc target is chosen, so other runs do not wait for
        // them. A list that stayed empty is tried again at the next choice.
        if (cbBrenner->count() == 0)
            FillDrives();
    }
    btnUebernehmen->SetButtonType(OkButtonType(target));
    // Must follow FillDrives, because for a disc the selected drive decides about OK.
    UpdateOkButton();
}

void TIBBackupDlg::FillDrives()
{
    QStringList drives;
    qorBurnMaster1->ListDrives(drives);
    cbBrenner->addItems(drives);
    // A negative index selects nothing, which keeps OK disabled for the disc target.
    cbBrenner->setCurrentIndex(qorBurnMaster1->DriveIndex());
}

// Powering off after a run is offered only for a file target and never in
// a remote session, whose user is not the one at the computer.
void TIBBackupDlg::UpdateShutdownBox()
{
    // Switching to another target disables the box but does not uncheck it, so the user's choice
    // is back when the file target returns. Only a remote session clears it.
    cbxPCherunterfahren->setEnabled(BackupTarget() == btFile && !FRemoteSession);
    if (FRemoteSession)
        cbxPCherunterfahren->setChecked(false);
}

// Each target has its own condition; a checked database and a non-blank backup name are needed for
// all of them. It runs on every keystroke in the connected fields, so it has to stay cheap.
void TIBBackupDlg::UpdateOkButton()
{
    bool ok = false;
    switch (BackupTarget()) {
    case btDisc:
        ok = cbBrenner->currentIndex() >= 0;
        break;
    case btMail: {
        const QStringList recipients = SplitRecipients(edtSendTo->text());
        // The test for a blank text is needed because all_of is true for an empty list. A trailing
        // ";" yields an empty recipient, which is no valid address, so "a@b;" disables OK.
        ok = !edtSendTo->text().trimmed().isEmpty() && !edtSubject->text().trimmed().isEmpty()
             && std::all_of(recipients.begin(), recipients.end(), IsValidEmailAddress);
        break;
    }
    default:
        // The folder must already exist; it is tested for the file target only.
        ok = !edtBackupDir->text().trimmed().isEmpty() && QFileInfo(edtBackupDir->text()).isDir();
        break;
    }
    bool anyChecked = false;
    for (int i = 0; i < DBCheckBox->count(); ++i)
        anyChecked = anyChecked || DBCheckBox->item(i)->checkState() == Qt::Checked;
    btnUebernehmen->setEnabled(ok && anyChecked && !edtBackupName->text().trimmed().isEmpty());
}

void TIBBackupDlg::SetAllChecks(int mode)
{
    for (int i = 0; i < DBCheckBox->count(); ++i) {
        QListWidgetItem *entry = DBCheckBox->item(i);
        // cmNone needs no term of its own: neither part is true for it, so every entry is
        // unchecked. cmInvert checks exactly the entries that are not checked now.
        const bool checked = mode == cmAll || (mode == cmInvert && entry->checkState() != Qt::Checked);
        entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    // Entries that change already trigger the rule through itemChanged; this call covers the case
    // that none did.
    UpdateOkButton();
}

void TIBBackupDlg::btnBackupFileClick()
{
    TFileDialogRequest request;
    request.Parent = this;
    request.Title = QStringLiteral("Datensicherung speichern unter ...");
    request.Dir = edtBackupDir->text();
    request.FileName = edtBackupName->text();
    request.Filter = SaveDialogFilter;
    request.DefaultSuffix = QStringLiteral("bak");
    const QString chosen = SaveFileDialog(request);
    // An empty name means no file was chosen, and folder and name stay as they were.
    if (chosen.isEmpty())
        return;
    const QFileInfo file(chosen);
    edtBackupDir->setText(file.absolutePath() + QLatin1Char('/'));
    // With the prefix "A_" the choice "/data/A_Daten.bak" fills in the folder "/data/" and the
    // name "Daten".
    edtBackupName->setText(NormalizeBackupName(file.fileName()));
    // Also drops the mark left by earlier typing: a name taken from the file dialog does not count
    // as edited.
    FNameEdited = false;
}

void TIBBackupDlg::ClearErrors()
{
    lbDBError->clear();
    MemoFehler->clear();
    // Rows count from 0, so -1 stands for no entry. It is reset along with the list, as an old row
    // number would point to an entry that is gone.
    FLastShownError = -1;
}
