// What the clerk types replaces what an editor shows, and a typed personnel
// number is always looked up, however often the window lost the activation
// meanwhile: to another window, a pick list cancelled with Esc or a message
// box.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"
#include "tests/framework/messages/tst_msg_helpers.h"

#include <QTest>

namespace {

class EntryKeysTest : public RowsTest
{
protected:
    // Enter until the editor of Field has the focus.
    static void EnterTo(const QString &editor)
    {
        for (int i = 0; i < 12 && Focused() != editor; ++i)
            Press(Qt::Key_Return);
        ASSERT_EQ(Focused(), editor);
    }

    // Types Number over what the personnel-number edit holds, as it was left
    // selected by the last look-up.
    void TypeNumber(const QString &number) const
    {
        ASSERT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
        Type(number);
        ASSERT_EQ(frame()->edtPersonalNr->text(), number);
    }

    // Another window of the desktop is shown and activated, then closed: the
    // main window gets the activation back.
    void SwitchWindows() const
    {
        QWidget other;
        other.show();
        Activate(&other);
        other.close();
        Activate(main.get());
    }

    // The next modal window gets Key once it is active; afterwards the main
    // window is active again, as the desktop does it.
    void AnswerNextModal(Qt::Key key, int *shown = nullptr) const
    {
        msgtest::DriveNextModal<QDialog>([key, shown](QDialog *window) {
            Activate(window);
            QWidget *focused = window->focusWidget();
            QTest::keyClick(focused ? focused : window, key);
            if (shown)
                ++*shown;
        });
    }
};

TEST_F(EntryKeysTest, TheHoursTypedAfterF2AndEnterReplaceTheShownValue)
{
    StoreRow(1, 51);
    Exec({QStringLiteral("update KVR_BEWDAT set ARBEITSSTUNDEN = 3")});
    ChoosePerson(QStringLiteral("1001"));
    Press(Qt::Key_F2);
    EnterTo(QStringLiteral("edtKOSTENSTELLE"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("200"));
    EXPECT_EQ(F("KSTNUMMER")->AsString(), QStringLiteral("100")) << "not yet written";
    EnterTo(QStringLiteral("edtARBEITSSTUNDEN"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
    Press(Qt::Key_Return);
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(StoredRows(QStringLiteral("ARBEITSSTUNDEN = 4 and KOSTENSTELLE = 52")), 1);
}

TEST_F(EntryKeysTest, ATypedNumberIsLookedUpAfterTheWindowCameBack)
{
    const struct
    {
        const char *meanwhile;
        std::function<void()> run;
    } cases[] = {
        {"another window", [this] { SwitchWindows(); }},
        {"the pick cancelled with Esc",
         [this] {
             AnswerNextModal(Qt::Key_Escape);
             Press(Qt::Key_F3);
             Activate(main.get());
         }},
    };
    StoreRow(1, 51);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.meanwhile);
        ChoosePerson(QStringLiteral("1001"));
        ASSERT_EQ(frame()->edtPersonalName->text(), QStringLiteral("Muster, Max"));
        ASSERT_EQ(Rows()->RecordCount(), 1);
        TypeNumber(QStringLiteral("1002"));
        c.run();
        ASSERT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
        Press(Qt::Key_Return);
        EXPECT_EQ(frame()->edtPersonalName->text(), QStringLiteral("Beispiel, Erika"));
        EXPECT_EQ(Rows()->RecordCount(), 0) << "1002 has no rows, 1001 has one";
        EXPECT_EQ(frame()->edtPersonalNr->EntryText(), QStringLiteral("1002"));
    }
}

TEST_F(EntryKeysTest, AnUnknownNumberIsRefusedAtEveryEnterAfterItsMessage)
{
    msgtest::RealMessages real;
    ChoosePerson(QStringLiteral("1001"));
    TypeNumber(QStringLiteral("9999"));
    int shown = 0;
    for (int enter = 1; enter <= 2; ++enter) {
        SCOPED_TRACE(enter);
        AnswerNextModal(Qt::Key_Return, &shown);
        Press(Qt::Key_Return);
        Activate(main.get());
        EXPECT_EQ(shown, enter) << "\"Personalnummer ist nicht vorhanden.\" again";
        EXPECT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
        EXPECT_EQ(frame()->edtPersonalNr->text(), QStringLiteral("9999"));
    }
}

} // namespace
