// A new row takes over the last row's numbers with their names and the wage
// type's details as the master data hold them when the row opens: what
// another workstation changed since the previous new row shows in the next.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include "tests/support/clerkinput.h"

#include <QLabel>

namespace {

class NewRowTest : public RowsTest
{
protected:
    QString Name(const char *feld) const
    {
        return frame()->findChild<QLabel *>(QStringLiteral("lbldb") + QLatin1String(feld))->text();
    }
};

TEST_F(NewRowTest, CarriedNumbersShowTheNamesAndWageTypeTheMasterDataHoldWhenTheRowOpens)
{
    Exec({QStringLiteral("update KVR_BEWOPT set UEBERNAHME = 1 where MANDANTID = 5")});
    frame()->ReloadErfassungsmaske();
    StoreRow(900, 51);
    ChoosePerson(QStringLiteral("1001"));

    struct Case
    {
        const char *name;
        // What another workstation stores before the row opens.
        QStringList meanwhile;
        const char *kostenstelle;
        const char *lohnart;
        const char *buchart;
        double faktor;
    };
    const Case cases[] = {
        {"as stored", {}, "Verwaltung", "Stundenlohn", "STD", 0},
        {"changed by another workstation",
         {QStringLiteral("update KVR_KST set BEZEICHNUNG = 'Buchhaltung' where ID = 51"),
          QStringLiteral("update KVR_LOHNART set BEZEICHNUNG = 'Mehrarbeit', BUCHART = 'MA', FAKTOR = 1.25 where ID = 81")},
         "Buchhaltung", "Mehrarbeit", "MA", 1.25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.meanwhile.isEmpty())
            Exec(c.meanwhile);
        clerk::Key(Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(Rows()->State(), dsInsert);
        EXPECT_EQ(F("KSTNUMMER")->AsString(), QStringLiteral("100"));
        EXPECT_EQ(Name("KOSTENSTELLE"), QLatin1String(c.kostenstelle));
        EXPECT_EQ(Name("LOHNART"), QLatin1String(c.lohnart));
        EXPECT_EQ(Name("KOSTENTRAEGER"), QString());
        EXPECT_EQ(F("BUCHART")->AsString(), QLatin1String(c.buchart));
        EXPECT_EQ(F("FAKTOR")->AsFloat(), c.faktor);

        // Another wage type typed brings its own details, the carried one
        // typed again its own back.
        F("LOHNARTNUMMER")->SetAsString(PadLeft(QStringLiteral("2"), 10));
        EXPECT_EQ(F("BUCHART")->AsString(), QStringLiteral("G"));
        F("LOHNARTNUMMER")->SetAsString(PadLeft(QStringLiteral("1"), 10));
        EXPECT_EQ(F("BUCHART")->AsString(), QLatin1String(c.buchart));
        EXPECT_EQ(F("FAKTOR")->AsFloat(), c.faktor);
        frame()->actVerwerfen->trigger();
        ASSERT_EQ(Rows()->State(), dsBrowse);
    }
    EXPECT_TRUE(messages.Messages().empty()) << Shown().join(QLatin1Char('|')).toStdString();
}

} // namespace
