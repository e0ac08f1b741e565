// The password login: the digest, the dialog's answers against the stored
// digest of a real client database, and when the main window asks at all.

#include "app/mainwindow/getmd5hash.h"
#include "app/mainwindow/tfrmlogin.h"
#include "app/mainwindow/tfrmmain.h"
#include "framework/core/qormodalresult.h"
#include "framework/core/tprogramconfig.h"
#include "framework/buttons/tqorbitbtn.h"
#include "tests/app/mainwindow/tst_mainwindow_fixture.h"
#include "tests/framework/messages/tst_msg_helpers.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// Tests the password login in three layers: the digest function, the login dialog alone, and the
// main window's Login that decides whether to show the dialog. The tests store a digest under the
// setting PASSWORT, and the dialog compares the digest of the entry with it. LoginTest shows the
// dialog without blocking, so a test can type, click and then read the result. MainLoginTest calls
// Login, which does not return before the dialog is closed, so the answer has to be queued before
// the call.
TEST(GetMD5Hash, UpperCaseHexOfTheTextAsSevenBitAscii)
{
    const struct
    {
        QString text;
        const char *digest;
    } cases[] = {
        {QString(), "D41D8CD98F00B204E9800998ECF8427E"},
        {QStringLiteral("abc"), "900150983CD24FB0D6963F7D28E17F72"},
        {QStringLiteral("passwort"), "E25758FB5E22E04FB95A715800C16E9B"},
        {QStringLiteral("message digest"), "F96B697D7CB7938D525A2F31AAF161D0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(GetMD5Hash(c.text), QString::fromLatin1(c.digest));
    }

    // Every character beyond 7 bits, one from beyond the 16-bit range too,
    // counts as one "?".
    const QString question = GetMD5Hash(QStringLiteral("K?se"));
    for (const QString &text : {QStringLiteral("Käse"), QStringLiteral("K€se"), QStringLiteral("K\U0001F600se")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(GetMD5Hash(text), question);
    }
    // The "ä" is replaced, not reduced to its base letter "a".
    EXPECT_NE(GetMD5Hash(QStringLiteral("Kase")), question);
}

// The dialog on its own, shown without a modal loop, with message boxes recorded instead of shown.
class LoginTest : public ClientDatabaseTest
{
protected:
    void SetUp() override
    {
        ClientDatabaseTest::SetUp();
        // The dialog works on the data module's database, so the base class has to set that up
        // first.
        frm = std::make_unique<TfrmLogin>(dmDaten->dbMandant);
        frm->show();
        edt = frm->edtPasswort;
    }

    void TearDown() override
    {
        // The dialog goes before the base class takes down the database it was created on.
        frm.reset();
        ClientDatabaseTest::TearDown();
    }

    void Attempt(const QString &password)
    {
        edt->setFocus();
        edt->clear();
        QTest::keyClicks(edt, password);
        // As a mouse click would.
        frm->btnEinloggen->setFocus();
        // click() alone would leave the focus in the edit. With the focus moved to the button
        // first, a test can tell that the dialog itself puts it back after a wrong password.
        frm->btnEinloggen->click();
    }

    std::unique_ptr<TfrmLogin> frm;
    // Points into frm and is valid only while the dialog exists.
    QLineEdit *edt = nullptr;
    ScriptedMsgDlg messages;
};

TEST_F(LoginTest, DialogAsLaidOut)
{
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Anmeldung"));
    EXPECT_STREQ(frm->metaObject()->className(), "TfrmLogin");
    EXPECT_EQ(frm->size(), QSize(295, 98));
    EXPECT_EQ(frm->labPrompt->text(), QStringLiteral("Bitte geben Sie Ihr Passwort ein"));
    EXPECT_EQ(frm->btnEinloggen->text(), QStringLiteral("Einloggen"));
    EXPECT_EQ(frm->btnBeenden->text(), QStringLiteral("Beenden"));
    // As the default button it is what Enter in the edit triggers.
    EXPECT_TRUE(frm->btnEinloggen->isDefault());
    EXPECT_EQ(edt->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edt->maxLength(), 20);
    // Tab leads from the entry straight to the login button.
    EXPECT_EQ(edt->nextInFocusChain(), frm->btnEinloggen);
}

TEST_F(LoginTest, WrongPasswordKeepsTheDialogUntilTheRightOne)
{
    // The setting holds the digest, never the password itself.
    WriteEinstellung(QStringLiteral("PASSWORT"), GetMD5Hash(QStringLiteral("Geheim7")));

    // Differs from the stored password only in the case of its first letter, which is enough to be
    // refused.
    Attempt(QStringLiteral("geheim7"));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Passwort ist falsch!"));
    EXPECT_EQ(messages.Last().Icon(), IQORMsgDlg::miInformation);
    EXPECT_TRUE(frm->isVisible());
    // A refused try sets no result, so a caller waiting on the dialog goes on waiting.
    EXPECT_EQ(frm->result(), mrNone);
    EXPECT_EQ(edt->text(), QStringLiteral("geheim7")) << "the entry stays for correction";
    EXPECT_EQ(frm->focusWidget(), edt);

    // There is no limit on attempts; Enter logs in.
    Attempt(QStringLiteral("falsch"));
    // The wrong entry is still in the edit and is emptied before the right password is typed.
    edt->clear();
    QTest::keyClicks(edt, QStringLiteral("Geheim7"));
    QTest::keyClick(edt, Qt::Key_Return);
    // One message for each of the two wrong tries and none for the right one.
    EXPECT_EQ(messages.Messages().size(), 2u);
    EXPECT_FALSE(frm->isVisible());
    EXPECT_EQ(frm->result(), mrOk);
}

TEST_F(LoginTest, EmptyEntryIsRefusedWithoutReadingTheDatabase)
{
    WriteEinstellung(QStringLiteral("PASSWORT"), GetMD5Hash(QStringLiteral("Geheim7")));
    // With the database closed, the request for a password below can only come from a check made
    // before the stored digest is looked up.
    dmDaten->dbMandant->Close();
    Attempt(QString());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Bitte geben Sie ein Passwort ein!"));
    EXPECT_EQ(messages.Last().Icon(), IQORMsgDlg::miNone);
    EXPECT_TRUE(frm->isVisible());
}

TEST_F(LoginTest, DefaultPasswordLogsInAfterTheWarning)
{
    // Taken from the program's configuration, so the test holds whatever the default is.
    const QString standard = TProgramConfig::Instance().DefaultLoginPassword();
    WriteEinstellung(QStringLiteral("PASSWORT"), GetMD5Hash(standard));
    Attempt(standard);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(),
              QStringLiteral("Ihr Passwort steht noch auf dem Standartwert!\rBitte ändern Sie dieses..."));
    EXPECT_EQ(messages.Last().Icon(), IQORMsgDlg::miInformation);
    // The message only warns; the login goes through all the same.
    EXPECT_EQ(frm->result(), mrOk);
}

// GetMD5Hash gives upper case and the comparison heeds case, so a digest stored in lower case fits
// no entry. Having no digest stored does not open the program either.
TEST_F(LoginTest, StoredDigestMustMatchExactly)
{
    const struct
    {
        const char *name;
        QString stored;
    } cases[] = {
        {"lower case", GetMD5Hash(QStringLiteral("Geheim7")).toLower()},
        {"none set", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteEinstellung(QStringLiteral("PASSWORT"), c.stored);
        // One dialog and one recorder serve both cases, so the count starts again for each.
        messages.Clear();
        Attempt(QStringLiteral("Geheim7"));
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(), QStringLiteral("Passwort ist falsch!"));
        EXPECT_TRUE(frm->isVisible());
    }
}

TEST_F(LoginTest, BeendenEscAndCloseBoxCancel)
{
    const std::function<void()> ways[] = {
        [&] { frm->btnBeenden->click(); },
        [&] { QTest::keyClick(edt, Qt::Key_Escape); },
        [&] { frm->close(); },
    };
    for (const auto &way : ways) {
        // The way before has hidden the dialog, so it is shown again for each one.
        frm->show();
        edt->setFocus();
        QTest::keyClicks(edt, QStringLiteral("irgendwas"));
        way();
        EXPECT_FALSE(frm->isVisible());
        EXPECT_EQ(frm->result(), mrCancel);
    }
    // A half-typed entry is dropped without a question.
    EXPECT_TRUE(messages.Messages().empty());
}

// The main window asks only when the setting is on; a damaged value asks too.
class MainLoginTest : public ClientDatabaseTest
{
protected:
    // Answers the login window once it is up: types Password and clicks
    // Einloggen, or clicks Beenden when Password is null. Records whether
    // it came.
    void AnswerLogin(const QString &password)
    {
        // The timer fires once an event loop runs, which is the dialog's own while Login waits. It
        // therefore has to be set before Login is called.
        QTimer::singleShot(0, [this, password] {
            auto *login = qobject_cast<TfrmLogin *>(QApplication::activeModalWidget());
            if (!login)
                return;
            asked = true;
            // Null and empty differ here: a null text clicks Beenden, while an empty one would be
            // entered as a password.
            if (password.isNull()) {
                login->btnBeenden->click();
                return;
            }
            login->edtPasswort->setText(password);
            login->btnEinloggen->click();
        });
    }

    // Stays false when no login window is up as the timer fires. A test with several logins has to
    // reset it before each.
    bool asked = false;
};

TEST_F(MainLoginTest, AsksUnlessTheSettingIsZeroOrEmpty)
{
    WriteEinstellung(QStringLiteral("PASSWORT"), GetMD5Hash(QStringLiteral("Geheim7")));
    const struct
    {
        const char *value;
        bool asks;
    } cases[] = {{"1", true}, {"0", false}, {"", false}, {"ja", true}, {"2", true}};
    // One window serves all cases, so Login must read the setting anew on each call.
    TfrmMain frm;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        WriteEinstellung(QStringLiteral("PASSWORTABFRAGE"), QString::fromLatin1(c.value));
        asked = false;
        AnswerLogin(QStringLiteral("Geheim7"));
        EXPECT_TRUE(frm.Login());
        // If no dialog came, the timer from AnswerLogin is still waiting. It has to fire here,
        // find no window and be gone, or it would answer the dialog of the next case.
        QCoreApplication::processEvents();
        EXPECT_EQ(asked, c.asks);
        EXPECT_FALSE(frm.isVisible()) << "the login runs before the window is shown";
    }
}

