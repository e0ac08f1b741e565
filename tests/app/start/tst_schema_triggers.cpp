// Writing movement rows through the movement-data view: its triggers turn
// numbers into keys and refuse unknown ones; and the output view of the
// capture list.

#include "tests/app/start/tst_schema_database.h"

#include <gtest/gtest.h>

namespace {

using SchemaTest::Failure;
using SchemaTest::Rows;

// Client 1 with a month, a person, two cost centres, two cost units and two
// wage types; client 2 with a person of the same number, a cost centre and a
// wage type, which rows of client 1 must never reach.
class SchemaTriggerTest : public ::testing::Test
{
protected:
    // Gives each table its own range of IDs (persons 20 and 21, cost centres 30 to 32, cost units
    // 40 and 41, wage types 50 to 52), so a key that lands in the wrong column shows up in the
    // expected strings. The session can be opened only after NewClientDatabase has filled in the
    // path; if that fails, the assertion ends SetUp and the test body does not run.
    void SetUp() override
    {
        QString path;
        ASSERT_TRUE(SchemaTest::NewClientDatabase(path));
        session = std::make_unique<DbTest::Session>(path);
        for (const char *statement : {
                 "insert into KVR_MONAT (ID, ABRECHMONAT) values (10, '2024-03-01')",
                 "insert into KVR_PERSONAL (ID, AKTIV, PERSONALNR, NAME, VORNAME, ABRMONAT, MANDANTID)"
                 " values (20, 1, '100', 'Muster', 'Max', 10, 1)",
                 "insert into KVR_PERSONAL (ID, AKTIV, PERSONALNR, NAME, ABRMONAT, MANDANTID)"
                 " values (21, 1, '100', 'Andere', 10, 2)",
                 "insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, MANDANTID) values (30, '4711', 'Verwaltung', 1)",
                 "insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, MANDANTID) values (31, '4712', 'Lager', 1)",
                 "insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, MANDANTID) values (32, '4713', 'Fremd', 2)",
                 "insert into KVR_KTR (ID, KOSTENTRAEGER, BEZEICHNUNG, MANDANTID) values (40, '900', 'Auftrag', 1)",
                 "insert into KVR_KTR (ID, KOSTENTRAEGER, BEZEICHNUNG, MANDANTID) values (41, '901', 'Projekt', 1)",
                 "insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, FAKTOR, BUCHART, MANDANTID)"
                 " values (50, '   1', 'Gehalt', 1.5, 'S', 1)",
                 "insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, FAKTOR, BUCHART, MANDANTID)"
                 " values (51, '   2', 'Zulage', 1, 'B', 1)",
                 "insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, FAKTOR, MANDANTID)"
                 " values (52, '   3', 'Fremd', 1, 2)",
             })
            session->Exec(QLatin1String(statement));
    }

    // A movement row of client 1 in a month, written through the view;
    // Columns and Values add to the client and the month. The engine's
    // message when it fails, else empty.
    QString Insert(qint64 id, const QString &columns, const QString &values, qint64 month = 10)
    {
        // Both texts go into the SQL as they are, so string values must bring their own quotes,
        // and columns must not name the four fixed ones again. With id 1, "PERSONALNR" and "'100'"
        // the value list becomes (1, current_timestamp, 10, 1, '100').
        return Failure(*session, QStringLiteral("insert into VW_KVR_BEWDAT (ID, GEAENDERT, AMONAT, MANDANTID, %1)"
                                                " values (%2, current_timestamp, %3, 1, %4)")
                                     .arg(columns)
                                     .arg(id)
                                     .arg(month)
                                     .arg(values));
    }

    // The keys a movement row holds: person, cost centre, cost unit, wage
    // type, client, imported flag.
    QStringList Stored(qint64 id)
    {
        // Reads the table and not the view, so the keys are checked as stored, without the view's
        // lookups in between. A record comes back as one string with its fields joined by "|" and
        // nulls written as <null>.
        return Rows(*session, QStringLiteral("select PERSONALNUMMER, KOSTENSTELLE, KOSTENTRAEGER, LOHNART, MANDANTID,"
                                             " IMPORTIERT from KVR_BEWDAT where ID = %1")
                                  .arg(id));
    }

