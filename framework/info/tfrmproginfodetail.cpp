/*
 * Builds and fills a modal dialog that shows the program version, its folders, its databases and
 * facts about the running system. The constructor creates the empty widgets and actions, and
 * ShowDetails then runs the Fill methods and opens the dialog. The database pointers, the support
 * flag and the extra rows are read at fill time or on a click, so they have to be set before
 * ShowDetails. The number called kind links a combo box entry to its database, its display name
 * and its copy action. Refreshing and the database tools all go back through FillDatabases.
 */
#include "framework/info/tfrmproginfodetail.h"

#include "framework/buttons/tqorbitbtn.h"
#include "framework/core/qorfolders.h"
#include "framework/core/qorsysutils.h"
#include "framework/core/qormodalresult.h"
#include "framework/core/twaitcursor.h"
#include "framework/edits/teditbutton.h"
#include "framework/edits/teditex.h"
#include "framework/forms/tqorlabel.h"
#include "framework/info/iqorinfodatabase.h"
#include "framework/info/qorprogramfile.h"
#include "framework/info/qorwindowsversion.h"
#include "framework/info/tinfotree.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/ibclientversion.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/win/desktopentry.h"
#include "platform/win/shellopen.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkInterface>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

#include <pwd.h>
#include <unistd.h>

