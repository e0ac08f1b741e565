// The capture frame's amount editors hold what their NUMERIC(15,2) columns
// hold: thirteen digits before the decimals are taken and stored, one more
// is refused in German, naming the field, with the focus kept there.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include <QTest>

namespace {

class AmountsTest : public RowsTest
{
protected:
    // The messages shown but the wage computation's notice: the wage of a
    // row of such amounts is beyond what it rounds, which is no refusal.
    QStringList Refusals() const
    {
        QStringList refusals = Shown();
        refusals.removeIf([](const QString &text) {
            return text.startsWith(QStringLiteral("Die Zahl liegt außerhalb des Währungsbereichs."));
        });
        return refusals;
    }
};

TEST_F(AmountsTest, EveryAmountEditorTakesItsLimitAndRefusesOnePastIt)
{
    const struct
    {
        const char *editor;
        const char *field;
        bool last; // leaving it saves the row
    } amounts[] = {
        {"edtARBEITSMENGE", "ARBEITSTAGE", false},   {"edtARBEITSSTUNDEN", "ARBEITSSTUNDEN", false},
        {"edtVERGUETUNG", "VERGUETUNG", false},      {"edtUEBERSTUNDEN", "UEBERSTUNDEN", false},
        {"edtUEBERSTUNDENZUSCHLAG", "UEBERSTUNDENZUSCHLAG", true},
    };
    const struct
    {
        const char *typed;
        const char *taken; // null: refused
    } numbers[] = {
        {"10000000000000", nullptr},
        {"-10000000000000", nullptr},
        {"9999999999999,995", nullptr},
        {"99999999999999", nullptr},
        {"-9999999999999,99", "-9999999999999,99"},
        {"9999999999999,99", "9999999999999,99"},
    };
    for (const auto &amount : amounts) {
        SCOPED_TRACE(amount.editor);
        NewFilledRow();
        // The wage of the row stays 0, whatever the amount tried.
        for (const auto &other : amounts)
            F(other.field)->SetAsFloat(0);
        QWidget *editor = frame()->findChild<QWidget *>(QLatin1String(amount.editor));
        ASSERT_NE(editor, nullptr);
        for (const auto &number : numbers) {
            SCOPED_TRACE(number.typed);
            messages.Clear();
            const QString before = F(amount.field)->AsString();
            editor->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(Focused(), QLatin1String(amount.editor));
            Type(QString::fromLatin1(number.typed));
            // Backwards: leaving the last editor forwards would save the row.
            Press(Qt::Key_Backtab);
            if (number.taken) {
                EXPECT_EQ(Refusals(), QStringList());
                if (amount.last)
                    EXPECT_EQ(StoredRows(QStringLiteral("%1 = %2")
                                             .arg(QLatin1String(amount.field), QLatin1String(number.taken))
                                             .replace(QLatin1Char(','), QLatin1Char('.'))),
                              1);
                else
                    EXPECT_EQ(F(amount.field)->AsString(), QLatin1String(number.taken));
                continue;
            }
            ASSERT_EQ(Refusals().size(), 1) << Shown().join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(messages.Last().Text().startsWith(QStringLiteral("Der Wert ")))
                << messages.Last().Text().toStdString();
            EXPECT_TRUE(messages.Last().Text().endsWith(
                QStringLiteral(" liegt außerhalb des gültigen Bereichs des Feldes \"%1\" (-9999999999999,99 bis "
                               "9999999999999,99).")
                    .arg(F(amount.field)->DisplayName())))
                << messages.Last().Text().toStdString();
            QCoreApplication::processEvents();
            EXPECT_EQ(Focused(), QLatin1String(amount.editor));
            EXPECT_EQ(F(amount.field)->AsString(), before);
            // The refused text stays to be mended; Esc brings the value back.
            QTest::keyClick(editor, Qt::Key_Escape);
        }
        messages.Clear();
        if (!amount.last)
            frame()->actSpeichern->trigger();
        EXPECT_EQ(Refusals(), QStringList());
        EXPECT_EQ(StoredRows(QStringLiteral("%1 = 9999999999999.99").arg(QLatin1String(amount.field))), 1);
    }
}

} // namespace