    // Counts the whole table, not one ID, so a refused insert is caught if it leaves a row under
    // any ID. SetUp writes no movement rows, so the count starts at 0.
    qint64 MovementRows() { return session->Int64(QStringLiteral("select count(*) from KVR_BEWDAT")); }

    // Shared by SetUp, the helpers and the tests: rows are read back in the session that wrote
    // them.
    std::unique_ptr<DbTest::Session> session;
};

TEST_F(SchemaTriggerTest, InsertResolvesNumbersIntoKeysAndIsNeverImported)
{
    // IMPORTIERT is passed as 1 on purpose, since the row must still be stored with 0.
    ASSERT_EQ(Insert(1, QStringLiteral("PERSONALNR, KSTNUMMER, KTRNUMMER, LOHNARTNUMMER, ARBEITSSTUNDEN, IMPORTIERT"),
                     QStringLiteral("'100', '4711', '900', '   1', 8, 1")),
              QString());
    // Number 100 becomes key 20, 4711 becomes 30, 900 becomes 40 and '   1' becomes 50. Person 21
    // also has number 100 in month 10 but belongs to client 2, so getting 20 proves that the
    // lookup respects the client.
    EXPECT_EQ(Stored(1), QStringList(QStringLiteral("20|30|40|50|1|0")));
    // the view shows what was written, with the names and the person's client
    EXPECT_EQ(Rows(*session, QStringLiteral("select PERSONALNR, PERSONALNAME, MANDANTID, LOHNARTNUMMER, FAKTOR, BUCHART,"
                                            " KSTNUMMER, KSTBEZEICHNUNG, KTRNUMMER, KTRBEZEICHNUNG,"
                                            " cast(ABRECHMONAT as varchar(10)), ARBEITSSTUNDEN"
                                            " from VW_KVR_BEWDAT where ID = 1")),
              QStringList(QStringLiteral("100|Muster, Max|1|   1|1.50|S|4711|Verwaltung|900|Auftrag|2024-03-01|8.00")));
}

// Keys and numbers may be mixed in one insert. For the cost centre a given key beats the number:
// key 31 with number 4711, which would resolve to 30, stores 31. Cost centre and cost unit are
// optional, and a number that is empty or all blanks counts as none given. An unknown personnel
// number is no error as long as a person key comes with it.
TEST_F(SchemaTriggerTest, InsertResolvesOrTakesTheGivenKeys)
{
    const struct
    {
        const char *name;
        const char *columns;
        const char *values;
        const char *stored;
    } cases[] = {
        {"keys instead of numbers", "PERSONALNUMMER, KOSTENSTELLE, KOSTENTRAEGER, LOHNART", "20, 31, 41, 51",
         "20|31|41|51|1|0"},
        {"a given cost-centre key wins over the number", "PERSONALNR, KOSTENSTELLE, KSTNUMMER, LOHNARTNUMMER",
         "'100', 31, '4711', '   1'", "20|31|<null>|50|1|0"},
        {"no cost centre and no cost unit", "PERSONALNR, LOHNARTNUMMER", "'100', '   2'", "20|<null>|<null>|51|1|0"},
        {"empty numbers book no cost centre and no cost unit", "PERSONALNR, KSTNUMMER, KTRNUMMER, LOHNARTNUMMER",
         "'100', '', '   ', '   1'", "20|<null>|<null>|50|1|0"},
        {"an unknown personnel number keeps the given key", "PERSONALNUMMER, PERSONALNR, LOHNARTNUMMER",
         "20, '555', '   1'", "20|<null>|<null>|50|1|0"},
    };
    // The rows of earlier cases stay in the table, so each case takes an ID of its own, from 101
    // on.
    qint64 id = 100;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        // Stops the whole test at the first refused insert, because Stored would have no row to
        // compare.
        ASSERT_EQ(Insert(id, QLatin1String(c.columns), QLatin1String(c.values)), QString());
        EXPECT_EQ(Stored(id), QStringList(QLatin1String(c.stored)));
    }
}

