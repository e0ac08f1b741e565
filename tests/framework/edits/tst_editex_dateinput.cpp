// Date input through a calendar edit: short inputs completed on leaving,
// the date letters, the characters that pass, and a text that is no date.

#include "framework/core/qorformatsettings.h"
#include "framework/core/qorstrutils.h"
#include "framework/edits/teditex.h"
#include "tests/framework/edits/tst_editex_window.h"
#include "tests/support/scriptedmsgdlg.h"

namespace {

// A fixed Sunday in mid March, so completed dates and the letters for up to two days either way
// give the same result on whatever day the tests run.
const QDate TestToday(2026, 3, 15);

// Holds a calendar edit under a fixed today. The today function lives outside the fixture, so
// TearDown takes it back for the tests that follow.
class EditExDateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetTodayFunction([] { return TestToday; });
        w.edit->SetDropDownTyp(ddKalender);
    }
    void TearDown() override { SetTodayFunction({}); }

    EditWindow<TEditEx> w;
};

} // namespace

TEST_F(EditExDateTest, ShortInputsBecomeFullDatesOnLeaving)
{
    // Missing parts come from TestToday: "5" takes month and year and gives 05.03.2026, "0504"
    // takes just the year. Digits without separators are read by their number: two each for day
    // and month, then a year of two or four.
    const struct
    {
        const char *typed;
        const char *shown;
    } cases[] = {
        {"5", "05.03.2026"},        // day only: this month
        {"31", "31.03.2026"},
        {"0504", "05.04.2026"},     // day and month
        {"050426", "05.04.2026"},   // six digits
        {"05042025", "05.04.2025"}, // eight digits
        {"5/4", "05.04.2026"},      // the slash counts as separator
        {"5.4.", "05.04.2026"},
        {"5.", "05.03.2026"},
    };
    ScriptedMsgDlg messages;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        w.Enter();
        // The edit still shows the date of the row before, which would mix with the new input.
        w.edit->clear();
        w.Type(QString::fromLatin1(c.typed));
        w.Leave();
        EXPECT_EQ(w.edit->text(), QString::fromLatin1(c.shown));
        EXPECT_FALSE(w.edit->hasFocus());
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(EditExDateTest, LettersEnterTheDaysAroundToday)
{
    const struct
    {
        QString letter;
        QDate date;
    } cases[] = {
        {QStringLiteral("h"), TestToday},           {QStringLiteral("H"), TestToday},
        {QStringLiteral("g"), TestToday.addDays(-1)}, {QStringLiteral("m"), TestToday.addDays(1)},
        {QStringLiteral("v"), TestToday.addDays(-2)}, {QStringLiteral("ü"), TestToday.addDays(2)},
        {QStringLiteral("Ü"), TestToday.addDays(2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.letter.toStdString());
        w.Enter();
        w.edit->clear();
        w.Type(c.letter);
        // Read without leaving the edit: the letter is replaced by the date as it is typed, so v
        // gives 13.03.2026 at once.
        EXPECT_EQ(w.edit->text(), c.date.toString(QStringLiteral("dd.MM.yyyy")));
    }
}

TEST_F(EditExDateTest, OnlyDateCharactersPass)
{
    w.Enter();
    // x, a and b are dropped one by one while digits, slash and point go in, which leaves 1/2.3.
    w.Type(QStringLiteral("1x/a2.b3"));
    EXPECT_EQ(w.edit->text(), QStringLiteral("1/2.3"));
    // Editing keys still work.
    QTest::keyClick(w.edit, Qt::Key_Backspace);
    QTest::keyClick(w.edit, Qt::Key_Home);
    QTest::keyClick(w.edit, Qt::Key_Delete);
    EXPECT_EQ(w.edit->text(), QStringLiteral("/2."));
}

TEST_F(EditExDateTest, TheHintShowsTheDateInWords)
{
    w.Enter();
    w.Type(QStringLiteral("16.12.2026"));
    EXPECT_EQ(w.edit->toolTip(), QStringLiteral("Mittwoch, 16. Dezember 2026"));
}

TEST_F(EditExDateTest, ANonDateKeepsTheFocusAndIsNotTaken)
{
    ScriptedMsgDlg messages;
    w.Enter();
    // Gives the edit a good entry first, so there is a text to fall back to after the refusal.
    w.Type(QStringLiteral("1.1."));
    w.Leave();
    ASSERT_EQ(w.edit->text(), QStringLiteral("01.01.2026"));
    ASSERT_EQ(w.edit->EntryText(), QStringLiteral("01.01.2026"));

    bool findCalled = false;
    // Even a handler that would accept the text is not asked, because the date check comes before
    // OnFind.
    w.edit->OnFind = [&](QObject *, bool &found) {
        findCalled = true;
        found = true;
    };
    w.Enter();
    w.edit->selectAll();
    w.Type(QStringLiteral("32"));
    w.Leave();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Caption(), QStringLiteral("Falsche Eingabe"));
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("\"32\" ist kein gültiges Datum."));
    EXPECT_TRUE(w.edit->hasFocus());
    EXPECT_FALSE(findCalled);
    EXPECT_EQ(w.edit->EntryText(), QStringLiteral("01.01.2026"));

    // Esc brings the last good text back; then leaving passes.
    QTest::keyClick(w.edit, Qt::Key_Escape);
    EXPECT_EQ(w.edit->text(), QStringLiteral("01.01.2026"));
    w.Leave();
    EXPECT_FALSE(w.edit->hasFocus());
    EXPECT_EQ(messages.Messages().size(), 1u);
}

TEST_F(EditExDateTest, EnterChecksAndSelectsSoTheSecondEnterMayMoveOn)
{
    w.Enter();
    w.Type(QStringLiteral("7"));
    // Makes sure the selection seen after Return comes from Return and was not there while typing.
    EXPECT_NE(w.edit->selectedText(), w.edit->text());
    QTest::keyClick(w.edit, Qt::Key_Return);
    EXPECT_EQ(w.edit->text(), QStringLiteral("07.03.2026"));
    EXPECT_EQ(w.edit->selectedText(), w.edit->text());
}
