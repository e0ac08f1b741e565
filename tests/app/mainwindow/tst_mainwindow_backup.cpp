// Backup and restore from the main window on a real client database, client
// 1 selected, today 5 March 2014: the proposed backup in "Sicherung", a
// backup elsewhere remembered as the last folder, a restore that brings the
// old rows back and reopens the database, a damaged backup and a second
// attachment that leave the database as it was.

#include "app/mainwindow/tfrmmain.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/core/qorfolders.h"
#include "framework/core/qorstrutils.h"
#include "framework/db/backupdialogs/tibbackupdlg.h"
#include "framework/db/backupdialogs/tibrestoredlg.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/vcl/tinifile.h"
#include "tests/app/mainwindow/tst_mainwindow_fixture.h"
#include "tests/framework/db/backupdialogs/tst_backupdialogs_helpers.h"
#include "tests/framework/messages/tst_msg_helpers.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

using backuptest::PressF10;

// The date is the day SetUp fixes, so the two must change together. The dialog's name field shows
// the same name without ".bak".
const QString BackupFile = QStringLiteral("KVR_Datensicherung_2014-03-05.bak");
// Built from client 1's row in SetUp: the name, then the number in parentheses.
const QString ClientCaption = QStringLiteral("Lohnbüro Eins (1)");

// Each test gets a main window on client 1 and works it through its real actions. Backup and
// Restore trigger the action and hand the modal dialog to the test's lambda, while messages
// collects the boxes shown on the way. The results are then read from outside the dialogs: from
// the files, the ini file, the database and the window.
class MainWindowBackupTest : public ClientDatabaseTest
{
protected:
    void SetUp() override
    {
        // These mark a remote login over SSH or xrdp. Without them a run from such a login starts
        // from the same environment as a local one.
        for (const char *name : {"SSH_CONNECTION", "SSH_CLIENT", "XRDP_SESSION"})
            qunsetenv(name);
        ClientDatabaseTest::SetUp();
        // The second client gives the restore test another stored selection to switch to, so that
        // going back to client 1 can be seen.
        Exec({QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME) values (1, 1, 'Lohnbüro Eins')"),
              QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME) values (2, 2, 'Lohnbüro Zwei')")});
        // Has to be stored before the window is built, since the check at the end of SetUp expects
        // client 1 to be selected right after construction.
        WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("1"));
        SetTodayFunction([] { return QDate(2014, 3, 5); });
        frm = std::make_unique<TfrmMain>();
        ASSERT_TRUE(frm->IsMandantSelected());
    }

    void TearDown() override
    {
        // The window works on the client database, so it goes before the base class tears down.
        // The fixed day is then taken away so that it does not reach later tests.
        frm.reset();
        SetTodayFunction({});
        ClientDatabaseTest::TearDown();
    }

    static QString Folder() { return GetProgramDataDir() + QStringLiteral("Sicherung/"); }

    // Tells three states apart: "(fehlt)" when the key was never written, an empty text for the
    // default folder, otherwise the remembered path.
    QString StoredLastDir() const
    {
        return TIniFile(TdmDaten::SettingsFileName())
            .ReadString(QStringLiteral("BackupRestore"), QStringLiteral("LastDir"), QStringLiteral("(fehlt)"));
    }

    // Runs the backup action; Drive works the dialog before F10.
    void Backup(const std::function<void(TIBBackupDlg *)> &drive = {})
    {
        msgtest::RunModal<TIBBackupDlg>(
            [this] {
                frm->actDatensicherung->trigger();
                return 0;
            },
            [&drive](TIBBackupDlg *dlg) {
                // Calling an empty std::function throws, and a plain Backup() passes none.
                if (drive)
                    drive(dlg);
                PressF10(dlg);
            });
    }

    // Runs the restore action; Drive works the dialog and must close it.
    void Restore(const std::function<void(TIBRestoreDlg *)> &drive)
    {
        // Unlike Backup this presses no F10, because the failure tests have to look at the dialog
        // after F10 and then cancel it themselves.
        msgtest::RunModal<TIBRestoreDlg>(
            [this] {
                frm->actDatenruecksicherung->trigger();
                return 0;
            },
            drive);
    }

    // Counts by the path of the database file, not through the window's connection, so the result
    // does not depend on whether the window has reopened it.
    qint64 Months() const { return DbTest::Value(dbPath, QStringLiteral("select count(*) from KVR_MONAT")); }

    std::unique_ptr<TfrmMain> frm;
    ScriptedMsgDlg messages;
};

} // namespace

TEST_F(MainWindowBackupTest, TheProposedBackupGoesIntoSicherung)
{
    // Shows that the folder found afterwards was made by the backup itself.
    ASSERT_FALSE(QFileInfo::exists(Folder()));
    Backup([](TIBBackupDlg *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Datensicherung"));
        EXPECT_EQ(dlg->edtBackupName->text(), QStringLiteral("KVR_Datensicherung_2014-03-05"));
        // Guards itemText(0). A failed ASSERT leaves only this lambda, so Backup still presses F10
        // and the dialog does not stay open.
        ASSERT_EQ(dlg->cbBackupType->count(), 1);
        EXPECT_EQ(dlg->cbBackupType->itemText(0), QStringLiteral("als Datei erstellen (Standard)"));
        EXPECT_TRUE(dlg->btnUebernehmen->isEnabled()) << "the folder is made when missing";
    });
    // QFileInfo gives size 0 for a missing file, so this covers both existence and content.
    EXPECT_GT(QFileInfo(Folder() + BackupFile).size(), 0);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_TRUE(messages.Last().Text().startsWith(QStringLiteral("Die Datensicherung wurde ordnungsgemäß erstellt.")));
    EXPECT_EQ(StoredLastDir(), QString()) << "the default folder is stored as empty";
    EXPECT_TRUE(dmDaten->dbMandant->Connected());
}