TEST_F(MainLoginTest, BeendenRefusesTheStart)
{
    WriteEinstellung(QStringLiteral("PASSWORTABFRAGE"), QStringLiteral("1"));
    // Local to this test, because the fixture is also used with the real message boxes below.
    ScriptedMsgDlg messages;
    {
        // In a block of its own, so that the window is destroyed before the data module is
        // checked.
        TfrmMain frm;
        AnswerLogin(QString());
        EXPECT_FALSE(frm.Login());
        EXPECT_TRUE(asked);
        EXPECT_FALSE(frm.isVisible());
    }
    EXPECT_TRUE(messages.Messages().empty());
    // The window has freed the data module on its way out, after a refused start too.
    EXPECT_EQ(dmDaten, nullptr);
}

// After "Passwort ist falsch!", answered in the real box by Enter, the entry
// is selected, so that the next try replaces it: whether the try came by
// Enter in the edit (which keeps the focus) or by a click on "Einloggen".
TEST_F(MainLoginTest, AfterAWrongPasswordTheEntryIsSelected)
{
    WriteEinstellung(QStringLiteral("PASSWORTABFRAGE"), QStringLiteral("1"));
    WriteEinstellung(QStringLiteral("PASSWORT"), GetMD5Hash(QStringLiteral("Geheim7")));
    const msgtest::RealMessages real;
    const struct
    {
        const char *name;
        std::function<void(TfrmLogin *)> tryIt;
    } ways[] = {
        {"Enter", [](TfrmLogin *login) { QTest::keyClick(login->windowHandle(), Qt::Key_Return); }},
        {"a click on Einloggen",
         [](TfrmLogin *login) {
             // Keys and clicks go to the window rather than to a widget, so that Qt finds the
             // receiver by focus or position as for real input. The button's geometry serves as
             // window coordinates because it is relative to its parent.
             QTest::mouseClick(login->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                               login->btnEinloggen->geometry().center());
         }},
    };
    TfrmMain frm;
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        QStringList shown;
        bool driven = false;
        // Only registers what to do with the next login window; the steps run inside Login below,
        // which blocks until Escape closes the dialog.
        msgtest::DriveNextModal<TfrmLogin>(
            [&](TfrmLogin *login) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(login));
                QWindow *window = login->windowHandle();
                for (const char c : {'f', 'a', 'l', 's', 'c', 'h'})
                    QTest::keyClick(window, c);
                // Registered before the try, because the try does not return until the message box
                // is answered.
                msgtest::DriveNextModal<QDialog>([&](QDialog *box) {
                    shown << box->findChild<QLabel *>(QStringLiteral("Content"))->text();
                    QTest::keyClick(box->windowHandle(), Qt::Key_Return);
                });
                way.tryIt(login);
                // Handles what is still queued after the box has closed, before focus and
                // selection are looked at.
                QCoreApplication::processEvents();
                EXPECT_EQ(shown, QStringList{QStringLiteral("Passwort ist falsch!")});
                QLineEdit *edit = login->edtPasswort;
                EXPECT_EQ(login->focusWidget(), edit);
                EXPECT_EQ(edit->text(), QStringLiteral("falsch"));
                EXPECT_EQ(edit->selectedText(), edit->text()) << "the entry is selected";
                QTest::keyClick(window, 'x');
                EXPECT_EQ(edit->text(), QStringLiteral("x")) << "typing replaces it";
                QTest::keyClick(window, Qt::Key_Escape);
            },
            &driven);
        EXPECT_FALSE(frm.Login());
        // Without this the test would pass even if no login window came and none of the checks
        // above ran.
        EXPECT_TRUE(driven);
    }
}

} // namespace
