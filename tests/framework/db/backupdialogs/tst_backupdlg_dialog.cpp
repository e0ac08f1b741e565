// The backup dialog on a real database: its OK rule, the password check,
// the existing-file question, a failed backup, the shutdown after a good
// run, the remote session, and the disc and mail steps over fakes.

#include "framework/buttons/tqorbitbtn.h"
#include "framework/core/qorsysutils.h"
#include "framework/db/archive/tqorburnmaster.h"
#include "framework/db/backup/qoribbackupfile.h"
#include "framework/db/backupdialogs/qoribbackupdlg.h"
#include "framework/db/backupdialogs/tibbackupdlg.h"
#include "framework/db/backupdialogs/tqoribbackuprestore.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/win/imailsender.h"
#include "tests/framework/db/archive/tst_fakeburnengine.h"
#include "tests/framework/db/backupdialogs/tst_backupdialogs_helpers.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testconnection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using backuptest::FakePowerOff;

// Runs the backup dialog against a small real database and checks its widgets, its messages, the
// files on disk and the power-off requests. A test first sets up the component, then queues the
// answers to expected questions, and only then clicks OK. The click returns after the run has
// ended, so the results are read on the next line. The disc and mail tests skip the run: they fill
// WrittenFiles themselves and call BurnBackups or MailBackups directly.
const QString BackupName = QStringLiteral("KVR_Datensicherung_2014-03-05");

// Googletest builds a new fixture object for each test, so component settings and recorded
// messages do not carry over. Within one test they do, which is why the tests that loop over cases
// reset the dialog and clear the messages themselves.
class BackupDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One of these variables can mark the session as remote, which switches the shutdown box
        // off. They are cleared so that the tests give the same result when started over SSH.
        for (const char *name : {"SSH_CONNECTION", "SSH_CLIENT", "XRDP_SESSION"}) {
            // qgetenv returns a null array for a variable that does not exist, which TearDown
            // tells apart from one that is set but empty.
            savedEnv.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        connection = std::make_unique<DbTest::ClientConnection>(DbTest::DatabaseWithRows(5));
        connection->db.Open();
        // The slash belongs to the folder, because file names are appended to it directly.
        folder = TestEnv::NewDir(QStringLiteral("sicherung")) + QLatin1Char('/');
        component.SetDefaultDir(folder);
        component.ValidateAfterBackup = false;
        // This entry is Item(0) in the tests that add a second database.
        TqorIBBRDatabaseItem *item = component.Databases().Add();
        item->SetDatabase(&connection->db);
        item->SetDatabaseName(QStringLiteral("Mandantendatenbank"));
    }

    void TearDown() override
    {
        // The dialog goes first: it was built on the component, whose entry points to the database
        // of this connection.
        dialog.reset();
        connection.reset();
        for (const auto &[name, value] : savedEnv) {
            if (!value.isNull())
                qputenv(name, value);
        }
    }

    // Creates the dialog on first use, so a test can still change the component before it. Later
    // calls return the same dialog until dialog.reset(), after which the next call builds a new
    // one from the current settings.
    TIBBackupDlg &Dialog()
    {
        if (!dialog) {
            dialog = std::make_unique<TIBBackupDlg>(&component);
            // The name is set with its extension, but the edit holds it without ".bak" once the
            // dialog is up, as the first test checks.
            dialog->edtBackupName->setText(BackupName + QStringLiteral(".bak"));
            dialog->show();
        }
        return *dialog;
    }

    // The target of a run with the single default entry, which has no BackupPrefix. With a prefix
    // such as "A_" the name becomes "A_" + BackupName + ".bak".
    QString File() const { return folder + BackupName + QStringLiteral(".bak"); }

    // The names point to string literals, which live as long as the program, so keeping the bare
    // pointers is enough.
    std::vector<std::pair<const char *, QByteArray>> savedEnv;
    std::unique_ptr<DbTest::ClientConnection> connection;
    QString folder;
    TqorIBBackupRestore component;
    ScriptedMsgDlg messages;
    std::unique_ptr<TIBBackupDlg> dialog;
};

} // namespace

