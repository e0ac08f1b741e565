// The calculator pop-up opened from a calculator edit: keys and buttons,
// the first Enter computes and the second writes back, and numbers that
// are no finite value never reach the edit or the field.

#include "framework/edits/tfrmrechner.h"
#include "framework/edits/tdbeditex.h"
#include "framework/edits/teditex.h"
#include "framework/core/qormodalresult.h"
#include "framework/messages/tqortaskmessageform.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"
#include "platform/ibx/tibdataset.h"
#include "tests/framework/edits/tst_editex_window.h"
#include "tests/framework/messages/tst_msg_helpers.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testdatabase.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "framework/edits/teditbutton.h"

namespace {

// Opens the calculator of the edit by its button, into Form.
template <class Edit>
testing::AssertionResult OpenRechner(EditWindow<Edit> &w, TfrmRechner *&form)
{
    // The drop-down kind has to be set before the click, because the same button opens whatever
    // kind the edit is set to. The calculator is then looked up among the edit's children, so form
    // is null when nothing opened.
    w.edit->SetDropDownTyp(ddRechner);
    w.Enter();
    QTest::mouseClick(w.edit->EditButton(), Qt::LeftButton);
    // The template keyword is needed because the type of w.edit depends on Edit; without it the
    // compiler reads the < as a comparison.
    form = w.edit->template findChild<TfrmRechner *>();
    // A form that exists but is hidden counts as not opened, so finding the child is not enough.
    if (!form || !form->isVisible())
        return testing::AssertionFailure() << "the calculator did not open";
    return testing::AssertionSuccess();
}

QString Operator(TfrmRechner *form)
{
    // The label is found by its object name, so renaming it in the form means changing it here
    // too.
    return form->findChild<QLabel *>(QStringLiteral("lblOperator"))->text();
}

} // namespace

// Takes two Enters per case: the first acts like "=", the second writes the shown result into the
// edit and closes the form. In "12++3" the second plus replaces the pending one, giving 15. In
// "12+3=*2" the result 15 becomes the left operand, giving 30. "10/4" shows the decimal comma,
// "2,5".
TEST(Rechner, KeysComputeAndTheSecondEnterWritesBack)
{
    const struct
    {
        const char *keys;
        const char *display;
    } cases[] = {
        {"12+3", "15"},  {"12++3", "15"}, {"7*6", "42"},      {"1-4", "-3"},
        {"10/4", "2,5"}, {"0,5*3", "1,5"}, {"12+3=*2", "30"}, {"2*3+1", "7"},
    };
    // A new window and calculator per case, so no number or pending operator carries over from the
    // case before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        EditWindow<TEditEx> w;
        TfrmRechner *form = nullptr;
        ASSERT_TRUE(OpenRechner(w, form));
        QTest::keyClicks(form, QString::fromLatin1(c.keys));
        QTest::keyClick(form, Qt::Key_Return);
        EXPECT_EQ(form->Display(), QString::fromLatin1(c.display));
        // The "=" marks a finished computation. In that state the next Enter writes back instead
        // of computing.
        EXPECT_EQ(Operator(form), QStringLiteral("="));
        EXPECT_TRUE(form->isVisible());
        // Taken before the closing Enter, since closing schedules the form's deletion. The raw
        // pointer may be read for result() until RunDeferredDeletes has run; after that the guard
        // tells whether the form is really gone.
        QPointer<TfrmRechner> alive(form);
        QTest::keyClick(form, Qt::Key_Return);
        EXPECT_EQ(w.edit->text(), QString::fromLatin1(c.display));
        EXPECT_EQ(form->result(), 1);
        RunDeferredDeletes();
        EXPECT_TRUE(alive.isNull());
    }
}

TEST(Rechner, AfterAResultADigitStartsANewNumberAndACommaAppends)
{
    EditWindow<TEditEx> w;
    TfrmRechner *form = nullptr;
    ASSERT_TRUE(OpenRechner(w, form));
    // The display holds 15 here. The 7 has to replace it, giving "7" and not "157".
    QTest::keyClicks(form, QStringLiteral("12+3="));
    QTest::keyClicks(form, QStringLiteral("7"));
    EXPECT_EQ(form->Display(), QStringLiteral("7"));
    // 7+1 leaves 8 as a result again. Unlike a digit, the comma continues that result, so "8," is
    // shown and not a new number.
    QTest::keyClicks(form, QStringLiteral("+1="));
    QTest::keyClicks(form, QStringLiteral(","));
    EXPECT_EQ(form->Display(), QStringLiteral("8,"));
    form->reject();
}