namespace {

// Shared by the Firebird client row and PdfReaderValue, so both report a missing component with
// the same words.
const QString NotAvailable = QStringLiteral("nicht verfügbar");
const QString FolderHint = QStringLiteral("Ordner im Explorer öffnen");

// Indexed by kind: 0, 1 and 2. The arrays in FillDatabase and ChosenDatabase use the same order,
// so a change here has to be made in all three places.
const char *const DatabaseKindNames[] = {"Mandantendatenbank", "Globaldatenbank", "Programmdatenbank"};

// Registry keys have no counterpart here: such a row shows its text only.
bool IsRegistryKey(const QString &value)
{
    // Each root ends with a backslash, so a folder whose name merely begins like a root, such as
    // "HKLMdata", does not count as a key. The comparison is case-sensitive.
    static const char *const roots[] = {"HKEY_LOCAL_MACHINE\\", "HKEY_CURRENT_USER\\", "HKEY_CLASSES_ROOT\\",
                                        "HKEY_USERS\\", "HKEY_CURRENT_CONFIG\\", "HKLM\\", "HKCU\\", "HKCR\\",
                                        "HKU\\", "HKCC\\"};
    for (const char *root : roots) {
        if (value.startsWith(QLatin1String(root)))
            return true;
    }
    return false;
}

// Takes the name from the password database for the effective user id. Only when there is no entry
// does the USER environment variable serve, and that may be empty.
QString LoginName()
{
    if (const passwd *entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// A styled caption as tall as its text and insets need.
TQORLabel *NewCaption(QWidget *parent, const QString &text, bool fitWidth)
{
    auto *label = new TQORLabel(parent);
    label->SetAutosize(fitWidth);
    label->setText(text);
    // The height is the font height plus the inset StartTop above and below, plus 2 pixels. With a
    // font height of 13 and a StartTop of 3 that gives 13 + 6 + 2 = 21.
    label->setMinimumHeight(label->fontMetrics().height() + 2 * label->StartTop() + 2);
    return label;
}

// Read-only rather than disabled, so the user can still select and copy the text. The parent owns
// the edit.
QLineEdit *ReadOnlyEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

} // namespace

// The order of the steps matters: the pages need PageControl as their parent, and
// CreateDatabaseTab puts actions into its menu and buttons, so CreateActions has to run before it.
// No data is read here, because the caller sets the databases only after construction.
TfrmProgInfoDetail::TfrmProgInfoDetail(QWidget *owner)
    : TInfoDialog(owner)
{
    setObjectName(QStringLiteral("frmProgInfoDetail"));
    setWindowTitle(QStringLiteral("Programminformationen"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(611, 509);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    CreateVersionGroup(layout);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl, 1);
    CreateActions();
    CreateFolderTab();
    CreateDatabaseTab();
    CreateWindowsTab();

    btnSchliessen = NewCloseButton();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSchliessen);
    layout->addLayout(buttons);

    PageControl->setCurrentWidget(tsOrdner);
}

void TfrmProgInfoDetail::CreateVersionGroup(QVBoxLayout *layout)
{
    auto *group = new QGroupBox(QStringLiteral("Programmversion"), this);
    group->setObjectName(QStringLiteral("grpProgrammversion"));
    auto *row = new QHBoxLayout(group);
    // Adds a caption and its edit to the row. The edit takes all the spare width through its
    // stretch factor of 1, while the caption keeps the width of its text.
    const auto label = [group, row](const QString &caption, QLineEdit *edit) {
        TQORLabel *text = NewCaption(group, caption, true);
        text->setBuddy(edit);
        row->addWidget(text);
        row->addWidget(edit, 1);
    };
    // Both edits have to exist before the calls of label below, which receive the pointers by
    // value.
    edtProgrammversion = ReadOnlyEdit(group, "edtProgrammversion");
    edtVersionDatum = ReadOnlyEdit(group, "edtVersionDatum");
    label(QStringLiteral("Version"), edtProgrammversion);
    label(QStringLiteral("vom"), edtVersionDatum);
    layout->addWidget(group);
}

// The dialog owns the action. Adding it to the dialog as well makes its shortcut work while the
// dialog is active, even when no menu is open.
QAction *TfrmProgInfoDetail::NewAction(const char *name, const QString &caption)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    addAction(action);
    return action;
}

// Creates the actions shared by the context menu, the tool buttons and the keyboard. It runs while
// all database pointers are still null, so nothing here may depend on which databases exist.
void TfrmProgInfoDetail::CreateActions()
{
    actAktualisieren = NewAction("actAktualisieren", QStringLiteral("Aktualisieren"));
    actAktualisieren->setShortcut(QKeySequence(Qt::Key_F5));
    actMandantDBKopieren = NewAction("actMandantDBKopieren", QStringLiteral("Dateiname der Mandantendatenbank kopieren"));
    actMandantDBKopieren->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    actGlobalDBKopieren = NewAction("actGlobalDBKopieren", QStringLiteral("Dateiname der Globaldatenbank kopieren"));
    actProgrammDBKopieren =
        NewAction("actProgrammDBKopieren", QStringLiteral("Dateiname der Programmdatenbank kopieren"));
    actArchivDBKopieren = NewAction("actArchivDBKopieren", QStringLiteral("Dateiname der Archivdatenbank kopieren"));
    actGlobalArchivDBKopieren =
        NewAction("actGlobalArchivDBKopieren", QStringLiteral("Dateiname der globalen Archivdatenbank kopieren"));
    actDBVersion = NewAction("actDBVersion", QStringLiteral("DB-Version"));
    actDBNeuStarten = NewAction("actDBNeuStarten", QStringLiteral("DB neu starten"));
    // These stay hidden until FillDatabase or FillArchive meets the database they belong to. A
    // hidden action does not react to its shortcut either.
    for (QAction *hidden : {actMandantDBKopieren, actGlobalDBKopieren, actProgrammDBKopieren, actArchivDBKopieren})
        hidden->setVisible(false);

    connect(actAktualisieren, &QAction::triggered, this, &TfrmProgInfoDetail::actAktualisierenExecute);
    connect(actDBVersion, &QAction::triggered, this, &TfrmProgInfoDetail::actDBVersionExecute);
    connect(actDBNeuStarten, &QAction::triggered, this, &TfrmProgInfoDetail::actDBNeuStartenExecute);
    // Stores a function that fetches the name, not the name itself. The database is therefore
    // looked up when the action is triggered, and a null pointer gives an empty name, which
    // CopyName ignores.
    const auto copy = [this](QAction *action, const std::function<QString()> &name) {
        connect(action, &QAction::triggered, this, [this, name] { CopyName(name()); });
    };
    copy(actMandantDBKopieren, [this] { return MandantDB ? MandantDB->DatabaseName() : QString(); });
    copy(actGlobalDBKopieren, [this] { return GlobalDB ? GlobalDB->DatabaseName() : QString(); });
    copy(actProgrammDBKopieren, [this] { return ProgrammDB ? ProgrammDB->DatabaseName() : QString(); });
    copy(actArchivDBKopieren, [this] { return ArchivDB ? ArchivDB->DatabaseName() : QString(); });
    copy(actGlobalArchivDBKopieren, [this] { return GlobalArchivDB ? GlobalArchivDB->DatabaseName() : QString(); });
}

// Needs tsOrdner as the parent, so CreateFolderTab has to create that page first. FillFolders
// calls this too, for the extra rows.
TEditEx *TfrmProgInfoDetail::NewFolderEdit(bool withButton)
{
    auto *edit = new TEditEx(tsOrdner);
    edit->setReadOnly(true);
    if (!withButton) {
        edit->SetDropDownTyp(ddOhne);
        return edit;
    }
    edit->SetDropDownTyp(ddCustomResource);
    edit->SetDropDownCustomResource(QStringLiteral("BTNFOLDERVIEW"));
    // The edit may have no button object even after the drop-down type is set, hence the check.
    if (edit->EditButton())
        edit->EditButton()->setToolTip(FolderHint);
    // The sender is passed on, so one handler serves all rows and reads the path from the edit
    // that was clicked.
    edit->OnButtonClick = [this](QObject *sender, int, int) { edtButtonClick(sender); };
    return edit;
}

// Appends the caption and the edit as two separate layout items. FillFolders counts on this when
// it works out where to insert extra rows.
TEditEx *TfrmProgInfoDetail::AddFolderRow(const QString &caption, const char *name)
{
    TQORLabel *label = NewCaption(tsOrdner, caption, false);
    TEditEx *edit = NewFolderEdit(true);
    edit->setObjectName(QString::fromLatin1(name));
    // Holds only until FillFolders replaces it with the folder's full path, which may be too long
    // for the edit to show.
    edit->setToolTip(QStringLiteral("Ordner öffnen"));
    label->setBuddy(edit);
    FFolderLayout->addWidget(label);
    FFolderLayout->addWidget(edit);
    return edit;
}

void TfrmProgInfoDetail::CreateFolderTab()
{
    tsOrdner = new QWidget(PageControl);
    tsOrdner->setObjectName(QStringLiteral("tsOrdner"));
    FFolderLayout = new QVBoxLayout(tsOrdner);
    edtDaten = AddFolderRow(QStringLiteral("Gemeinsamer Ordner für QOR-Software"), "edtDaten");
    edtDatenBenutzer = AddFolderRow(QStringLiteral("Benutzerdatenordner"), "edtDatenBenutzer");
    edtProgramm = AddFolderRow(QStringLiteral("Programmordner"), "edtProgramm");
    edtProgrammGemeinsam = AddFolderRow(QStringLiteral("Ordner für gemeinsam genutzte Programme"), "edtProgrammGemeinsam");
    // The stretch has to stay the last item, so that it keeps the rows together at the top.
    FFolderLayout->addStretch(1);
    PageControl->addTab(tsOrdner, QStringLiteral("Verwendete Ordner"));
}

// Builds the tree, its context menu and the tool bar below it. The menu and the buttons only refer
// to actions that CreateActions has made, so both trigger the same code.
void TfrmProgInfoDetail::CreateDatabaseTab()
{
    tsDatenbank = new QWidget(PageControl);
    tsDatenbank->setObjectName(QStringLiteral("tsDatenbank"));
    auto *layout = new QVBoxLayout(tsDatenbank);
    vstDatenbank = new TInfoTree(tsDatenbank);
    vstDatenbank->setObjectName(QStringLiteral("vstDatenbank"));
    vstDatenbank->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(vstDatenbank);
    menu->setObjectName(QStringLiteral("pmDatenbank"));
    menu->addActions({actMandantDBKopieren, actGlobalDBKopieren, actProgrammDBKopieren, actArchivDBKopieren,
                      actGlobalArchivDBKopieren});
    menu->addSeparator();
    menu->addAction(actAktualisieren);
    // The tree reports the position relative to its viewport, not to its frame, so the viewport
    // has to do the conversion to screen coordinates.
    connect(vstDatenbank, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &pos) { menu->popup(vstDatenbank->viewport()->mapToGlobal(pos)); });
    layout->addWidget(vstDatenbank, 1);

