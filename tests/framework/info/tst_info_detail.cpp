// The detail dialog without a real database: its version and folder rows,
// the folder button, the database tab's presence, copying and the tools on
// a stand-in database, the system tab and the PDF reader row.

#include "framework/buttons/tqorbitbtn.h"
#include "framework/core/qormodalresult.h"
#include "framework/edits/teditbutton.h"
#include "framework/edits/teditex.h"
#include "framework/info/iqorinfodatabase.h"
#include "framework/info/tfrmproginfodetail.h"
#include "framework/info/tinfotree.h"
#include "framework/images/tqorresimglist.h"
#include "platform/vcl/exception.h"
#include "platform/win/shellopen.h"
#include "tests/framework/messages/tst_msg_helpers.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Shows what it is asked for and counts the tools run on it.
class StandInDatabase : public IQORInfoDatabase
{
public:
    // The name serves both as the row value in the tree and as the text expected on the clipboard.
    explicit StandInDatabase(const QString &name) : FName(name) {}

    QString DatabaseName() const override { return FName; }
    // Adds a single row below the given node and counts the call, which lets a test see that the
    // tab was filled again.
    void FillInfo(TInfoTree &tree, QTreeWidgetItem *node) override
    {
        ++Fills;
        tree.AddInfoNode(node, inkBullet, FName, QStringLiteral("Datenbank"));
    }
    void Restart() override { ++Restarts; }
    void EditVersion() override { ++VersionEdits; }

    // Public, so that tests can read the counters directly, also after the dialog has closed.
    int Fills = 0;
    int Restarts = 0;
    int VersionEdits = 0;

private:
    QString FName;
};

// Shows Detail modally and active, so that its shortcuts work, while Drive
// works it.
int Show(TfrmProgInfoDetail &detail, const std::function<void(TfrmProgInfoDetail *)> &drive)
{
    return msgtest::RunModal<TfrmProgInfoDetail>([&detail] { return detail.ShowDetails(); },
                                                 [&drive](TfrmProgInfoDetail *dlg) {
                                                     // Shortcuts such as Ctrl+C and F5 work only in the
                                                     // active window, and activation arrives through the
                                                     // event loop, so it is waited for before drive sends
                                                     // any key.
                                                     dlg->activateWindow();
                                                     EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
                                                     drive(dlg);
                                                 });
}

void Close(TfrmProgInfoDetail *detail)
{
    QTest::keyClick(detail, Qt::Key_Escape);
}

// Asks for the tab and not for the page: tsDatenbank itself counts as hidden while another tab is
// in front, as tsOrdner is when the dialog opens.
bool DatabaseTabShown(const TfrmProgInfoDetail *detail)
{
    return detail->PageControl->isTabVisible(detail->PageControl->indexOf(detail->tsDatenbank));
}

// Extra rows have no member of their own and are found by their text. The first match wins and
// nullptr means none, so callers check the result before using it.
TEditEx *EditWithText(TfrmProgInfoDetail *detail, const QString &text)
{
    for (TEditEx *edit : detail->tsOrdner->findChildren<TEditEx *>()) {
        if (edit->text() == text)
            return edit;
    }
    return nullptr;
}

} // namespace

