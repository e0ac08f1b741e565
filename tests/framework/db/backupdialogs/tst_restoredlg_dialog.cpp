// The restore dialog on a real database: its lists and buttons, the file
// choice relative to the default folder, and the ways out of a restore that
// cannot run, which all leave the controls usable.

#include "framework/buttons/tqorbitbtn.h"
#include "framework/core/qormodalresult.h"
#include "framework/db/archive/tqordba.h"
#include "framework/db/backupdialogs/tibrestoredlg.h"
#include "framework/db/backupdialogs/tqoribbackuprestore.h"
#include "framework/forms/tmodaldialogcanceller.h"
#include "platform/win/tterminationrequest.h"
#include "tests/framework/db/backupdialogs/tst_backupdialogs_helpers.h"
#include "tests/support/cutbackup.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testconnection.h"
#include "tests/support/testterminal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace {

// "1" in the child of the restore cancelled in a terminal's session.
const char *const CancelInTerminalVariable = "KVR_TEST_RESTORE_CANCEL_IN_TERMINAL";

// Sets up one client database with a live connection and one archive reserved for support, both
// registered in a component whose default folder is a new directory. Tests open the dialog through
// Dialog() and read the message boxes it raised from the messages member.
class RestoreDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = DbTest::DatabaseWithRows(3);
        connection = std::make_unique<DbTest::ClientConnection>(path);
        connection->db.Open();
        folder = TestEnv::NewDir(QStringLiteral("sicherung")) + QLatin1Char('/');
        component.SetDefaultDir(folder);
        TqorIBBRDatabaseItem *client = component.Databases().Add();
        client->SetDatabase(&connection->db);
        client->SetDatabaseName(QStringLiteral("Mandantendatenbank"));
        TqorIBBRDatabaseItem *support = component.Databases().Add();
        support->SetBelegArchiv(&archive);
        support->SetDatabaseName(QStringLiteral("Archiv"));
        // Keeps the archive out of the dialog's list until the component's Support is switched on,
        // so tests that need it set that flag before they open the dialog.
        support->RestoreOnlyBySupport = true;
    }

    // The dialog goes first, as it works with the component and the open connection. The
    // connection follows while the component still exists.
    void TearDown() override
    {
        dialog.reset();
        connection.reset();
    }

    // Shows the dialog without running it modally, so the test goes on and clicks the buttons
    // itself. A second call replaces the dialog, and references from the call before are then
    // invalid.
    TIBRestoreDlg &Dialog(TIBDatabase *preselect = nullptr)
    {
        dialog = std::make_unique<TIBRestoreDlg>(&component, preselect);
        dialog->show();
        return *dialog;
    }

    QString path;
    std::unique_ptr<DbTest::ClientConnection> connection;
    QString folder;
    // Declared before the component and the dialog, so it is destroyed after both and the item's
    // pointer to it stays valid for as long as they live.
    TQORDBA archive;
    TqorIBBackupRestore component;
    ScriptedMsgDlg messages;
    std::unique_ptr<TIBRestoreDlg> dialog;
};

} // namespace

