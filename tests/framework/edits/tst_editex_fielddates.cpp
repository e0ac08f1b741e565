// One reading of dates for edits and fields: the same text typed into a
// calendar edit, into a date field of a real table, and used as a search key
// gives the same day, two-digit years included.

#include "framework/edits/teditex.h"
#include "platform/ibx/tibdataset.h"
#include "platform/vcl/tfield.h"
#include "tests/framework/edits/tst_editex_window.h"
#include "tests/support/fixedtoday.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testdatabase.h"

namespace {

// A table with one row for every day the cases expect, and row 0 to write.
struct DayTable : DbTest::Session
{
    explicit DayTable(const QList<QDate> &days) : DbTest::Session(DbTest::NewDatabaseFile())
    {
        Exec(QStringLiteral("CREATE TABLE TAGE (ID INTEGER NOT NULL PRIMARY KEY, TAG DATE)"));
        tr.CommitRetaining();
        Exec(QStringLiteral("INSERT INTO TAGE VALUES (0, NULL)"));
        for (int i = 0; i < days.size(); ++i)
            Exec(QStringLiteral("INSERT INTO TAGE VALUES (%1, '%2')").arg(i + 1).arg(days.at(i).toString(Qt::ISODate)));
        tr.CommitRetaining();
        sql.Close();
        ds.SetDatabase(&db);
        ds.SetTransaction(&tr);
        ds.SetSelectSQL(QStringLiteral("SELECT * FROM TAGE ORDER BY ID"));
        ds.SetModifySQL(QStringLiteral("UPDATE TAGE SET TAG = :TAG WHERE ID = :OLD_ID"));
        ds.Open();
    }
    QDate Stored()
    {
        Exec(QStringLiteral("SELECT TAG FROM TAGE WHERE ID = 0"));
        const QDate day = sql.Field(0).AsDate();
        sql.Close();
        return day;
    }
    TIBDataSet ds;
};

} // namespace

TEST(FieldAndEditDates, TheSameTextGivesTheSameDay)
{
    const struct
    {
        QDate today;
        const char *text;
        QDate day;
    } cases[] = {
        // The hundred years begin at today's year minus 50.
        {QDate(2026, 3, 15), "1.2.75", QDate(2075, 2, 1)},
        {QDate(2026, 3, 15), "1.2.76", QDate(1976, 2, 1)},
        {QDate(2026, 3, 15), "1.2.00", QDate(2000, 2, 1)},
        {QDate(2026, 3, 15), "1.2.49", QDate(2049, 2, 1)},
        {QDate(2026, 3, 15), "1.2.50", QDate(2050, 2, 1)},
        {QDate(2026, 3, 15), "1.2.7", QDate(2007, 2, 1)},
        {QDate(2026, 3, 15), "1.2.1975", QDate(1975, 2, 1)},
        // The window moves with today.
        {QDate(2080, 6, 1), "1.2.29", QDate(2129, 2, 1)},
        {QDate(2080, 6, 1), "1.2.30", QDate(2030, 2, 1)},
        {QDate(1990, 6, 1), "1.2.39", QDate(2039, 2, 1)},
        {QDate(1990, 6, 1), "1.2.40", QDate(1940, 2, 1)},
    };
    QList<QDate> days;
    for (const auto &c : cases)
        days.append(c.day);
    DayTable table(days);
    TField *tag = table.ds.FieldByName(QStringLiteral("TAG"));
    EditWindow<TEditEx> w;
    w.edit->SetDropDownTyp(ddKalender);
    ScriptedMsgDlg messages;

    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.today.year());
        const FixedToday today(c.today);

        w.Enter();
        w.edit->clear();
        w.Type(text);
        w.Leave();
        EXPECT_EQ(w.edit->text(), c.day.toString(QStringLiteral("dd.MM.yyyy")));

        ASSERT_TRUE(table.ds.Locate(QStringLiteral("TAG"), text));
        EXPECT_EQ(tag->AsVariant().toDate(), c.day);

        ASSERT_TRUE(table.ds.Locate(QStringLiteral("ID"), 0));
        table.ds.Edit();
        tag->SetEditText(text);
        table.ds.Post();
        table.tr.CommitRetaining();
        EXPECT_EQ(table.Stored(), c.day);
    }
    EXPECT_TRUE(messages.Messages().empty());
}