TEST_F(BackupDialog, ShowsTheComponentsSettings)
{
    TIBBackupDlg &dlg = Dialog();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Datensicherung"));
    EXPECT_EQ(dlg.edtBackupName->text(), BackupName);
    EXPECT_EQ(dlg.edtBackupDir->text(), folder);
    // Only the file target is left here. The disc and mail tests each register a fake first and
    // then find a second entry.
    ASSERT_EQ(dlg.cbBackupType->count(), 1) << "no writing engine and no mail sender";
    EXPECT_EQ(dlg.cbBackupType->itemText(0), QStringLiteral("als Datei erstellen (Standard)"));
    ASSERT_EQ(dlg.DBCheckBox->count(), 1);
    EXPECT_EQ(dlg.DBCheckBox->item(0)->text(), QStringLiteral("Mandantendatenbank"));
    EXPECT_EQ(dlg.btnUebernehmen->ButtonType(), btnSpeichern);
    EXPECT_FALSE(dlg.chbxOhneTestRestore->isVisible()) << "only in support mode";
    EXPECT_TRUE(dlg.btnUebernehmen->isEnabled());
}

// A folder too long for its edit shows its start as the dialog opens, not
// its end.
TEST_F(BackupDialog, ALongFolderShowsItsStart)
{
    const QString deep = folder + QStringLiteral("Lohnbuero/Mandanten/Muster GmbH/Datensicherungen/2014/Februar/");
    // The folder must exist, or the OK rule would refuse it.
    ASSERT_TRUE(QDir().mkpath(deep));
    component.SetDefaultDir(deep);
    TIBBackupDlg &dlg = Dialog();
    QCoreApplication::processEvents();
    QLineEdit *edit = dlg.edtBackupDir;
    ASSERT_EQ(edit->text(), deep);
    // A folder that fits would show its start wherever the cursor stands, so the check below would
    // prove nothing.
    ASSERT_LT(edit->width(), edit->fontMetrics().horizontalAdvance(deep)) << "the folder fits its edit";
    EXPECT_FALSE(edit->hasFocus());
    // QLineEdit scrolls to keep its cursor in view, and setText leaves the cursor at the end.
    // Position 0 therefore means that the start is visible.
    EXPECT_EQ(edit->cursorPosition(), 0) << "the end of the folder is shown";
}

// A long folder chosen in the file dialog shows its start as well, and
// keeps showing it when the focus moves on.
TEST_F(BackupDialog, ALongFolderChosenInTheFileDialogShowsItsStart)
{
    const QString deep = folder + QStringLiteral("ein-ordner-mit-einem-sehr-langen-ordnernamen/und-noch-einer/");
    ASSERT_TRUE(QDir().mkpath(deep));
    TIBBackupDlg &dlg = Dialog();
    dlg.activateWindow();
    QApplication::setActiveWindow(&dlg);
    // Focus changes need an active window, and the Tab key below depends on them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // The fake answers with a complete file path. The dialog has to split it, and its folder part
    // must end up in edtBackupDir.
    backuptest::FakeFileDialogs files(deep + BackupName + QStringLiteral(".bak"));
    QTest::mouseClick(dlg.btnBackupFile, Qt::LeftButton);
    // Exactly one request shows that the click reached the file dialog and that the folder did not
    // come from elsewhere.
    ASSERT_EQ(files.Requests.size(), 1u);
    QLineEdit *edit = dlg.edtBackupDir;
    ASSERT_EQ(edit->text(), deep);
    ASSERT_LT(edit->width(), edit->fontMetrics().horizontalAdvance(deep)) << "the folder fits its edit";
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(edit->cursorPosition(), 0) << "the end of the folder is shown";
    // Sent to the window rather than to a widget, so that Qt passes the key to whichever control
    // has the focus.
    QTest::keyClick(dlg.windowHandle(), Qt::Key_Tab);
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(edit->cursorPosition(), 0) << "the end of the folder is shown after the focus moved on";
}

