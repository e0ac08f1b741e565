// The calculator pop-up opened from a calculator edit: keys and buttons,
// the first Enter computes and the second writes back, and numbers that
// are no finite value never reach the edit or the field.

#include "framework/edits/tfrmrechner.h"
#include "framework/edits/tdbeditex.h"
#include "framework/edits/teditex.h"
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

#include "framework/edits/teditbutton.h"

namespace {

// Opens the calculator of the edit by its button, into Form.
template <class Edit>
testing::AssertionResult OpenRechner(EditWindow<Edit> &w, TfrmRechner *&form)
{
    w.edit->SetDropDownTyp(ddRechner);
    w.Enter();
    QTest::mouseClick(w.edit->EditButton(), Qt::LeftButton);
    form = w.edit->template findChild<TfrmRechner *>();
    if (!form || !form->isVisible())
        return testing::AssertionFailure() << "the calculator did not open";
    return testing::AssertionSuccess();
}

QString Operator(TfrmRechner *form)
{
    return form->findChild<QLabel *>(QStringLiteral("lblOperator"))->text();
}

} // namespace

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
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        EditWindow<TEditEx> w;
        TfrmRechner *form = nullptr;
        ASSERT_TRUE(OpenRechner(w, form));
        QTest::keyClicks(form, QString::fromLatin1(c.keys));
        QTest::keyClick(form, Qt::Key_Return);
        EXPECT_EQ(form->Display(), QString::fromLatin1(c.display));
        EXPECT_EQ(Operator(form), QStringLiteral("="));
        EXPECT_TRUE(form->isVisible());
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
    QTest::keyClicks(form, QStringLiteral("12+3="));
    QTest::keyClicks(form, QStringLiteral("7"));
    EXPECT_EQ(form->Display(), QStringLiteral("7"));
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
    for (const char *caption : {"9", "8", "<-", "*", "4", "="})
        ClickButton(form, QString::fromLatin1(caption));
    EXPECT_EQ(form->Display(), QStringLiteral("36"));
    ClickButton(form, QStringLiteral("C"));
    EXPECT_EQ(form->Display(), QString());
    EXPECT_EQ(Operator(form), QString());
    EXPECT_EQ(form->Accumulator(), 0);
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
        QString keys;
        const char *message;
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
        w.edit->setText(QStringLiteral("alt"));
        ScriptedMsgDlg messages;
        TfrmRechner *form = nullptr;
        ASSERT_TRUE(OpenRechner(w, form));
        QTest::keyClicks(form, c.keys);
        if (c.message) {
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Last().Text(), QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(messages.Messages().empty());
        }
        EXPECT_EQ(form->Accumulator(), c.kept);
        form->WriteBack();
        EXPECT_EQ(w.edit->text(), QString::fromLatin1(c.written));
    }
}

TEST(Rechner, WritesTheFloatIntoTheFieldOfADataAwareEdit)
{
    DbTest::Session db(DbTest::NewDatabaseFile());
    db.Exec(QStringLiteral("CREATE TABLE LOHN (ID INTEGER NOT NULL PRIMARY KEY, BETRAG DOUBLE PRECISION)"));
    db.tr.CommitRetaining();
    db.Exec(QStringLiteral("INSERT INTO LOHN VALUES (1, 1)"));
    db.tr.CommitRetaining();
    db.sql.Close();
    TIBDataSet ds;
    ds.SetDatabase(&db.db);
    ds.SetTransaction(&db.tr);
    ds.SetSelectSQL(QStringLiteral("SELECT * FROM LOHN"));
    ds.SetModifySQL(QStringLiteral("UPDATE LOHN SET BETRAG = :BETRAG WHERE ID = :OLD_ID"));
    TDataSource source;
    source.SetDataSet(&ds);
    ds.Open();

    EditWindow<TDBEditEx> w;
    w.edit->SetDataSource(&source);
    w.edit->SetDataField(QStringLiteral("BETRAG"));
    TfrmRechner *form = nullptr;
    ASSERT_TRUE(OpenRechner(w, form));
    QTest::keyClicks(form, QStringLiteral("1/8"));
    QTest::keyClick(form, Qt::Key_Return);
    QTest::keyClick(form, Qt::Key_Return);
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

TEST(Rechner, StaysOpenAfterItsMessageWithTheValueBeforeTheErrorAndTakesTheNextInput)
{
    msgtest::RealMessages real;
    EditWindow<TEditEx> w;
    TfrmRechner *form = nullptr;
    ASSERT_TRUE(OpenRechner(w, form));
    const QPointer<TfrmRechner> calculator(form);
    QStringList shown;
    msgtest::DriveNextModal<QDialog>([&](QDialog *box) {
        shown << box->findChild<QLabel *>(QStringLiteral("Content"))->text();
        msgtest::SendKey(box, Qt::Key_Return);
    });
    QTest::keyClicks(form, QStringLiteral("8/0="));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Gleitkommadivision durch Null")});
    ASSERT_TRUE(calculator);
    EXPECT_TRUE(calculator->isVisible());
    EXPECT_EQ(calculator->Accumulator(), 8);
    EXPECT_EQ(Operator(calculator), QStringLiteral("/")) << "the division still pending";
    QTest::keyClicks(calculator, QStringLiteral("2="));
    EXPECT_EQ(calculator->Accumulator(), 4);
    QTest::keyClick(calculator, Qt::Key_Return);
    EXPECT_EQ(w.edit->text(), QStringLiteral("4"));
}
