// The number pad pop-up opened from a number edit: digits, comma and sign,
// writing back by Enter and OK, cancelling by Esc or a click elsewhere, and
// that it goes when it closes.

#include "framework/edits/tfrmziffern.h"
#include "framework/edits/teditex.h"
#include "platform/vcl/exception.h"
#include "tests/framework/edits/tst_editex_window.h"
#include "tests/support/exceptiontext.h"

namespace {

// Opens the digit pad of the edit by F3, into Form.
testing::AssertionResult OpenZiffern(EditWindow<TEditEx> &w, TfrmZiffern *&form)
{
    w.edit->SetDropDownTyp(ddZahlen);
    w.Enter();
    QTest::keyClick(w.edit, Qt::Key_F3);
    form = w.edit->findChild<TfrmZiffern *>();
    if (!form)
        return testing::AssertionFailure() << "the digit pad did not open";
    return testing::AssertionSuccess();
}

} // namespace

TEST(Ziffern, ButtonsBuildTheDisplay)
{
    const struct
    {
        const char *buttons; // separated by blanks
        const char *display;
    } cases[] = {
        {"1 2 , 5", "12,5"},   {"5 +/-", "-5"},  {"5 +/- +/-", "5"},
        {"+/-", ""},           {"1 2 <-", "1"},  {"1 2 C 3", "3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.buttons);
        EditWindow<TEditEx> w;
        TfrmZiffern *form = nullptr;
        ASSERT_TRUE(OpenZiffern(w, form));
        for (const QString &caption : QString::fromLatin1(c.buttons).split(u' '))
            ClickButton(form, caption);
        EXPECT_EQ(form->Display(), QString::fromLatin1(c.display));
        form->reject();
    }
}

TEST(Ziffern, EnterAndOkWriteBackEscCancels)
{
    const struct
    {
        const char *how;
        bool written;
    } cases[] = {{"Enter", true}, {"OK", true}, {"Esc", false}, {"close", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        EditWindow<TEditEx> w;
        w.edit->setText(QStringLiteral("alt"));
        TfrmZiffern *form = nullptr;
        ASSERT_TRUE(OpenZiffern(w, form));
        QPointer<TfrmZiffern> alive(form);
        QTest::keyClicks(form, QStringLiteral("4x2,7"));
        EXPECT_EQ(form->Display(), QStringLiteral("42,7"));
        if (c.how == std::string_view("Enter"))
            QTest::keyClick(form, Qt::Key_Return);
        else if (c.how == std::string_view("OK"))
            ClickButton(form, QStringLiteral("OK"));
        else if (c.how == std::string_view("Esc"))
            QTest::keyClick(form, Qt::Key_Escape);
        else
            form->close(); // what a click elsewhere does to a pop-up
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), c.written ? 1 : 2);
        EXPECT_EQ(w.edit->text(), c.written ? QStringLiteral("42,7") : QStringLiteral("alt"));
        RunDeferredDeletes();
        EXPECT_TRUE(alive.isNull());
    }
}

TEST(Ziffern, ASenderIsRequired)
{
    EXPECT_EQ(TestEnv::ExceptionText([&] { ShowZiffern(nullptr, nullptr); }), QStringLiteral("Ziffern: Sender fehlt."));
}