TEST_F(RestoreDialog, ListsOnlyWhatSupportModeAllows)
{
    struct Case
    {
        const char *name;
        bool support;
        QStringList entries;
    };
    const Case cases[] = {
        {"without support", false, {"Mandantendatenbank"}},
        {"support mode", true, {"Mandantendatenbank", "Archiv"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the dialog is created, so that each round's list is filled under the mode it
        // tests.
        component.Support = c.support;
        TIBRestoreDlg &dlg = Dialog(&connection->db);
        QStringList entries;
        for (int i = 0; i < dlg.cmbxDatenbank->count(); ++i)
            entries << dlg.cmbxDatenbank->itemText(i);
        EXPECT_EQ(entries, c.entries);
        // The preselected client database comes first in both modes, so the index is 0 whether or
        // not the archive is listed.
        EXPECT_EQ(dlg.cmbxDatenbank->currentIndex(), 0);
        // A child widget reports itself visible only once its window is shown, which Dialog() has
        // done; otherwise this would be false in support mode too.
        EXPECT_EQ(dlg.chbxOhneGueltigkeitspruefung->isVisible(), c.support);
    }
}

TEST_F(RestoreDialog, ButtonsNeedAFileNameAndTheHintNamesTheFolder)
{
    TIBRestoreDlg &dlg = Dialog();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Datenrücksicherung"));
    struct Case
    {
        QString text;
        bool enabled;
        QString hint;
    };
    // Blanks count as no name. The hint shows the folder the file would be in: the default folder
    // plus the subfolder of a relative name, so "alt/x.bak" adds "alt/". An absolute name already
    // tells its folder and gets no hint.
    const Case cases[] = {
        {QString(), false, QStringLiteral("Pfad: ") + folder},
        {QStringLiteral("   "), false, QStringLiteral("Pfad: ") + folder},
        {QStringLiteral("x.bak"), true, QStringLiteral("Pfad: ") + folder},
        {QStringLiteral("alt/x.bak"), true, QStringLiteral("Pfad: ") + folder + QStringLiteral("alt/")},
        {QStringLiteral("/anders/x.bak"), true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Changing the text is enough; buttons and hint follow without leaving the field.
        dlg.EditName->setText(c.text);
        EXPECT_EQ(dlg.btnUebernehmen->isEnabled(), c.enabled);
        EXPECT_EQ(dlg.btnInfo->isEnabled(), c.enabled);
        EXPECT_EQ(dlg.EditName->toolTip(), c.hint);
    }
}

TEST_F(RestoreDialog, AChosenFileInTheDefaultFolderIsShownWithoutIt)
{
    // Must exist before the click, because it answers the file dialog in place of a user and
    // records what was asked.
    backuptest::FakeFileDialogs files(folder + QStringLiteral("2014/KVR.bak"));
    TIBRestoreDlg &dlg = Dialog();
    dlg.BtnName->click();
    EXPECT_EQ(dlg.EditName->text(), QStringLiteral("2014/KVR.bak"));
    // Asserted first, since back() on an empty list is undefined.
    ASSERT_EQ(files.Requests.size(), 1u);
    EXPECT_EQ(files.Requests.back().Title, QStringLiteral("Datensicherung öffnen ..."));
    EXPECT_EQ(files.Requests.back().Filter, QStringLiteral("Datensicherungsdatei (*.bak);;Alle Dateien (*)"));
    EXPECT_EQ(files.Requests.back().Dir, folder) << "an empty name starts in the last folder";
}

TEST_F(RestoreDialog, AnArchiveOf8kPagesRestoresWith8kPagesAndIsLeftClosed)
{
    // Stands in for the engine: it notes what the dialog passes on, adds one log line and reports
    // success, so the test needs no real archive file.
    class RecordingRestore : public TBackupOperation
    {
    public:
        bool Restore(TQORIbDb &database, const QString &fileName, TRestoreType restoreType, int, TQORProgressStatus *,
                     const QString &extraOptions, bool, int validateMode, QStringList *log, const QString &) override
        {
            // Read during the call, because the state after the run would not show whether the
            // database was closed while it was being restored.
            Connected = database.Connected();
            FileName = fileName;
            Type = restoreType;
            Extra = extraOptions;
            Mode = validateMode;
            log->append(QStringLiteral("gbak: Rücksicherung beendet"));
            return true;
        }
        // These starting values differ from what the test expects, so the checks fail if Restore
        // is never called.
        bool Connected = true;
        QString FileName;
        TRestoreType Type = rt_Default;
        QString Extra;
        int Mode = -1;
    };
    // Shared ownership lets the test read the record after handing the operation to the component.
    auto recording = std::make_shared<RecordingRestore>();
    component.SetOperation(recording);
    component.Support = true;
    const QString file = TestEnv::NewDir(QStringLiteral("archiv")) + QStringLiteral("/archiv.fdb");
    // The file name is captured by value, so the handler does not depend on the local variable. It
    // supplies path and login when the archive sets up its database.
    archive.OnParameter = [file](TIBDatabase *database) {
        database->SetDatabaseName(file);
        database->SetParams(DbTest::ConnectParams());
    };
    TIBRestoreDlg &dlg = Dialog(archive.GetDatabase());
    EXPECT_EQ(dlg.cmbxDatenbank->currentText(), QStringLiteral("Archiv")) << "the archive's database is preselected";
    dlg.EditName->setText(QStringLiteral("archiv.bak"));
    dlg.chbxOhneGueltigkeitspruefung->setChecked(true);
    // The click returns only when the restore is over, so the record, the message and the result
    // can be checked directly afterwards.
    dlg.btnUebernehmen->click();

    EXPECT_FALSE(recording->Connected) << "the restore runs on the closed database";
    // The typed "archiv.bak" is relative and reaches the operation expanded with the default
    // folder.
    EXPECT_EQ(recording->FileName, folder + QStringLiteral("archiv.bak"));
    EXPECT_EQ(recording->Type, rt_8k);
    // The ticked box turns into this extra option for the restore.
    EXPECT_EQ(recording->Extra, QStringLiteral("-NO_VALIDITY"));
    EXPECT_EQ(recording->Mode, 2);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Die Datenrücksicherung wurde ordnungsgemäß beendet."));
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_FALSE(archive.GetDatabase()->Connected()) << "the caller reconnects";
    // The line appended by the operation ends up in the dialog's log field, on success too.
    EXPECT_EQ(dlg.MemoFehler->toPlainText(), QStringLiteral("gbak: Rücksicherung beendet"));
}

TEST_F(RestoreDialog, AnotherAttachmentBlocksTheRestoreAndLeavesTheControlsUsable)
{
    // Holds a second attachment until the end of the test, so it is still there when the click
    // looks for other users.
    DbTest::Session second(path);
    TIBRestoreDlg &dlg = Dialog();
    dlg.EditName->setText(QStringLiteral("x.bak"));
    dlg.btnUebernehmen->click();
    ASSERT_EQ(messages.Messages().size(), 1u);
    // The message names the other session after the reason.
    EXPECT_TRUE(messages.Last().Text().startsWith(
        QStringLiteral("Es sind mehrere Benutzer in dieser Datenbank angemeldet.\r\rDie Datenrücksicherung kann "
                       "nur erfolgen, wenn keine \rweiteren Benutzer in dieser Datenbank angemeldet sind.\r\r"
                       "Angemeldet sind:\rBenutzer %1 auf diesem Rechner")
            .arg(DbTest::TestUser())))
        << messages.Last().Text().toStdString();
    // Exactly one entry follows: the dialog's own connection is not listed as a disturbing user.
    // The pattern includes the line break because the word also occurs in the sentences before the
    // list.
    EXPECT_EQ(messages.Last().Text().count(QStringLiteral("\rBenutzer ")), 1);
    EXPECT_TRUE(connection->db.Connected());
    EXPECT_TRUE(dlg.isVisible());
    // The casts give the list one element type, as the controls are of different classes.
    for (QWidget *control : {static_cast<QWidget *>(dlg.EditName), static_cast<QWidget *>(dlg.cmbxDatenbank),
                             static_cast<QWidget *>(dlg.btnUebernehmen), static_cast<QWidget *>(dlg.btnInfo)})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
}

TEST_F(RestoreDialog, AnArchiveThatMayNotOpenEndsWithTheControlsUsable)
{
    component.Support = true;
    // The handler vetoes the opening by clearing the flag it is given.
    archive.OnBeforeOpen = [](bool &canOpen) { canOpen = false; };
    TIBRestoreDlg &dlg = Dialog();
    // Entry 1 is the archive, which is listed only because Support was set before the dialog was
    // created.
    dlg.cmbxDatenbank->setCurrentIndex(1);
    dlg.EditName->setText(QStringLiteral("x.bak"));
    dlg.btnUebernehmen->click();
    // The veto ends the attempt silently: no message box, and the dialog stays open for another
    // choice.
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.btnUebernehmen->isEnabled());
    EXPECT_TRUE(dlg.EditName->isEnabled());
}

// The restore of a backup whose engine data end early, through the dialog in
// a program run from a shell: "Abbrechen" of the progress window, or the
// session's end (SIGTERM, heard as the program hears it), while the engine
// restores, is served, the run ends at once with the failure shown, and the
// database is there as it was, connected again.
TEST(RestoreDialogInTerminal, AbbrechenOrTheSessionsEndEndsTheRestoreOfACutBackup)
{
    // Both ways run the same child test. The value travels in the environment variable and tells
    // the child which way to take.
    for (const char *way : {"Abbrechen", "SIGTERM"}) {
        SCOPED_TRACE(way);
        const TestTerminal::TTestRun run = TestTerminal::RunTest("RestoreDialog.CancelledInATerminalChild",
                                                                 CancelInTerminalVariable, QLatin1String(way));
        const QString &output = run.Output;
        ASSERT_TRUE(run.Started);
        // Asserted before the exit code, which means nothing for a child that did not end.
        ASSERT_TRUE(run.Ended) << "the restore waits on the terminal\n" << output.toStdString();
        EXPECT_EQ(run.ExitCode, 0) << "the child's checks failed\n" << output.toStdString();
        // The child prints this only if its cancel or signal was really triggered while the engine
        // was restoring. A restore that failed by itself would otherwise look like a pass.
        EXPECT_TRUE(output.contains(QStringLiteral("@done 1\n"))) << output.toStdString();
        EXPECT_FALSE(output.contains(QLatin1String("Name:"))) << output.toStdString();
    }
}

// The side of the child of the test above; skipped in an ordinary run.
TEST_F(RestoreDialog, CancelledInATerminalChild)
{
    const QString way = qEnvironmentVariable(CancelInTerminalVariable);
    if (way.isEmpty())
        GTEST_SKIP() << "runs only as the child of AbbrechenOrTheSessionsEndEndsTheRestoreOfACutBackup";
    // Rows enough that the engine works a while before its data end.
    for (int count = 3; count < 20000; count *= 2)
        DbTest::Exec(path, QStringLiteral("insert into T (ID, NAME) select ID + %1, NAME from T").arg(count));
    // The loop above doubles the 3 rows until 20000 is passed: the last insert runs at 12288 and
    // leaves 24576. Adding the current count to each ID keeps the copies apart from the rows
    // already there.
    TestBackups::CutBackup(connection->db, folder);
    // Counted before the restore, to compare with the database afterwards.
    const qint64 rows = DbTest::Value(path, QStringLiteral("select count(*) from T"));
    // The program's answer to the session's end: every open dialog gets its
    // Cancel. The signal comes to this thread, where the program holds it.
    TTerminationRequest termination;
    TModalDialogCanceller canceller;
    // Has to be connected before the restore starts, since the signal arrives while the click
    // below is still running.
    QObject::connect(&termination, &TTerminationRequest::Requested, &canceller, &TModalDialogCanceller::Start);
    TIBRestoreDlg &dlg = Dialog();
    // A relative name, looked up in the default folder, which is also the folder given to
    // CutBackup.
    dlg.EditName->setText(QStringLiteral("d.bak"));
    // Acts once the engine restores: into a folder of its own beside the
    // database.
    const QFileInfo database(path);
    // Shared with the timer's handler by reference. It makes the handler act once and later tells
    // the parent test whether it did.
    bool done = false;
    QTimer watch;
    // A short interval, so that the handler catches the time between the start of the engine and
    // the early end of its data.
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // A folder named after the database file plus ".qor" marks that the engine is at work.
        // Until it appears the handler just waits for its next tick.
        if (done || database.dir().entryList({database.fileName() + QStringLiteral(".qor*")}, QDir::Dirs).isEmpty())
            return;
        // The signal goes to the calling thread, and the request object turns it into a cancel of
        // the open dialogs.
        if (way == QLatin1String("SIGTERM")) {
            ::raise(SIGTERM);
            done = true;
            return;
        }
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *cancel = window->findChild<QPushButton *>(QStringLiteral("btnAbbrechen"));
            // The restore dialog itself is excluded, so only the progress window's button is
            // pressed. If that window is not visible yet or its button is disabled, done stays
            // false and the next tick tries again.
            if (window != &dlg && window->isVisible() && cancel && cancel->isEnabled()) {
                QTest::mouseClick(cancel, Qt::LeftButton);
                done = true;
            }
        }
    });
    watch.start();
    // Blocks until the run has ended. The timer still fires meanwhile, because events are
    // processed during the restore.
    dlg.btnUebernehmen->click();
    watch.stop();
    // The parent test looks for exactly "@done 1" and a line break in this output; the log helps
    // when a check fails.
    std::printf("@done %d\n@log %s\n", done ? 1 : 0, qPrintable(dlg.MemoFehler->toPlainText()));
    std::fflush(stdout);
    // Holds in both directions: the signal was received in its own case, and the button's way
    // worked without any.
    EXPECT_EQ(termination.Received(), way == QLatin1String("SIGTERM"));
    ASSERT_FALSE(messages.Messages().empty());
    // The last message counts, as others may have come before it.
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Es sind Fehler aufgetreten (siehe Fehlerprotokoll)."));
    EXPECT_TRUE(connection->db.Connected());
    // The same number of rows shows that the cancelled restore did not replace the database; it is
    // also connected again.
    EXPECT_EQ(DbTest::Value(path, QStringLiteral("select count(*) from T")), rows);
}