    pnlDBUnten = new QWidget(tsDatenbank);
    pnlDBUnten->setObjectName(QStringLiteral("pnlDBUnten"));
    auto *tools = new QHBoxLayout(pnlDBUnten);
    tools->setContentsMargins(0, 0, 0, 0);
    cbxDatenbank = new QComboBox(pnlDBUnten);
    cbxDatenbank->setObjectName(QStringLiteral("cbxDatenbank"));
    cbxDatenbank->setFixedWidth(200);
    tools->addWidget(cbxDatenbank);
    // Makes a button that takes its caption from the action and triggers it. The caption is copied
    // once, so a later change of the action's text would not reach the button.
    const auto tool = [this, tools](const char *name, QAction *action) {
        auto *button = new TQORBitBtn(pnlDBUnten);
        button->setObjectName(QString::fromLatin1(name));
        button->SetButtonType(TButtonType::btnWerkzeug);
        button->SetCaption(action->text());
        // Otherwise the Enter key could press this button in a dialog and start a database tool by
        // accident.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        tools->addWidget(button);
        return button;
    };
    btnDBNeuStarten = tool("btnDBNeuStarten", actDBNeuStarten);
    btnDBVersion = tool("btnDBVersion", actDBVersion);
    tools->addStretch(1);
    layout->addWidget(pnlDBUnten);
    PageControl->addTab(tsDatenbank, QStringLiteral("Datenbank"));
}