TEST(Rechner, ButtonsWorkLikeKeys)
{
    EditWindow<TEditEx> w;
    TfrmRechner *form = nullptr;
    ASSERT_TRUE(OpenRechner(w, form));
    // 9 and 8 make 98, "<-" takes the 8 away, and 9*4 gives 36.
    for (const char *caption : {"9", "8", "<-", "*", "4", "="})
        ClickButton(form, QString::fromLatin1(caption));
    EXPECT_EQ(form->Display(), QStringLiteral("36"));
    ClickButton(form, QStringLiteral("C"));
    EXPECT_EQ(form->Display(), QString());
    EXPECT_EQ(Operator(form), QString());
    // C resets the stored number along with the display and the operator, so nothing of the 36 can
    // enter the next computation.
    EXPECT_EQ(form->Accumulator(), 0);
    // The 5 is typed but never computed, so the accumulator keeps the 0 that C left. The take-over
    // button writes the accumulator.
    QTest::keyClicks(form, QStringLiteral("5"));
    for (QPushButton *button : form->findChildren<QPushButton *>()) {
        if (button->text() == u"Ergebnis übernehmen")
            QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(w.edit->text(), QStringLiteral("0")); // the result, not the display
}

TEST(Rechner, NonFiniteOrUnreadableNumbersAreRefusedAndTheValueKept)
{
    const QString huge(200, QLatin1Char('9')); // about 1E+200: its square overflows
    const struct
    {
        const char *name;
        // A QString, unlike the other texts, because the overflow case is assembled from huge at
        // run time.
        QString keys;
        const char *message;
        // What the accumulator must still hold after the keys. The overflow case can be compared
        // exactly: 200 nines differ from 1E+200 by 1, far less than a double can resolve there, so
        // both are the same double.
        double kept;
        const char *written;
    } cases[] = {
        {"division by zero", QStringLiteral("8/0="), "Gleitkommadivision durch Null", 8, "8"},
        {"division by a written zero", QStringLiteral("8/0,0="), "Gleitkommadivision durch Null", 8, "8"},
        {"overflow", huge + QLatin1Char('*') + huge + QLatin1Char('='), "Gleitkommaüberlauf", 1e200, "1E+200"},
        {"unreadable number", QStringLiteral("1,2,3+"), "'1,2,3' ist kein gültiger Gleitkommawert", 0, "0"},
        // a second operator only changes the pending one
        {"second operator", QStringLiteral("8+="), nullptr, 8, "8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EditWindow<TEditEx> w;
        // The old text makes a write visible: "0" after the unreadable number can come only from
        // WriteBack, not from an edit left untouched.
        w.edit->setText(QStringLiteral("alt"));
        ScriptedMsgDlg messages;
        TfrmRechner *form = nullptr;
        ASSERT_TRUE(OpenRechner(w, form));
        QTest::keyClicks(form, c.keys);
        if (c.message) {
            // Exactly one message is expected, and the test stops here without it, since Last()
            // needs a message to return.
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Last().Text(), QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(messages.Messages().empty());
        }
        EXPECT_EQ(form->Accumulator(), c.kept);
        // Called directly, so that no Enter comes in between that might compute again before
        // writing.
        form->WriteBack();
        EXPECT_EQ(w.edit->text(), QString::fromLatin1(c.written));
    }
}

TEST(Rechner, WritesTheFloatIntoTheFieldOfADataAwareEdit)
{
    DbTest::Session db(DbTest::NewDatabaseFile());
    db.Exec(QStringLiteral("CREATE TABLE LOHN (ID INTEGER NOT NULL PRIMARY KEY, BETRAG DOUBLE PRECISION)"));
    // The new table has to be committed before a statement can insert into it.
    db.tr.CommitRetaining();
    db.Exec(QStringLiteral("INSERT INTO LOHN VALUES (1, 1)"));
    db.tr.CommitRetaining();
    db.sql.Close();
    TIBDataSet ds;
    ds.SetDatabase(&db.db);
    ds.SetTransaction(&db.tr);
    ds.SetSelectSQL(QStringLiteral("SELECT * FROM LOHN"));
    // OLD_ID stands for the record's ID as it was before editing, so the update finds the row even
    // if the key had been changed.
    ds.SetModifySQL(QStringLiteral("UPDATE LOHN SET BETRAG = :BETRAG WHERE ID = :OLD_ID"));
    TDataSource source;
    source.SetDataSet(&ds);
    ds.Open();

    EditWindow<TDBEditEx> w;
    w.edit->SetDataSource(&source);
    w.edit->SetDataField(QStringLiteral("BETRAG"));
    TfrmRechner *form = nullptr;
    ASSERT_TRUE(OpenRechner(w, form));
    // 1/8 is 0.125, which a double holds exactly, so the field can be compared without a tolerance
    // and 0.125 * 1000 is exactly 125 in the query below.
    QTest::keyClicks(form, QStringLiteral("1/8"));
    QTest::keyClick(form, Qt::Key_Return);
    QTest::keyClick(form, Qt::Key_Return);
    // Writing back puts the dataset into edit state but does not post. The database changes with
    // the Post and commit that follow.
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(w.edit->Field()->AsFloat(), 0.125);
    ds.Post();
    db.tr.CommitRetaining();
    EXPECT_EQ(db.Int64(QStringLiteral("SELECT CAST(BETRAG * 1000 AS INTEGER) FROM LOHN")), 125);
}

TEST(Rechner, ASenderIsRequired)
{
    EXPECT_EQ(TestEnv::ExceptionText([&] { ShowRechner(nullptr, nullptr); }), QStringLiteral("Kalnder: Sender fehlt."));
}

// "8/0=" through the window as a clerk types it: the real error box is
// answered by Enter or a click on its button (an open pop-up would take both),
// the calculator shows the result so far and takes the next input.
TEST(Rechner, AfterItsMessageIsAnsweredItShowsTheResultSoFarAndTakesTheNextInput)
{
    const struct
    {
        const char *name;
        // Answers go to the box's window and not to the widget, so Qt routes them as real input.
        // An open pop-up would then catch them, which sending to the widget would hide.
        std::function<void(QDialog *)> answer;
    } answers[] = {
        {"Enter", [](QDialog *box) { QTest::keyClick(box->windowHandle(), Qt::Key_Return); }},
        {"a click on OK",
         [](QDialog *box) {
             auto *form = qobject_cast<TQORTaskMessageForm *>(box);
             // A failed ASSERT leaves just this lambda. The box is then still open, and the caller
             // reports and closes it.
             ASSERT_NE(form, nullptr);
             QPushButton *ok = form->Button(mrOk);
             ASSERT_NE(ok, nullptr);
             // The click is aimed at the window, so the button's centre is converted to the box's
             // coordinates.
             QTest::mouseClick(box->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                               ok->mapTo(box, ok->rect().center()));
         }},
    };
    msgtest::RealMessages real;
    for (const auto &answer : answers) {
        SCOPED_TRACE(answer.name);
        EditWindow<TEditEx> w;
        w.edit->SetDropDownTyp(ddRechner);
        w.Enter();
        QWindow *window = w.window.windowHandle();
        QTest::keyClick(window, Qt::Key_F3);
        // A guarded pointer, because the calculator might be destroyed while the message is open;
        // it is tested again before further use.
        const QPointer<TfrmRechner> calculator(w.edit->findChild<TfrmRechner *>());
        ASSERT_TRUE(calculator && calculator->isVisible());
        for (const char c : {'8', '/', '0'})
            QTest::keyClick(window, c);
        QStringList shown;
        int boxes = 0;
        // Must be set up before "=" is typed: that key opens the modal box, and keyClick does not
        // return until the box is closed.
        msgtest::DriveNextModal<QDialog>([&](QDialog *box) {
            ++boxes;
            shown << box->findChild<QLabel *>(QStringLiteral("Content"))->text();
            // A box that the answer does not reach, and any box it brings
            // instead, fail the test and are closed.
            QTimer watchdog;
            // Closing a second box keeps its event loop from blocking the test, and counting it
            // makes boxes 2, which fails the check below.
            QObject::connect(&watchdog, &QTimer::timeout, [&] {
                auto *other = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (other && other != box) {
                    ++boxes;
                    other->done(-1);
                }
            });
            // Started before the answer, since the answer itself may open another box and wait in
            // it.
            watchdog.start(0);
            answer.answer(box);
            QCoreApplication::processEvents();
            if (box->isVisible()) {
                ADD_FAILURE() << "the answer did not reach the box";
                box->done(-1);
            }
        });
        QTest::keyClick(window, '=');
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(shown, QStringList{QStringLiteral("Gleitkommadivision durch Null")});
        ASSERT_TRUE(calculator);
        EXPECT_TRUE(calculator->isVisible());
        EXPECT_EQ(calculator->Display(), QStringLiteral("8")) << "the result so far";
        // The 5 must start a new number and the refused division must be forgotten. 5+3 gives 8;
        // appending to the shown 8 would give 85+3 = 88, and a division still pending would give
        // 8/5+3 = 4,6.
        for (const char c : {'5', '+', '3', '='})
            QTest::keyClick(window, c);
        EXPECT_EQ(calculator->Display(), QStringLiteral("8"));
        EXPECT_EQ(calculator->Accumulator(), 8);
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_EQ(w.edit->text(), QStringLiteral("8"));
        // Passes whether the calculator is just hidden or already deleted.
        EXPECT_FALSE(calculator && calculator->isVisible());
    }
}