TEST_F(BackupDialog, OkNeedsACheckedDatabaseANameAndAnExistingFolder)
{
    struct Case
    {
        const char *name;
        std::function<void(TIBBackupDlg &)> change;
    };
    // Each change breaks one condition of the OK rule and leaves the others met.
    const Case cases[] = {
        {"Nichts markieren", [](TIBBackupDlg &d) { d.actNichtsMarkieren->trigger(); }},
        {"blank name", [](TIBBackupDlg &d) { d.edtBackupName->setText(QStringLiteral("  ")); }},
        {"missing folder", [this](TIBBackupDlg &d) { d.edtBackupDir->setText(folder + QStringLiteral("fehlt/")); }},
        {"blank folder", [](TIBBackupDlg &d) { d.edtBackupDir->clear(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog for each case, so that the change of the case before does not keep OK
        // disabled.
        dialog.reset();
        TIBBackupDlg &dlg = Dialog();
        // Shows that OK was enabled before the change, so the change alone is what disables it.
        ASSERT_TRUE(dlg.btnUebernehmen->isEnabled());
        c.change(dlg);
        EXPECT_FALSE(dlg.btnUebernehmen->isEnabled());
        // click() on a disabled button does nothing, so no run starts and no message appears.
        dlg.btnUebernehmen->click();
        EXPECT_TRUE(messages.Messages().empty());
    }
    // This is still the dialog of the last case. Marking the databases again must not enable OK
    // while another condition fails.
    dialog->actAllesMarkieren->trigger();
    EXPECT_FALSE(dialog->btnUebernehmen->isEnabled()) << "the folder is still blank";
    EXPECT_FALSE(QFileInfo::exists(File()));
}

TEST_F(BackupDialog, APasswordTheBackupCannotHoldWritesNothing)
{
    // One password fails by its length, the other by its letters.
    const QString cases[] = {QString(241, QLatin1Char('a')), QStringLiteral("Łódź")};
    for (const QString &password : cases) {
        // The first five characters are enough to tell the cases apart and keep the long password
        // out of the trace.
        SCOPED_TRACE(password.left(5).toStdString());
        messages.Clear();
        dialog.reset();
        TIBBackupDlg &dlg = Dialog();
        dlg.edtPasswort->setText(password);
        dlg.btnUebernehmen->click();
        ASSERT_EQ(messages.Messages().size(), 1u);
        QString reason;
        // The expected text comes from the check itself, so the test holds no copy of the wording.
        ASSERT_FALSE(CheckBackupPassword(password, &reason));
        EXPECT_EQ(messages.Last().Text(), reason);
        EXPECT_EQ(messages.Last().Icon(), IQORMsgDlg::miError);
        // The password is checked before a file is created, so not even a partial backup is left
        // behind.
        EXPECT_TRUE(QDir(folder).isEmpty());
        EXPECT_TRUE(dlg.isVisible());
    }
}

TEST_F(BackupDialog, AGoodRunReportsClosesAndKeepsTheFolder)
{
    TIBBackupDlg &dlg = Dialog();
    // Runs the complete backup with the real operation. The success message is answered by the
    // script, after which the dialog closes itself.
    dlg.btnUebernehmen->click();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Last().Text().startsWith(QStringLiteral("Die Datensicherung wurde ordnungsgemäß erstellt.")));
    EXPECT_TRUE(QFileInfo(File()).size() > 0);
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(component.LastDir(), QString()) << "the default folder is stored as empty";
    EXPECT_EQ(connection->db.Programm(), TQORIbDb::ProgrammKolvarendaten) << "the connection's product is put back";
}

TEST_F(BackupDialog, CancellingTheReplaceQuestionLeavesTheFileAndAsksNoShutdown)
{
    FakePowerOff powerOff;
    TestEnv::WriteFile(File(), QByteArrayLiteral("eine alte Sicherung"));
    // The box is on, so a run that took the cancel for a normal end would ask about the shutdown
    // and show up as a second message.
    component.ComputerShutDown = true;
    TIBBackupDlg &dlg = Dialog();
    ASSERT_TRUE(dlg.cbxPCherunterfahren->isChecked());
    messages.Answer(mrCancel);
    dlg.btnUebernehmen->click();

    ASSERT_EQ(messages.Messages().size(), 1u) << "no shutdown question after a cancel";
    const ScriptedMsgDlg::Message &question = messages.Last();
    EXPECT_EQ(question.Text(), QStringLiteral("Die Datei \"%1\" existiert bereits.\rMöchten Sie die vorhandene Datei "
                                              "ersetzen?")
                                   .arg(File()));
    // With a single database there is nothing to go on with, so no skip button is offered. The
    // test with two databases gets four buttons.
    EXPECT_EQ(question.CustomButtons(), QStringList{QStringLiteral("Ersetzen")});
    EXPECT_EQ(question.CommonButtons(), IQORMsgDlg::TCommonButtons(IQORMsgDlg::cbCancel));
    // Cancel is the default, so confirming the question without reading it keeps the old file.
    EXPECT_EQ(question.DefaultButton(), int(mrCancel));
    EXPECT_EQ(TestEnv::ReadFile(File()), QByteArrayLiteral("eine alte Sicherung"));
    EXPECT_TRUE(dlg.isVisible());
    // The controls are usable again after the cancel, so the user can change the name and start
    // anew.
    EXPECT_TRUE(dlg.btnUebernehmen->isEnabled());
    EXPECT_TRUE(dlg.edtBackupName->isEnabled());
    EXPECT_TRUE(dlg.cbxPCherunterfahren->isEnabled());
    EXPECT_EQ(powerOff.Calls, 0);
}

TEST_F(BackupDialog, ReplacingTheFileWritesANewBackup)
{
    TestEnv::WriteFile(File(), QByteArrayLiteral("alt"));
    TIBBackupDlg &dlg = Dialog();
    // Custom buttons are numbered from mrCustom in the order in which they are listed.
    messages.Answer(mrCustom); // "Ersetzen"
    dlg.btnUebernehmen->click();
    // The replace question and the success message.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_NE(TestEnv::ReadFile(File()), QByteArrayLiteral("alt"));
    EXPECT_EQ(dlg.result(), mrOk);
}

TEST_F(BackupDialog, ASkippedFileIsAnErrorEntryAndTheNextDatabaseIsBackedUp)
{
    TqorIBBRDatabaseItem *first = component.Databases().Item(0);
    // Both entries use the same connection, so only the prefixes keep their files apart.
    first->BackupPrefix = QStringLiteral("A_");
    first->SetDatabaseName(QStringLiteral("Erste"));
    TqorIBBRDatabaseItem *second = component.Databases().Add();
    second->SetDatabase(&connection->db);
    second->SetDatabaseName(QStringLiteral("Zweite"));
    second->BackupPrefix = QStringLiteral("B_");
    const QString firstFile = folder + QStringLiteral("A_") + BackupName + QStringLiteral(".bak");
    const QString secondFile = folder + QStringLiteral("B_") + BackupName + QStringLiteral(".bak");
    // Only the first target exists, so the question comes once and the second database runs
    // through without one.
    TestEnv::WriteFile(firstFile, QByteArrayLiteral("alt"));
    TIBBackupDlg &dlg = Dialog();
    // The second custom button in the list, hence mrCustom + 1.
    messages.Answer(mrCustom + 1); // "Überspringen"
    dlg.btnUebernehmen->click();

    ASSERT_EQ(messages.Messages().size(), 1u) << "no success message after a skip";
    const QString question = QStringLiteral("Die Datei \"%1\" existiert bereits.\rMöchten Sie die vorhandene Datei "
                                            "ersetzen oder die Datensicherung von \"Erste\" überspringen?")
                                 .arg(firstFile);
    EXPECT_EQ(messages.Last().Text(), question);
    EXPECT_EQ(messages.Last().CustomButtons(),
              QStringList({"Ersetzen", "Überspringen", "Immer ersetzen", "Immer überspringen"}));
    EXPECT_EQ(TestEnv::ReadFile(firstFile), QByteArrayLiteral("alt"));
    // Skipping the first database must not end the run.
    EXPECT_GT(QFileInfo(secondFile).size(), 0);
    ASSERT_EQ(dlg.lbDBError->count(), 1);
    EXPECT_EQ(dlg.lbDBError->item(0)->text(), QStringLiteral("Erste"));
    // The memo shows the question's "\r" as a line break.
    const QString shown = QString(question).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // An entry in the log consists of the database name, the question as shown and the answer
    // given, each starting on a new line.
    EXPECT_EQ(dlg.MemoFehler->toPlainText(), QStringList({"Erste", shown, "Überspringen"}).join(QLatin1Char('\n')));
    // After an error entry the dialog stays open, so the log can be read.
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(BackupDialog, ADatabaseThatCannotBeOpenedIsSkippedOnRequest)
{
    struct Case
    {
        const char *name;
        // Goes into BackupStopByDBError: true makes the dialog ask, false lets it go on without a
        // question.
        bool stopByError;
        bool asked;
    };
    const Case cases[] = {
        {"asked, Fortsetzen", true, true},
        {"never asked when the component goes on by itself", false, false},
    };
    TQORIbDb missing;
    // The folder "fehlt" is never created, so opening this database has to fail.
    missing.SetDatabaseName(folder + QStringLiteral("fehlt/nicht.fdb"));
    missing.SetParams(DbTest::ConnectParams());
    TqorIBBRDatabaseItem *first = component.Databases().Item(0);
    first->SetDatabase(&missing);
    first->SetDatabaseName(QStringLiteral("Erste"));
    first->BackupPrefix = QStringLiteral("A_");
    TqorIBBRDatabaseItem *second = component.Databases().Add();
    second->SetDatabase(&connection->db);
    second->SetDatabaseName(QStringLiteral("Zweite"));
    second->BackupPrefix = QStringLiteral("B_");
    const QString secondFile = folder + QStringLiteral("B_") + BackupName + QStringLiteral(".bak");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would find the backup of the first one and raise the
        // replace question.
        QFile::remove(secondFile);
        messages.Clear();
        dialog.reset();
        component.BackupStopByDBError = c.stopByError;
        // An answer is queued only where a question is expected.
        if (c.asked)
            messages.Answer(mrCustom); // "Fortsetzen"
        TIBBackupDlg &dlg = Dialog();
        dlg.btnUebernehmen->click();

        ASSERT_EQ(messages.Messages().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            const ScriptedMsgDlg::Message &question = messages.Last();
            // The error reported for the failed opening stands between start and end, so its
            // wording is not compared.
            EXPECT_TRUE(question.Text().startsWith(
                QStringLiteral("Bei Öffnen der Datenbank Erste ist ein Fehler aufgetreten:\r")));
            EXPECT_TRUE(question.Text().endsWith(QStringLiteral("\rMöchten Sie mit der nächsten Datenbank fortsetzen?")));
            EXPECT_EQ(question.CustomButtons(), QStringList({"Fortsetzen", "Immer fortsetzen"}));
            EXPECT_EQ(question.Icon(), IQORMsgDlg::miError);
        }
        EXPECT_GT(QFileInfo(secondFile).size(), 0);
        ASSERT_EQ(dlg.lbDBError->count(), 1);
        EXPECT_EQ(dlg.lbDBError->item(0)->text(), QStringLiteral("Erste"));
        // The log names the skip in both cases, whether the user chose to go on or the component
        // did so by itself.
        EXPECT_TRUE(dlg.MemoFehler->toPlainText().endsWith(QStringLiteral("\nÜberspringen")));
        EXPECT_TRUE(dlg.isVisible());
    }
}

TEST_F(BackupDialog, AFailedBackupIsLoggedAndAsksNoShutdown)
{
    FakePowerOff powerOff;
    // Shared with the component, so the test can still read Calls after the run.
    auto failing = std::make_shared<backuptest::FailingBackup>();
    component.SetOperation(failing);
    // The box is on, so the count of 0 power-offs below comes from the failure and not from a
    // cleared box.
    component.ComputerShutDown = true;
    TIBBackupDlg &dlg = Dialog();
    dlg.btnUebernehmen->click();

    EXPECT_EQ(failing->Calls, 1);
    // Only the error is shown: no success message and no shutdown question follow it.
    ASSERT_EQ(messages.Messages().size(), 1u);
    const ScriptedMsgDlg::Message &error = messages.Last();
    EXPECT_EQ(error.Text(), QStringLiteral("Es ist ein Fehler bei der Datensicherung von \"Mandantendatenbank\" "
                                           "aufgetreten.\rEs wurde keine Datensicherung angefertigt."));
    EXPECT_EQ(error.CommonButtons(), IQORMsgDlg::TCommonButtons(IQORMsgDlg::cbOK));
    EXPECT_TRUE(error.CustomButtons().isEmpty());
    EXPECT_EQ(error.Icon(), IQORMsgDlg::miError);
    ASSERT_EQ(dlg.lbDBError->count(), 1);
    EXPECT_EQ(dlg.lbDBError->item(0)->text(), QStringLiteral("Mandantendatenbank"));
    // The dialog turns to the error log by itself.
    EXPECT_EQ(dlg.PageControl->currentWidget(), dlg.tsFehlerprotokoll);
    // The line that FailingBackup appended to its log, which shows that the operation's own log
    // reaches the memo.
    EXPECT_TRUE(dlg.MemoFehler->toPlainText().contains(QStringLiteral("Kein Speicherplatz mehr auf dem Datenträger")));
    EXPECT_TRUE(dlg.MemoFehler->toPlainText().startsWith(QStringLiteral("Mandantendatenbank\n")));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(powerOff.Calls, 0);
    EXPECT_FALSE(QFileInfo::exists(File()));
}

TEST_F(BackupDialog, AGoodRunWithTheShutdownBoxAsksAndPowersOff)
{
    struct Case
    {
        const char *name;
        int answer;
        // Empty means that the fake accepts the power-off. Otherwise the request fails with this
        // text.
        QString refusal;
        int calls;
        bool reportsFailure;
    };
    const Case cases[] = {
        {"OK powers off", mrOk, QString(), 1, false},
        {"Abbrechen does nothing", mrCancel, QString(), 0, false},
        {"a refused power-off is reported", mrOk, QStringLiteral("Zugriff verweigert"), 1, true},
    };
    component.ComputerShutDown = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Created inside the loop, so Calls starts at 0 for each case and the previous handler is
        // back before the next one.
        FakePowerOff powerOff;
        powerOff.Refusal = c.refusal;
        // A backup left by the case before would bring up the replace question first and use up
        // the queued answer.
        QFile::remove(File());
        messages.Clear();
        dialog.reset();
        messages.Answer(c.answer);
        Dialog().btnUebernehmen->click();

        // One message is the countdown question. The second appears only when the power-off is
        // refused.
        ASSERT_EQ(messages.Messages().size(), c.reportsFailure ? 2u : 1u) << "no success message with the box";
        const ScriptedMsgDlg::Message &question = messages.Messages().front();
        EXPECT_EQ(question.Caption(), QStringLiteral("Information"));
        EXPECT_EQ(question.Instruction(), QStringLiteral("Computer wird heruntergefahren"));
        EXPECT_EQ(question.Text(),
                  QStringLiteral("Falls Sie diesen Vorgang abbrechen möchten, klicken Sie bitte auf \"Abbrechen\"."));
        EXPECT_EQ(question.CountDown(), 15);
        EXPECT_TRUE(question.AllowCancel());
        EXPECT_EQ(powerOff.Calls, c.calls);
        if (c.reportsFailure) {
            EXPECT_EQ(messages.Last().Text(), QStringLiteral("Der Computer konnte nicht heruntergefahren werden."));
            // The error text of the handler is passed on as the details of the message.
            EXPECT_EQ(messages.Last().Details(), c.refusal);
        }
        EXPECT_TRUE(QFileInfo::exists(File()));
        // The backup itself succeeded, so the dialog ends with mrOk even if the shutdown is
        // cancelled or refused.
        EXPECT_EQ(dialog->result(), mrOk);
    }
}

TEST_F(BackupDialog, InARemoteSessionTheShutdownBoxIsOffAndDisabled)
{
    // Set before Dialog() creates the dialog, and after SetUp has cleared the variable.
    qputenv("SSH_CONNECTION", "10.0.0.2 51000 10.0.0.1 22");
    FakePowerOff powerOff;
    // The component asks for the shutdown, but the remote session overrides it.
    component.ComputerShutDown = true;
    TIBBackupDlg &dlg = Dialog();
    EXPECT_FALSE(dlg.cbxPCherunterfahren->isChecked());
    EXPECT_FALSE(dlg.cbxPCherunterfahren->isEnabled());
    dlg.btnUebernehmen->click();
    // With the box off the run ends like one without a shutdown, with the success message and no
    // countdown.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Last().Text().startsWith(QStringLiteral("Die Datensicherung wurde ordnungsgemäß erstellt.")));
    EXPECT_EQ(powerOff.Calls, 0);
    EXPECT_FALSE(dlg.cbxPCherunterfahren->isEnabled()) << "enabling the controls after the run keeps it off";
}

TEST_F(BackupDialog, TheDiscStepRemovesItsFolderAfterAFailedCopy)
{
    const QString work = GetPrivateWorkDir();
    // The folders present beforehand are compared with those left afterwards, so the test need not
    // know the name of the temporary folder.
    const QStringList before = QDir(work).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    TIBBackupDlg &dlg = Dialog();
    dlg.edtBurnDir->setText(QStringLiteral("Sicherung"));
    const QString missing = folder + QStringLiteral("weg.bak");
    // Stands in for the result of a run. The file was never created, so copying it has to fail.
    dlg.WrittenFiles() = {missing};
    EXPECT_FALSE(dlg.BurnBackups());
    ASSERT_EQ(dlg.RunLog().size(), 1);
    EXPECT_TRUE(dlg.RunLog().first().startsWith(QStringLiteral("Die Datei \"%1\" konnte nicht nach \"").arg(missing)));
    EXPECT_TRUE(dlg.RunLog().first().endsWith(QStringLiteral("/Sicherung/weg.bak\" kopiert werden.")));
    EXPECT_EQ(QDir(work).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);

    // A burn folder that would leave the temporary folder is refused.
    dlg.WrittenFiles() = {File()};
    dlg.edtBurnDir->setText(QStringLiteral("../../draussen"));
    EXPECT_FALSE(dlg.BurnBackups());
    ASSERT_FALSE(dlg.RunLog().isEmpty());
    EXPECT_TRUE(dlg.RunLog().last().startsWith(QStringLiteral("Das Verzeichnis ")));
    EXPECT_TRUE(dlg.RunLog().last().endsWith(QStringLiteral(" konnte nicht angelegt werden.")));
    // From a folder directly below the work folder, two steps up lead to the parent of the work
    // folder. That is where "draussen" would have been created.
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(work + QStringLiteral("/../draussen"))));
    EXPECT_EQ(QDir(work).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
}