// Person and wage type are required, so leaving one out fails like an unknown number. Cost centre
// and cost unit are refused only when a number is given that does not resolve. Numbers 4713 and '
// 3' do exist, but for client 2, and must give the same exception as numbers that exist nowhere.
TEST_F(SchemaTriggerTest, InsertRefusesWhatItCannotResolveAndWritesNothing)
{
    const struct
    {
        const char *name;
        const char *columns;
        const char *values;
        const char *exception;
        // Only the case with month 11 overrides this. Person 100 is stored for month 10, so the
        // same number finds nobody there.
        qint64 month = 10;
    } cases[] = {
        {"unknown person", "PERSONALNR, LOHNARTNUMMER", "'999', '   1'", "E_PERSONAL_NOT_EXIST"},
        {"no person at all", "LOHNARTNUMMER", "'   1'", "E_PERSONAL_NOT_EXIST"},
        {"person of another month", "PERSONALNR, LOHNARTNUMMER", "'100', '   1'", "E_PERSONAL_NOT_EXIST", 11},
        {"unknown wage type", "PERSONALNR, LOHNARTNUMMER", "'100', '  77'", "E_LOHNART_NOT_EXIST"},
        {"no wage type", "PERSONALNR", "'100'", "E_LOHNART_NOT_EXIST"},
        {"wage type of another client", "PERSONALNR, LOHNARTNUMMER", "'100', '   3'", "E_LOHNART_NOT_EXIST"},
        {"unknown cost centre", "PERSONALNR, KSTNUMMER, LOHNARTNUMMER", "'100', '0000', '   1'", "E_KST_NOT_EXIST"},
        {"cost centre of another client", "PERSONALNR, KSTNUMMER, LOHNARTNUMMER", "'100', '4713', '   1'",
         "E_KST_NOT_EXIST"},
        {"unknown cost unit", "PERSONALNR, KTRNUMMER, LOHNARTNUMMER", "'100', '0000', '   1'", "E_KTR_NOT_EXIST"},
    };
    // All cases can reuse ID 1, because a refused insert leaves no row behind.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString failure = Insert(1, QLatin1String(c.columns), QLatin1String(c.values), c.month);
        // Looks for the exception's name within the message, as the engine puts further text
        // around it.
        EXPECT_TRUE(failure.contains(QLatin1String(c.exception))) << failure.toStdString();
        EXPECT_EQ(MovementRows(), 0);
    }
}