TEST_F(MainWindowBackupTest, ABackupElsewhereKeepsItsFolder)
{
    const QString elsewhere = TestEnv::NewDir(QStringLiteral("usb")) + QLatin1Char('/');
    // Answers the file dialog opened by the click below. The path is split by the backup dialog:
    // the folder with its trailing slash goes into one field, "Monatsende" without ".bak" into the
    // other.
    backuptest::FakeFileDialogs files(elsewhere + QStringLiteral("Monatsende.bak"));
    Backup([&](TIBBackupDlg *dlg) {
        dlg->btnBackupFile->click();
        EXPECT_EQ(dlg->edtBackupDir->text(), elsewhere);
        EXPECT_EQ(dlg->edtBackupName->text(), QStringLiteral("Monatsende"));
    });
    ASSERT_EQ(files.Requests.size(), 1u);
    EXPECT_EQ(files.Requests.front().Title, QStringLiteral("Datensicherung speichern unter ..."));
    EXPECT_EQ(files.Requests.front().Filter, QStringLiteral("Datensicherungsdatei (*.bak);;Alle Dateien (*)"));
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("Monatsende.bak")));
    EXPECT_EQ(StoredLastDir(), elsewhere);
}

TEST_F(MainWindowBackupTest, ARestoreBringsTheBackedUpStateBack)
{
    Backup();
    ASSERT_TRUE(QFileInfo::exists(Folder() + BackupFile));
    const qint64 months = Months();
    // Changes two things after the backup, a month row and the stored client. The count of months
    // + 1 proves that the change arrived, so an equal count later can only come from the restore.
    Exec({QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (99, '2014-04-01')")});
    WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("2"));
    ASSERT_EQ(Months(), months + 1);
    // Drops the backup's success message, which would otherwise count among the two expected
    // below.
    messages.Clear();

    Restore([](TIBRestoreDlg *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Datenrücksicherung"));
        EXPECT_EQ(dlg->cmbxDatenbank->currentText(), QStringLiteral("Mandantendatenbank"));
        dlg->EditName->setFocus();
        // The bare file name is enough here because the backup went into the default folder.
        QTest::keyClicks(dlg->EditName, BackupFile);
        dlg->btnInfo->click();
        PressF10(dlg);
    });
    // The first box comes from the info button, the second from the finished restore.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages().front().Caption(), QStringLiteral("Sicherungsdatei-Informationen"));
    EXPECT_FALSE(messages.Messages().front().Text().isEmpty());
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Die Datenrücksicherung wurde ordnungsgemäß beendet."));
    EXPECT_TRUE(dmDaten->dbMandant->Connected());
    EXPECT_EQ(Months(), months);
    // Client 2 was stored just before the restore, so 1 here is the selection from the backup.
    EXPECT_EQ(frm->MandantID(), 1);
    EXPECT_EQ(frm->labMandant->text(), ClientCaption);
}

TEST_F(MainWindowBackupTest, ADamagedBackupLeavesTheDatabaseConnectedAndTheDialogOpen)
{
    // No backup has run in this test, so the folder has to be made first.
    QDir().mkpath(Folder());
    TestEnv::WriteFile(Folder() + QStringLiteral("kaputt.bak"), QByteArray(20000, '\x5a'));
    const qint64 months = Months();
    Restore([](TIBRestoreDlg *dlg) {
        dlg->EditName->setText(QStringLiteral("kaputt.bak"));
        PressF10(dlg);
        // After a failure the dialog stays open on its error log and can be tried again, so the
        // lambda has to end it with the cancel button.
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->PageControl->currentWidget(), dlg->tsFehlerprotokoll);
        EXPECT_FALSE(dlg->MemoFehler->toPlainText().isEmpty());
        EXPECT_TRUE(dlg->btnUebernehmen->isEnabled());
        dlg->btnAbbrechen->click();
    });
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Es sind Fehler aufgetreten (siehe Fehlerprotokoll)."));
    EXPECT_TRUE(dmDaten->dbMandant->Connected());
    EXPECT_EQ(Months(), months);
    EXPECT_EQ(frm->labMandant->text(), ClientCaption);
}

TEST_F(MainWindowBackupTest, ASecondAttachmentBlocksTheRestore)
{
    Backup();
    messages.Clear();
    // Stays open until the end of the test and so spans the whole restore attempt.
    DbTest::Session second(dbPath);
    Restore([](TIBRestoreDlg *dlg) {
        dlg->EditName->setText(BackupFile);
        PressF10(dlg);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(dlg->EditName->isEnabled());
        EXPECT_TRUE(dlg->cmbxDatenbank->isEnabled());
        EXPECT_TRUE(dlg->btnUebernehmen->isEnabled());
        dlg->btnAbbrechen->click();
    });
    // Only the refusal is shown; no report of a failed restore follows it.
    ASSERT_EQ(messages.Messages().size(), 1u);
    // The other session is named after the reason.
    EXPECT_TRUE(messages.Last().Text().startsWith(
        QStringLiteral("Es sind mehrere Benutzer in dieser Datenbank angemeldet.\r\rDie Datenrücksicherung kann "
                       "nur erfolgen, wenn keine \rweiteren Benutzer in dieser Datenbank angemeldet sind.\r\r"
                       "Angemeldet sind:\rBenutzer ")))
        << messages.Last().Text().toStdString();
    EXPECT_TRUE(dmDaten->dbMandant->Connected());
}