TEST_F(BackupDialog, TheDiscStepBurnsTheWrittenFilesFromATemporaryFolder)
{
    // Must come before Dialog(), because the list of backup types is already expected to hold the
    // disc entry when the dialog is up.
    FakeBurnEngineRegistered registered;
    const QString work = GetPrivateWorkDir();
    const QStringList before = QDir(work).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    TestEnv::WriteFile(File(), QByteArrayLiteral("eine Sicherung"));
    TIBBackupDlg &dlg = Dialog();
    ASSERT_EQ(dlg.cbBackupType->count(), 2);
    EXPECT_EQ(dlg.cbBackupType->itemText(1), QStringLiteral("auf CD/DVD brennen"));
    dlg.cbBackupType->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user.
    // The signal is sent by hand so that the dialog reacts.
    Q_EMIT dlg.cbBackupType->activated(1);
    EXPECT_EQ(dlg.btnUebernehmen->ButtonType(), btnBrennen);
    ASSERT_EQ(dlg.cbBrenner->count(), 1);
    EXPECT_EQ(dlg.cbBrenner->itemText(0), QStringLiteral("E: Brenner"));
    EXPECT_TRUE(dlg.btnUebernehmen->isEnabled());

    // The engine handed out is the fake registered above, which is what makes the static_cast
    // valid.
    auto &engine = static_cast<FakeBurnEngine &>(dlg.qorBurnMaster1->EnsureEngine());
    // rmfWritable is a bit position, so the flag is made by shifting 1 by it.
    engine.Medium = quint8(1u << rmfWritable);
    dlg.edtBurnDir->setText(QStringLiteral("Sicherung"));
    dlg.WrittenFiles() = {File()};
    ASSERT_TRUE(dlg.BurnBackups()) << dlg.RunLog().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(engine.Prepared, 1);
    ASSERT_EQ(engine.Folders.size(), 1);
    EXPECT_TRUE(engine.Folders.first().endsWith(QStringLiteral("/Sicherung/")));
    // The fake notes the files it finds in the folder, so this also shows that the copy was in
    // place before writing began.
    EXPECT_EQ(engine.FilesSeen, QStringList{BackupName + QStringLiteral(".bak")});
    // The name handed over for writing is the backup name without ".bak".
    EXPECT_EQ(engine.Written, BackupName);
    EXPECT_TRUE(engine.Ejected);
    EXPECT_EQ(QDir(work).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before) << "the folder goes after writing";
}