void TfrmProgInfoDetail::CreateWindowsTab()
{
    tsWindows = new QWidget(PageControl);
    tsWindows->setObjectName(QStringLiteral("tsWindows"));
    auto *layout = new QVBoxLayout(tsWindows);
    vstWindows = new TInfoTree(tsWindows);
    vstWindows->setObjectName(QStringLiteral("vstWindows"));
    layout->addWidget(vstWindows);
    PageControl->addTab(tsWindows, QStringLiteral("Windows"));
}

// Fills in a fixed order, shows the dialog and returns the result of exec. The first exception
// ends the filling, so the steps after it are skipped and their tabs stay as they were.
int TfrmProgInfoDetail::ShowDetails()
{
    // Keeps the exception beyond the catch block, so that it can be thrown again with its original
    // type after the dialog has closed.
    std::exception_ptr failure;
    {
        // The inner block ends the wait cursor's life before exec, otherwise it would stay on
        // during the whole dialog.
        const TWaitCursor cursor;
        try {
            FillVersion();
            // Runs before OnBeforeShow, so extra rows set by that handler come too late. Databases
            // it sets still appear, because FillDatabases follows it.
            FillFolders();
            if (OnBeforeShow)
                OnBeforeShow(this);
            FillDatabases();
            FillWindows();
        } catch (const std::exception &) {
            failure = std::current_exception();
        }
    }
    const int result = exec();
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

void TfrmProgInfoDetail::FillVersion()
{
    edtProgrammversion->setText(GetAppVersion(4));
    edtVersionDatum->setText(ProgramFileDateText());
}

// Writes the four fixed folders into their edits, then replaces the extra rows with those of the
// current list. It can be called repeatedly.
void TfrmProgInfoDetail::FillFolders()
{
    const struct
    {
        TEditEx *edit;
        QString folder;
    } rows[] = {
        {edtDaten, GetCompanyDataDirDef(QString())},
        {edtDatenBenutzer, GetUserProgramDirDef(QString())},
        {edtProgramm, GetAppPath()},
        {edtProgrammGemeinsam, GetCompanyCommonFilesDirDef(QString())},
    };
    for (const auto &row : rows) {
        row.edit->setText(row.folder);
        row.edit->setToolTip(row.folder);
    }

    // Deleting a widget also takes it out of its layout, so rows from an earlier fill leave no
    // gaps. The list has to be emptied right after, or the next call would delete the same widgets
    // again.
    qDeleteAll(FExtraWidgets);
    FExtraWidgets.clear();
    if (!FExtraRows)
        return;
    // The extra rows go below the fixed ones, before the closing stretch.
    int position = FFolderLayout->indexOf(edtProgrammGemeinsam) + 1;
    // Only the first "=" separates caption and value: "Temp=/tmp/a=b" gives the caption "Temp" and
    // the value "/tmp/a=b". A line without "=" becomes a caption with an empty value.
    for (const QString &line : *FExtraRows) {
        const QString caption = line.section(QLatin1Char('='), 0, 0);
        const QString value = line.section(QLatin1Char('='), 1);
        TQORLabel *label = NewCaption(tsOrdner, caption, false);
        TEditEx *edit = NewFolderEdit(!IsRegistryKey(value));
        edit->setText(value);
        edit->setToolTip(value);
        label->setBuddy(edit);
        // The four fixed rows take positions 0 to 7, so the first extra caption goes to 8 and its
        // edit to 9, and the stretch moves on behind them.
        FFolderLayout->insertWidget(position++, label);
        FFolderLayout->insertWidget(position++, edit);
        // Remembered so that the next fill can delete exactly these widgets and leave the fixed
        // rows alone.
        FExtraWidgets << label << edit;
    }
}

// Rebuilds the tree and the combo box from the five pointers. It also runs after F5 and after each
// database tool, so an exception of type std::exception is turned into a row and does not leave
// this method.
void TfrmProgInfoDetail::FillDatabases()
{
    const bool any = MandantDB || GlobalDB || ProgrammDB || ArchivDB || GlobalArchivDB;
    // Without a database the whole tab is hidden. A hidden tab keeps its index, so a later fill
    // can find it and show it again.
    PageControl->setTabVisible(PageControl->indexOf(tsDatenbank), any);
    pnlDBUnten->setVisible(FSupport);

    vstDatenbank->clear();
    cbxDatenbank->clear();
    try {
        FillDatabase(MandantDB, 0);
        FillDatabase(GlobalDB, 1);
        FillDatabase(ProgrammDB, 2);
        FillArchive(ArchivDB, QStringLiteral("Archivdatenbank"), actArchivDBKopieren);
        FillArchive(GlobalArchivDB, QStringLiteral("globale Archivdatenbank"), actGlobalArchivDBKopieren);
    } catch (const std::exception &e) {
        // What was filled stays; the failure shows as the last row instead
        // of an error box over an information dialog.
        vstDatenbank->AddInfoNode(nullptr, inkCancel, QString::fromUtf8(e.what()), QStringLiteral("Fehler"));
    }
    if (cbxDatenbank->count() > 0)
        cbxDatenbank->setCurrentIndex(0);
}

// Adds one main database to the combo box and the tree, and then lets the database fill in its own
// details. A null database is skipped without a trace; kind has to be 0, 1 or 2.
void TfrmProgInfoDetail::FillDatabase(IQORInfoDatabase *database, int kind)
{
    if (!database)
        return;
    const QString name = QString::fromUtf8(DatabaseKindNames[kind]);
    // The kind is stored with the entry because skipped databases shift the positions. With only
    // GlobalDB and ProgrammDB set, entry 0 carries kind 1 and entry 1 carries kind 2.
    cbxDatenbank->addItem(name, kind);
    QAction *const copies[] = {actMandantDBKopieren, actGlobalDBKopieren, actProgrammDBKopieren};
    copies[kind]->setVisible(true);
    QTreeWidgetItem *node = vstDatenbank->AddInfoNode(nullptr, inkFolder, QString(), name);
    node->setExpanded(true);
    // An exception from here passes to FillDatabases, which keeps the node and what it already
    // holds but does not go on to the remaining databases.
    database->FillInfo(*vstDatenbank, node);
}

// Shows only the file name and the connection state. Archives are not added to the combo box, so
// the version and restart tools cannot be applied to them.
void TfrmProgInfoDetail::FillArchive(TIBDatabase *database, const QString &caption, QAction *copy)
{
    if (!database)
        return;
    copy->setVisible(true);
    QTreeWidgetItem *node = vstDatenbank->AddInfoNode(nullptr, inkFolder, QString(), caption);
    vstDatenbank->AddInfoNode(node, inkBullet, database->DatabaseName(), QStringLiteral("Datenbank"));
    if (database->Connected())
        vstDatenbank->AddInfoNode(node, inkOk, QStringLiteral("geöffnet"), QStringLiteral("Verbindung"));
    else
        vstDatenbank->AddInfoNode(node, inkCancel, QStringLiteral("nicht verbunden"), QStringLiteral("Verbindung"));
    node->setExpanded(true);
}

// Collects the system facts afresh each time: operating system, user, computer name, network
// addresses, Firebird client and PDF reader.
void TfrmProgInfoDetail::FillWindows()
{
    // Repainting is held back until the last row is in, which avoids flicker while the tree is
    // cleared and rebuilt.
    vstWindows->setUpdatesEnabled(false);
    vstWindows->clear();
    QString product;
    GetWindowsVersionText(product);
    QTreeWidgetItem *system = vstWindows->AddInfoNode(nullptr, inkFolder, QString(), QStringLiteral("Betriebssystem"));
    vstWindows->AddInfoNode(system, inkBullet, product, QStringLiteral("Produkt"));
    vstWindows->AddInfoNode(system, inkBullet, WindowsVersionNumberText(), QStringLiteral("Version"));
    system->setExpanded(true);

    vstWindows->AddInfoNode(nullptr, inkBullet, LoginName(), QStringLiteral("Aktueller Benutzer"));
    vstWindows->AddInfoNode(nullptr, inkBullet, QHostInfo::localHostName(), QStringLiteral("Computername"));

    QStringList addresses;
    // Only IPv4 addresses outside the loopback range are listed. When none remain, the whole node
    // is left out.
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            addresses << address.toString();
    }
    if (!addresses.isEmpty()) {
        QTreeWidgetItem *list = vstWindows->AddInfoNode(nullptr, inkFolder, QString(), QStringLiteral("IP-Adressen"));
        // The number in the caption counts the listed addresses from 1, so an adapter with two
        // IPv4 addresses takes two rows.
        for (int i = 0; i < addresses.size(); ++i)
            vstWindows->AddInfoNode(list, inkNone, addresses[i], QStringLiteral("Netzwerkadapter %1").arg(i + 1));
        list->setExpanded(true);
    }

    const QString client = IBClientVersion();
    vstWindows->AddInfoNode(nullptr, client.isEmpty() ? inkCancel : inkOk, client.isEmpty() ? NotAvailable : client,
                            QStringLiteral("Firebird Client"));

    bool found = false;
    // The call sets found, which then selects the image, so it has to come before the row is
    // added.
    const QString reader = PdfReaderValue(GetAssociatedExe(QStringLiteral(".pdf")), found);
    vstWindows->AddInfoNode(nullptr, found ? inkOk : inkCancel, reader, QStringLiteral("PDF-Reader"));
    vstWindows->setUpdatesEnabled(true);
}