TEST(InfoDetail, VersionFoldersAndNoDatabaseTab)
{
    const QString oldVersion = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("4.0.0"));
    // These tests have no fixture, so a guard puts the process-wide version back however the test
    // ends.
    const auto restore = qScopeGuard([&] { QCoreApplication::setApplicationVersion(oldVersion); });

    TfrmProgInfoDetail detail;
    QObject *before = nullptr;
    detail.OnBeforeShow = [&before](QObject *sender) { before = sender; };
    const int result = Show(detail, [](TfrmProgInfoDetail *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Programminformationen"));
        EXPECT_EQ(dlg->edtProgrammversion->text(), QStringLiteral("4"));
        EXPECT_FALSE(dlg->edtVersionDatum->text().isEmpty());
        EXPECT_EQ(dlg->PageControl->currentWidget(), dlg->tsOrdner);
        // applicationDirPath ends without a slash, while the folder row shows one, so it is added
        // for the comparison.
        EXPECT_EQ(dlg->edtProgramm->text(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
        EXPECT_EQ(dlg->edtProgramm->toolTip(), dlg->edtProgramm->text());
        EXPECT_TRUE(dlg->edtDaten->text().endsWith(QLatin1String("QOR-Software/")));
        EXPECT_EQ(dlg->edtDaten->EditButton()->toolTip(), QStringLiteral("Ordner im Explorer öffnen"));
        // No database was set on the dialog, so there is nothing for this tab to show.
        EXPECT_FALSE(DatabaseTabShown(dlg));
        Close(dlg);
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(before, &detail);
}

// The rows cover a path that is missing, one that exists and a registry key. A click on the first
// must give a message and open nothing, a click on the second must open the folder without a
// message.
TEST(InfoDetail, FolderButtonOpensOnlyWhatExists)
{
    QList<QUrl> opened;
    SetShellOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    // Declared after the list that the opener refers to, so it runs first and the opener is gone
    // before the list is.
    const auto restore = qScopeGuard([] { SetShellOpener({}); });
    const QString existing = TestEnv::NewDir(QStringLiteral("ordner"));
    // Each row is "caption=value", and the edit shows only the part after the equals sign.
    // SetExtraRows takes a pointer, so the list has to outlive the dialog.
    const QStringList rows{QStringLiteral("Fehlt=/nicht/da"), QStringLiteral("Vorhanden=") + existing,
                           QStringLiteral("Schlüssel=HKCU\\Software\\QOR-Software")};

    // Takes the message that the missing folder raises, so that the test can read its text
    // afterwards.
    ScriptedMsgDlg messages;
    TfrmProgInfoDetail detail;
    detail.SetExtraRows(&rows);
    Show(detail, [&](TfrmProgInfoDetail *dlg) {
        TEditEx *missing = EditWithText(dlg, QStringLiteral("/nicht/da"));
        TEditEx *present = EditWithText(dlg, existing);
        TEditEx *key = EditWithText(dlg, QStringLiteral("HKCU\\Software\\QOR-Software"));
        // All three rows must have been found before their buttons are used; a null edit would
        // crash the clicks below.
        ASSERT_TRUE(missing && present && key);
        QTest::mouseClick(missing->EditButton(), Qt::LeftButton);
        QTest::mouseClick(present->EditButton(), Qt::LeftButton);
        // A registry key has nothing to open here.
        EXPECT_EQ(key->DropDownTyp(), ddOhne);
        EXPECT_EQ(present->toolTip(), existing);
        Close(dlg);
    });
    // Exactly one message and one opened address show that neither click did the other's work.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(),
              QStringLiteral("Das Verzeichnis oder die Datei \"/nicht/da\" konnte nicht gefunden werden."));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(existing));
}

// Two of the possible databases are set. Only these may offer their copy action, and the tools
// must reach the chosen one and leave the other alone.
TEST(InfoDetail, DatabaseTabCopiesAndRunsToolsOnTheChosenDatabase)
{
    StandInDatabase mandant(QStringLiteral("/daten/KVR_DATEN.FB3"));
    StandInDatabase global(QStringLiteral("/daten/GLOBAL.FB3"));
    TfrmProgInfoDetail detail;
    // The dialog keeps plain pointers, so both databases are declared before it and are destroyed
    // after it.
    detail.MandantDB = &mandant;
    detail.GlobalDB = &global;
    Show(detail, [&](TfrmProgInfoDetail *dlg) {
        EXPECT_TRUE(DatabaseTabShown(dlg));
        // isVisibleTo tells whether the panel would show if its page were in front; isVisible
        // would be false here in any case, because another tab is current. The panel stays hidden
        // as Support is off.
        EXPECT_FALSE(dlg->pnlDBUnten->isVisibleTo(dlg->tsDatenbank));
        ASSERT_NE(dlg->vstDatenbank->FindNode(nullptr, QStringLiteral("Mandantendatenbank")), nullptr);
        ASSERT_NE(dlg->vstDatenbank->FindNode(nullptr, QStringLiteral("Globaldatenbank")), nullptr);
        EXPECT_TRUE(dlg->actMandantDBKopieren->isVisible());
        EXPECT_TRUE(dlg->actGlobalDBKopieren->isVisible());
        EXPECT_FALSE(dlg->actProgrammDBKopieren->isVisible());
        EXPECT_FALSE(dlg->actArchivDBKopieren->isVisible());

        // Emptied first, so that a text left from earlier cannot make the check pass.
        QApplication::clipboard()->clear();
        // The key goes to a button because an edit would take Ctrl+C for itself and copy its own
        // selection, and the dialog's shortcut would not run.
        QTest::keyClick(dlg->btnSchliessen, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), mandant.DatabaseName());

        // F5 fills the tab again.
        const int fills = mandant.Fills;
        QTest::keyClick(dlg->btnSchliessen, Qt::Key_F5);
        // Compared with the count taken just before, so it does not matter how often the tab was
        // filled while the dialog opened.
        EXPECT_EQ(mandant.Fills, fills + 1);

        // Index 0 is the Mandantendatenbank and index 1 the Globaldatenbank, in the order of the
        // databases that are set.
        dlg->cbxDatenbank->setCurrentIndex(1);
        dlg->actDBVersion->trigger();
        dlg->actDBNeuStarten->trigger();
        // Running the tools must not throw the choice back to the first entry, or the next tool
        // would hit the other database.
        EXPECT_EQ(dlg->cbxDatenbank->currentIndex(), 1);
        Close(dlg);
    });
    EXPECT_EQ(global.VersionEdits, 1);
    EXPECT_EQ(global.Restarts, 1);
    // The sum is zero only if neither tool touched the database that was not chosen.
    EXPECT_EQ(mandant.VersionEdits + mandant.Restarts, 0);
}