TEST_F(BackupDialog, MailIsOfferedWithASenderAndACancelledSendIsLogged)
{
    // Notes what it is given and returns 1, the code whose text MapiErrorText(1) supplies below.
    class CancellingSender : public IMailSender
    {
    public:
        int Send(const QString &, const QString &, const QStringList &recipients, const QStringList &files) override
        {
            Recipients = recipients;
            Files = files;
            return 1;
        }
        QStringList Recipients;
        QStringList Files;
    };
    auto sender = std::make_shared<CancellingSender>();
    // The registration outlasts the dialog, so the previous sender is kept and put back at the
    // end. Otherwise later tests would find a mail entry in the list of types.
    const auto previous = RegisterMailSender(sender);
    component.MailRecipient = QStringLiteral("lohn@firma.de;chef@firma.de");
    TIBBackupDlg &dlg = Dialog();
    ASSERT_EQ(dlg.cbBackupType->count(), 2);
    EXPECT_EQ(dlg.cbBackupType->itemText(1), QStringLiteral("als E-Mail versenden"));
    EXPECT_EQ(dlg.edtSubject->text(), BackupName) << "a blank subject takes the backup name";
    dlg.cbBackupType->setCurrentIndex(1);
    // As in the disc test, the signal has to be sent by hand after setCurrentIndex.
    Q_EMIT dlg.cbBackupType->activated(1);
    EXPECT_EQ(dlg.btnUebernehmen->ButtonType(), btnEMail);
    EXPECT_TRUE(dlg.pnlEMail->isVisible());
    EXPECT_FALSE(dlg.gbHinweis->isVisible());
    EXPECT_FALSE(dlg.cbxPCherunterfahren->isEnabled()) << "powering off only after a file target";
    EXPECT_TRUE(dlg.btnUebernehmen->isEnabled());
    dlg.edtSendTo->setText(QStringLiteral("lohn@firma.de;"));
    EXPECT_FALSE(dlg.btnUebernehmen->isEnabled()) << "a trailing \";\" makes an empty recipient";
    dlg.edtSendTo->setText(QStringLiteral("lohn@firma.de;chef@firma.de"));
    dlg.WrittenFiles() = {File()};
    // Returns false for a cancelled send. The text of the code is both logged and shown.
    EXPECT_FALSE(dlg.MailBackups());
    // The sender receives the recipients already split, one entry for each address.
    EXPECT_EQ(sender->Recipients, QStringList({"lohn@firma.de", "chef@firma.de"}));
    EXPECT_EQ(sender->Files, QStringList{File()});
    const QString text = MapiErrorText(1);
    EXPECT_EQ(dlg.RunLog(), QStringList{text});
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), text);
    RegisterMailSender(previous);
}