// Needs no dialog, since it is static and works on its arguments alone. Found is always written,
// whatever the caller put into it.
QString TfrmProgInfoDetail::PdfReaderValue(const QString &desktopFile, bool &found)
{
    const QFileInfo file(desktopFile);
    // An empty name, a missing file and a directory all count as not found.
    found = !desktopFile.isEmpty() && file.isFile();
    if (!found)
        return NotAvailable;
    // Resolves symbolic links, so the path shown is that of the real file. An entry named "Viewer"
    // appears as "Viewer (/usr/share/applications/viewer.desktop)".
    const QString path = file.canonicalFilePath();
    const QString name = DesktopEntryName(path);
    return name.isEmpty() ? path : name + QStringLiteral(" (") + path + QLatin1Char(')');
}

// Does nothing when the sender is not a line edit or its text is blank.
void TfrmProgInfoDetail::edtButtonClick(QObject *Sender)
{
    auto *edit = qobject_cast<QLineEdit *>(Sender);
    const QString path = edit ? edit->text().trimmed() : QString();
    if (path.isEmpty())
        return;
    // The desktop does not say whether it found the folder; ask first.
    if (!QFileInfo::exists(path)) {
        ErrorDlg(QStringLiteral("Das Verzeichnis oder die Datei \"%1\" konnte nicht gefunden werden.").arg(path));
        return;
    }
    // Built from a local path and not parsed as a URL, so characters such as "#" or "%" in a
    // folder name stay part of the path.
    ShellOpen(QUrl::fromLocalFile(path));
}