// The counterpart to the test above: with Support on, the same panel is available and the first
// database is preselected.
TEST(InfoDetail, SupportModeShowsTheDatabaseTools)
{
    StandInDatabase mandant(QStringLiteral("/daten/KVR_DATEN.FB3"));
    TfrmProgInfoDetail detail;
    detail.MandantDB = &mandant;
    detail.SetSupport(true);
    Show(detail, [](TfrmProgInfoDetail *dlg) {
        EXPECT_TRUE(dlg->pnlDBUnten->isVisibleTo(dlg->tsDatenbank));
        EXPECT_EQ(dlg->cbxDatenbank->currentText(), QStringLiteral("Mandantendatenbank"));
        EXPECT_EQ(dlg->btnDBVersion->text(), QStringLiteral("DB-Version"));
        EXPECT_EQ(dlg->btnDBNeuStarten->text(), QStringLiteral("DB neu starten"));
        Close(dlg);
    });
}

// The values depend on the machine, so most are checked only for being filled or for holding a
// known word. Column 0 of a row is its caption, column 1 its value.
TEST(InfoDetail, SystemTabNamesTheMachineAndItsSoftware)
{
    TfrmProgInfoDetail detail;
    QObject *helped = nullptr;
    detail.OnHelp = [&helped](QObject *sender) { helped = sender; };
    Show(detail, [](TfrmProgInfoDetail *dlg) {
        TInfoTree *tree = dlg->vstWindows;
        QTreeWidgetItem *system = tree->FindNode(nullptr, QStringLiteral("Betriebssystem"));
        // Stops the callback before a missing node is followed; the later lookups search below
        // this node.
        ASSERT_NE(system, nullptr);
        EXPECT_TRUE(system->isExpanded());
        ASSERT_NE(tree->FindNode(system, QStringLiteral("Produkt")), nullptr);
        EXPECT_TRUE(tree->FindNode(system, QStringLiteral("Produkt"))->text(1).contains(QStringLiteral("Kernel")));
        ASSERT_NE(tree->FindNode(system, QStringLiteral("Version")), nullptr);
        EXPECT_FALSE(tree->FindNode(nullptr, QStringLiteral("Aktueller Benutzer"))->text(1).isEmpty());
        EXPECT_FALSE(tree->FindNode(nullptr, QStringLiteral("Computername"))->text(1).isEmpty());
        // The row may be absent, for instance without a network, and then the address checks are
        // skipped.
        if (QTreeWidgetItem *addresses = tree->FindNode(nullptr, QStringLiteral("IP-Adressen"))) {
            for (int i = 0; i < addresses->childCount(); ++i) {
                // Adapters are numbered from 1, so child 0 is "Netzwerkadapter 1".
                EXPECT_EQ(addresses->child(i)->text(0), QStringLiteral("Netzwerkadapter %1").arg(i + 1));
                // The loopback address says nothing about how the machine is reached, so it must
                // not be listed.
                EXPECT_FALSE(addresses->child(i)->text(1).startsWith(QLatin1String("127.")));
            }
        }
        QTreeWidgetItem *client = tree->FindNode(nullptr, QStringLiteral("Firebird Client"));
        ASSERT_NE(client, nullptr);
        // The test passes only where this row is marked inkOk and names Firebird, so it depends on
        // the client of the machine it runs on.
        EXPECT_EQ(TInfoTree::NodeKind(client), inkOk);
        EXPECT_TRUE(client->text(1).contains(QStringLiteral("Firebird"))) << client->text(1).toStdString();
        ASSERT_NE(tree->FindNode(nullptr, QStringLiteral("PDF-Reader")), nullptr);
        QTest::keyClick(dlg, Qt::Key_F1);
        Close(dlg);
    });
    EXPECT_EQ(helped, &detail);
}