// A changed number is resolved anew, while an unchanged one leaves the key as the statement sets
// it: LOHNART = 51 is stored although the number still reads '   1', and LOHNART = null is
// refused. Emptying the number clears cost centre or cost unit but is an error for the wage type.
// Unlike on insert, IMPORTIERT can be set to 1 here, and changes to the person are dropped without
// an error.
TEST_F(SchemaTriggerTest, UpdateResolvesTheNumbersAndRefusesUnknownOnes)
{
    ASSERT_EQ(Insert(1, QStringLiteral("PERSONALNR, KSTNUMMER, KTRNUMMER, LOHNARTNUMMER"),
                     QStringLiteral("'100', '4711', '900', '   1'")),
              QString());
    // The expected row after each refused update, and after a successful one that must change
    // nothing.
    const QString original = QStringLiteral("20|30|40|50|1|0");
    const struct
    {
        const char *name;
        const char *set;
        const char *exception; // empty: the update succeeds
        // Null where the row must stay as it was; not read at all when an exception is expected.
        const char *stored;
    } cases[] = {
        {"unknown cost centre", "KSTNUMMER = '0000'", "E_KST_NOT_EXIST", nullptr},
        {"cost centre of another client", "KSTNUMMER = '4713'", "E_KST_NOT_EXIST", nullptr},
        {"unknown cost unit", "KTRNUMMER = '0000'", "E_KTR_NOT_EXIST", nullptr},
        {"unknown wage type", "LOHNARTNUMMER = '  77'", "E_LOHNART_NOT_EXIST", nullptr},
        {"wage type of another client", "LOHNARTNUMMER = '   3'", "E_LOHNART_NOT_EXIST", nullptr},
        {"wage type number removed", "LOHNARTNUMMER = null", "E_LOHNART_NOT_EXIST", nullptr},
        {"wage type number of blanks", "LOHNARTNUMMER = '   '", "E_LOHNART_NOT_EXIST", nullptr},
        {"wage type key removed, number unchanged", "LOHNART = null", "E_LOHNART_NOT_EXIST", nullptr},
        {"unchanged wage-type number keeps the key of the row", "LOHNART = 51", "", "20|30|40|51|1|0"},
        {"new numbers", "KSTNUMMER = '4712', KTRNUMMER = '901', LOHNARTNUMMER = '   2', IMPORTIERT = 1", "",
         "20|31|41|51|1|1"},
        {"empty numbers remove cost centre and cost unit", "KSTNUMMER = '', KTRNUMMER = null", "",
         "20|<null>|<null>|50|1|0"},
        {"the person never changes", "PERSONALNUMMER = 21, PERSONALNR = '999'", "", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must start from the original row. Without the savepoint the nulls from the
        // case with empty numbers would still be there when the last case expects 20|30|40|50|1|0.
        session->Exec(QStringLiteral("savepoint BEFORE_CASE"));
        const QString failure = Failure(*session, QStringLiteral("update VW_KVR_BEWDAT set %1 where ID = 1")
                                                      .arg(QLatin1String(c.set)));
        // Tests the first character, so a case without an exception needs an empty string here,
        // not a null pointer.
        if (*c.exception) {
            EXPECT_TRUE(failure.contains(QLatin1String(c.exception))) << failure.toStdString();
            // Runs before the rollback, so it shows that the refused statement itself changed
            // nothing.
            EXPECT_EQ(Stored(1), QStringList(original));
        } else {
            EXPECT_EQ(failure, QString());
            EXPECT_EQ(Stored(1), QStringList(c.stored ? QString::fromLatin1(c.stored) : original));
        }
        session->Exec(QStringLiteral("rollback to savepoint BEFORE_CASE"));
    }
}

TEST_F(SchemaTriggerTest, DeleteThroughTheViewRemovesTheRow)
{
    // Two rows, so that the check can tell deleting the one asked for from emptying the table.
    ASSERT_EQ(Insert(1, QStringLiteral("PERSONALNR, LOHNARTNUMMER"), QStringLiteral("'100', '   1'")), QString());
    ASSERT_EQ(Insert(2, QStringLiteral("PERSONALNR, LOHNARTNUMMER"), QStringLiteral("'100', '   2'")), QString());
    session->Exec(QStringLiteral("delete from VW_KVR_BEWDAT where ID = 1"));
    EXPECT_EQ(Rows(*session, QStringLiteral("select ID from KVR_BEWDAT")), QStringList(QStringLiteral("2")));
}

// Notes hang on person and month, not on the movement row. Two notes for person 20 must therefore
// neither double the two rows nor hide them when there is no note yet.
TEST_F(SchemaTriggerTest, CaptureListShowsEveryMovementRowOnceWithTheFirstNote)
{
    ASSERT_EQ(Insert(1, QStringLiteral("PERSONALNR, KSTNUMMER, KTRNUMMER, LOHNARTNUMMER"),
                     QStringLiteral("'100', '4711', '900', '   1'")),
              QString());
    // This row has no cost centre and no cost unit, and must still be listed, with nulls in those
    // columns.
    ASSERT_EQ(Insert(2, QStringLiteral("PERSONALNR, LOHNARTNUMMER"), QStringLiteral("'100', '   2'")), QString());
    // Run before and after the notes are added. Both rows belong to person 20, so ID is needed in
    // the sort to fix their order.
    const QString query = QStringLiteral("select ID, NACHRICHT, PERSONALNR, PERSONALNAME, LOHNARTNUMMER,"
                                         " LOHNARTBEZEICHNUNG, KSTNUMMER, KTRNUMMER, MANDANTID"
                                         " from VW_KVR_BEWDAT_AUSGABE where AKTIV = 1 and AMONAT = 10"
                                         " order by PERSONALNUMMER, ID");
    EXPECT_EQ(Rows(*session, query),
              QStringList({QStringLiteral("1|<null>|100|Muster, Max|   1|Gehalt|4711|900|1"),
                           QStringLiteral("2|<null>|100|Muster, Max|   2|Zulage|<null>|<null>|1")}));

    session->Exec(QStringLiteral("insert into KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, NACHRICHT)"
                                 " values (61, 20, 10, 'erste')"));
    session->Exec(QStringLiteral("insert into KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, NACHRICHT)"
                                 " values (62, 20, 10, 'zweite')"));
    // Joining both notes to both rows would give four lines. Two are expected, each with 'erste',
    // the note with the lower ID 61.
    EXPECT_EQ(Rows(*session, query),
              QStringList({QStringLiteral("1|erste|100|Muster, Max|   1|Gehalt|4711|900|1"),
                           QStringLiteral("2|erste|100|Muster, Max|   2|Zulage|<null>|<null>|1")}));
}

} // namespace