// Reads only the databases again; the version, folder and Windows tabs keep what ShowDetails put
// there.
void TfrmProgInfoDetail::actAktualisierenExecute()
{
    FillDatabases();
}

// Finds the database through the kind stored with the entry and not through the entry's position.
// Returns null when nothing is selected or the kind is out of range.
IQORInfoDatabase *TfrmProgInfoDetail::ChosenDatabase() const
{
    if (cbxDatenbank->currentIndex() < 0)
        return nullptr;
    IQORInfoDatabase *const databases[] = {MandantDB, GlobalDB, ProgrammDB};
    const int kind = cbxDatenbank->currentData().toInt();
    return kind >= 0 && kind < 3 ? databases[kind] : nullptr;
}

// Takes a pointer to a member function, so both tools share the selection, the refill and the
// restoring of the choice. If the tool throws, the refill is skipped.
void TfrmProgInfoDetail::RunOnChosen(void (IQORInfoDatabase::*tool)())
{
    IQORInfoDatabase *database = ChosenDatabase();
    if (!database)
        return;
    // Has to be saved before the refill, which empties the combo box and selects its first entry.
    const int choice = cbxDatenbank->currentIndex();
    (database->*tool)();
    FillDatabases();
    if (choice < cbxDatenbank->count())
        cbxDatenbank->setCurrentIndex(choice);
}

void TfrmProgInfoDetail::actDBVersionExecute()
{
    RunOnChosen(&IQORInfoDatabase::EditVersion);
}

void TfrmProgInfoDetail::actDBNeuStartenExecute()
{
    RunOnChosen(&IQORInfoDatabase::Restart);
}

// An empty name leaves the clipboard as it is, so a missing database does not wipe what the user
// copied before.
void TfrmProgInfoDetail::CopyName(const QString &name)
{
    if (!name.isEmpty())
        QApplication::clipboard()->setText(name);
}