// Calls the static function directly with entries written for the test, so the result does not
// depend on the reader installed on the machine.
TEST(InfoDetail, PdfReaderRowFromTheDesktopEntry)
{
    // Symbolic links are resolved here, so the expected texts hold the real path.
    const QString dir = QDir(TestEnv::NewDir(QStringLiteral("apps"))).canonicalPath();
    // Holds two traps: the German name must win over the plain one, and the Name in the action's
    // section, "Neues Fenster", must not replace that of the entry itself.
    TestEnv::WriteFile(dir + QStringLiteral("/okular.desktop"),
                       "[Desktop Entry]\nType=Application\nName=Okular\nName[de]=Okular-Betrachter\n"
                       "[Desktop Action New]\nName=Neues Fenster\n");
    TestEnv::WriteFile(dir + QStringLiteral("/evince.desktop"), "[Desktop Entry]\nName=Dokumentenbetrachter\n");
    // Without a name the path stands alone, with no brackets, and the reader still counts as
    // found.
    TestEnv::WriteFile(dir + QStringLiteral("/namenlos.desktop"), "[Desktop Entry]\nExec=namenlos %f\n");
    struct Case
    {
        QString desktopFile;
        QString value;
        bool found;
    };
    const Case cases[] = {
        {dir + QStringLiteral("/okular.desktop"), QStringLiteral("Okular-Betrachter (") + dir + "/okular.desktop)", true},
        {dir + QStringLiteral("/evince.desktop"), QStringLiteral("Dokumentenbetrachter (") + dir + "/evince.desktop)",
         true},
        {dir + QStringLiteral("/namenlos.desktop"), dir + QStringLiteral("/namenlos.desktop"), true},
        {dir + QStringLiteral("/fehlt.desktop"), QStringLiteral("nicht verfügbar"), false},
        {QString(), QStringLiteral("nicht verfügbar"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desktopFile.toStdString());
        // Starts as the opposite of what is expected, so a call that never sets it fails the case.
        // With c.found true it starts false and has to be turned to true.
        bool found = !c.found;
        EXPECT_EQ(TfrmProgInfoDetail::PdfReaderValue(c.desktopFile, found), c.value);
        EXPECT_EQ(found, c.found);
    }
}

// Kinds and image indexes are not the same numbers, so the table pairs them. inkNone and the
// unknown kind 9 must both give a row without an icon, not an error.
TEST(InfoDetail, NodeImagesFollowTheirKind)
{
    TInfoTree tree;
    ASSERT_EQ(tree.QorResImgList->Count(), 5);
    const auto image = [&tree](const QTreeWidgetItem *item) { return item->icon(0).pixmap(16, 16).toImage(); };
    // Takes the list's image through a pixmap, as the icon's picture is, so both sides have gone
    // through the same conversion before their pixels are compared.
    const auto listed = [&tree](int index) {
        return QPixmap::fromImage(tree.QorResImgList->Image(index)).toImage();
    };
    const struct
    {
        int kind;
        int index; // in the image list, -1 for none
    } cases[] = {{inkOk, 0}, {inkCancel, 1}, {inkFolder, 2}, {inkBullet, 4}, {inkNone, -1}, {9, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        QTreeWidgetItem *item = tree.AddInfoNode(nullptr, c.kind, QStringLiteral("Wert"), QStringLiteral("Zeile"));
        EXPECT_EQ(item->text(0), QStringLiteral("Zeile"));
        EXPECT_EQ(item->text(1), QStringLiteral("Wert"));
        if (c.index < 0)
            EXPECT_TRUE(item->icon(0).isNull());
        else
            EXPECT_EQ(image(item), listed(c.index));
    }
    // A folder changes its image with its state: 3 while expanded, 2 while collapsed. The child
    // gives it something to expand.
    QTreeWidgetItem *folder = tree.AddInfoNode(nullptr, inkFolder, QString(), QStringLiteral("Ordner"));
    tree.AddInfoNode(folder, inkBullet, QStringLiteral("Wert"), QStringLiteral("Zeile"));
    folder->setExpanded(true);
    EXPECT_EQ(image(folder), listed(3));
    folder->setExpanded(false);
    EXPECT_EQ(image(folder), listed(2));
}

// An exception from OnBeforeShow must not keep the dialog from opening. ShowDetails has to hold it
// while the dialog is up and raise it once the dialog is closed.
TEST(InfoDetail, AFillThatFailsStillShowsTheDialogThenRaises)
{
    TfrmProgInfoDetail detail;
    detail.OnBeforeShow = [](QObject *) { throw Exception(QStringLiteral("Stil nicht verfügbar")); };
    bool shown = false;
    bool raised = false;
    msgtest::RunModal<TfrmProgInfoDetail>(
        [&detail, &raised] {
            // Caught inside the call itself, so that the exception does not travel through
            // RunModal; the text is compared to make sure it is the one thrown above.
            try {
                detail.ShowDetails();
            } catch (const Exception &e) {
                raised = e.Message() == QStringLiteral("Stil nicht verfügbar");
            }
            return 0;
        },
        [&shown](TfrmProgInfoDetail *dlg) {
            shown = true;
            // overrideCursor gives null when none is set, so a wait cursor left behind by the
            // interrupted fill would show here.
            EXPECT_FALSE(QApplication::overrideCursor());
            // The close box ends it like the close button.
            dlg->close();
            EXPECT_EQ(dlg->result(), mrCancel);
        });
    // Both flags are needed: raised alone would also be true if the exception had prevented the
    // dialog from showing.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(raised);
}
