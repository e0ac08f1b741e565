// The demo client database: what a new user finds in it, and that the
// program writing it never touches a file that is there.

#include "app/start/kvreinstellung.h"
#include "bench/kvrdemodata.h"
#include "framework/db/settings/tibvaluelist.h"
#include "platform/vcl/exception.h"
#include "tests/app/mainwindow/tst_mainwindow_fixture.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Checks the demo data on two levels. The first suite calls KvrDemoData::Fill on the fixture's
// open client database and queries what was written; the second runs the built kvr_demo_data
// program as a child process and judges it by exit code, output and the files it leaves. The first
// needs a database without clients at the start of a test, because Fill throws when there are
// some. Expected numbers are worked out by hand from the sizes: 20 employees, 3 months, and 2 rows
// per employee and month.
const KvrDemoData::TSizes Small{20, 3, 2};

// The queries run in sessions opened by the database's path, with a transaction of their own, so
// they count what Fill has committed and not what it merely holds open.
class DemoDataTest : public ClientDatabaseTest
{
protected:
    qint64 Value(const QString &query) const { return DbTest::Value(dbPath, query); }

    // Reads just the first column of the first row, so a query has to yield a row and put
    // everything into one column. That is why names and places are joined with || in the SQL.
    QString Text(const QString &query) const
    {
        DbTest::Session s(dbPath);
        s.Exec(query);
        return s.sql.Field(0).AsString();
    }

    // Goes through the data module's connection, the same one Fill is given, and not through the
    // path as the queries above do.
    static QString Setting(KvrEinstellung::Key key)
    {
        TIBValueList store(dmDaten->dbMandant);
        return KvrEinstellung::ReadString(store, key);
    }
};

TEST_F(DemoDataTest, FillsTheMusterClientAndASmallSecondOne)
{
    // The sum below is 38 rows for the current month (19 employees with 2 rows), 80 for the two
    // months before (20 employees) and 30 for the second client: 148 in all.
    const KvrDemoData::TCounts counts = KvrDemoData::Fill(*dmDaten->dbMandant, Small);

    // 1001 has no rows in the current month; the second client has five
    // employees with two rows each.
    EXPECT_EQ(counts.Rows, 19 * 2 + 20 * 2 * 2 + 5 * 2 * 3);
    // Holds the returned count against the table, since a total that Fill merely calculated would
    // also pass the check above.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT")), counts.Rows);
    EXPECT_EQ(counts.Employees, 20);
    // Employees are stored once per month: 25 people over 3 months make 75 rows, while
    // counts.Employees names only the 20 of the first client.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_PERSONAL")), (20 + 5) * 3);

    // Current client and month in the settings, the months ending 02/2014.
    EXPECT_EQ(Setting(KvrEinstellung::Mandant), QString::number(counts.ClientID));
    EXPECT_EQ(Setting(KvrEinstellung::Abrechnungsmonat), QString::number(counts.CurrentMonthID));
    EXPECT_EQ(Text(QStringLiteral("select ABRECHMONAT from KVR_MONAT where ID = %1").arg(counts.CurrentMonthID)),
              QStringLiteral("2014-02-01"));
    // Three months ending in February 2014 cross the turn of the year: December, January,
    // February.
    EXPECT_EQ(Text(QStringLiteral("select min(ABRECHMONAT) from KVR_MONAT")), QStringLiteral("2013-12-01"));
    EXPECT_EQ(Text(QStringLiteral("select NAME || ', ' || ORT from KVR_MANDANTEN where ID = %1").arg(counts.ClientID)),
              QStringLiteral("Muster GmbH, Nürnberg"));
    // Every other setting keeps its seed.
    for (KvrEinstellung::Key key : {KvrEinstellung::ButtonSpeichern, KvrEinstellung::DatenBewegdaten,
                                    KvrEinstellung::BewdatAutodatensatz, KvrEinstellung::Passwortabfrage}) {
        SCOPED_TRACE(KvrEinstellung::KeyName(key).toStdString());
        EXPECT_EQ(Setting(key), KvrEinstellung::DefaultValue(key));
    }

    // Fits the movement rows only. KVR_PERSONAL calls its month column ABRMONAT, so the employee
    // query below spells out its own condition.
    const QString current = QStringLiteral("AMONAT = %1 and MANDANTID = %2").arg(counts.CurrentMonthID).arg(counts.ClientID);
    EXPECT_EQ(Text(QStringLiteral("select NAME || ', ' || VORNAME from KVR_PERSONAL where PERSONALNR = '1001' and "
                                  "ABRMONAT = %1 and MANDANTID = %2")
                       .arg(counts.CurrentMonthID)
                       .arg(counts.ClientID)),
              QStringLiteral("Muster, Max"));
    // The pair explains the 19 in the row count: 1001 exists in the current month but has no rows,
    // 1002 has its full 2.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from VW_KVR_BEWDAT where PERSONALNR = '1001' and ") + current), 0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from VW_KVR_BEWDAT where PERSONALNR = '1002' and ") + current), 2);
    // Notes only in the months before.
    EXPECT_GT(counts.Notes, 0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN")), counts.Notes);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN where ABRECHNUNGSMONATID = %1")
                        .arg(counts.CurrentMonthID)),
              0);
}

TEST_F(DemoDataTest, BothClientsKnowTheSameNumbersAndEveryBookingKindIsThere)
{
    const KvrDemoData::TCounts counts = KvrDemoData::Fill(*dmDaten->dbMandant, Small);
    EXPECT_EQ(counts.Clients, 2);
    // Counting distinct clients proves that both have the number. A plain count would not, because
    // an employee has a row for each month and could reach 2 within one client.
    const char *const sameNumbers[] = {
        "select count(distinct MANDANTID) from KVR_PERSONAL where PERSONALNR = '1001'",
        "select count(distinct MANDANTID) from KVR_KST where KOSTENSTELLE = '100'",
        "select count(distinct MANDANTID) from KVR_LOHNART where LOHNART = '         1' and BUCHART = 'STD'",
    };
    for (const char *query : sameNumbers) {
        SCOPED_TRACE(query);
        EXPECT_EQ(Value(QString::fromLatin1(query)), 2);
    }
    EXPECT_EQ(Text(QStringLiteral("select BEZEICHNUNG from KVR_KST where KOSTENSTELLE = '100' and MANDANTID = %1")
                       .arg(counts.ClientID)),
              QStringLiteral("Verwaltung"));
    for (const char *kind : {"STD", "MEN", "STM", "MES", "FB", "G", "RS", "U", "ZUS", "ZUM"}) {
        SCOPED_TRACE(kind);
        EXPECT_GE(Value(QStringLiteral("select count(*) from KVR_LOHNART where BUCHART = '%1' and MANDANTID = %2")
                            .arg(QString::fromLatin1(kind))
                            .arg(counts.ClientID)),
                  1);
    }
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_LOHNART where BUCHART = 'FB' and VERARBKZ = 'SFN' and "
                                   "MANDANTID = %1")
                        .arg(counts.ClientID)),
              1);
    // The program's next ID comes after every ID written.
    const qint64 next = Value(QStringLiteral("select gen_id(NEXTID, 0) from RDB$DATABASE"));
    // gen_id with a step of 0 reads the generator without moving it. A table holding a higher ID
    // would let a later insert draw an ID from NEXTID that is already taken.
    for (const char *table : {"KVR_MONAT", "KVR_MANDANTEN", "KVR_BEWOPT", "KVR_KST", "KVR_KTR", "KVR_LOHNART",
                              "KVR_PERSONAL", "KVR_BEWDAT", "KVR_BENACHRICHTIGUNGEN"}) {
        SCOPED_TRACE(table);
        EXPECT_LE(Value(QStringLiteral("select max(ID) from %1").arg(QString::fromLatin1(table))), next);
    }
}

TEST_F(DemoDataTest, CaptureColumnsAreTheNewClientsTenWithMoreCarriedOverInTheFirst)
{
    const KvrDemoData::TCounts counts = KvrDemoData::Fill(*dmDaten->dbMandant, Small);
    // The comparison is left open as %1, so that one text serves the new client ("= ID") and the
    // other one ("<> ID"). Sorting in the inner select gives the joined list the order of FOLGE.
    const QString carried = QStringLiteral("select list(FELDNAME, ',') from (select FELDNAME from KVR_BEWOPT where "
                                           "UEBERNAHME = 1 and MANDANTID %1 order by FOLGE)");
    EXPECT_EQ(Text(carried.arg(QStringLiteral("= %1").arg(counts.ClientID))),
              QStringLiteral("ANFANGSDATUM,ENDDATUM,KOSTENSTELLE,LOHNART"));
    EXPECT_EQ(Text(carried.arg(QStringLiteral("<> %1").arg(counts.ClientID))), QStringLiteral("LOHNART"));
    // Ten columns shown for each of the two clients, all 60 wide.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWOPT where EINTRAG = 1 and BREITE = 60")), 20);
}

TEST_F(DemoDataTest, RefusesADatabaseWithClientsAndSizesOutOfRange)
{
    KvrDemoData::Fill(*dmDaten->dbMandant, Small);
    // Taken between the two calls, so that the refused second Fill can be shown to have added no
    // rows.
    const qint64 rows = Value(QStringLiteral("select count(*) from KVR_BEWDAT"));
    EXPECT_THROW(KvrDemoData::Fill(*dmDaten->dbMandant, Small), Exception);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT")), rows);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MANDANTEN")), 2);

    // Each entry breaks one bound and keeps the others usable: no employees, no months, negative
    // rows, too many employees, and 241 months. RefusedSizes answers with a text, and an empty one
    // means the sizes are accepted.
    const KvrDemoData::TSizes refused[] = {{0, 12, 5}, {300, 0, 5}, {300, 12, -1}, {100000, 12, 5}, {300, 241, 5}};
    for (const KvrDemoData::TSizes &sizes : refused) {
        SCOPED_TRACE(sizes.Employees);
        EXPECT_FALSE(KvrDemoData::RefusedSizes(sizes).isEmpty());
    }
}

// The program writing the demo database, as a new user runs it.
class DemoProgramTest : public ::testing::Test
{
protected:
    struct TRun
    {
        // A child that crashed reports -1, which cannot be mistaken for the refusals 1 and 2
        // expected below.
        int ExitCode = -1;
        QString Out;
        QString Err;
    };

    // Starts the program lying beside the test binary and gives it up to two minutes. Both outputs
    // are collected after the wait and decoded as UTF-8.
    static TRun Run(const QStringList &args)
    {
        QProcess child;
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kvr_demo_data"), args);
        child.waitForFinished(120000);
        return {child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1,
                QString::fromUtf8(child.readAllStandardOutput()), QString::fromUtf8(child.readAllStandardError())};
    }
};

TEST_F(DemoProgramTest, WritesANewFileAndLeavesAnExistingOneAlone)
{
    const QString folder = TestEnv::NewDir(QStringLiteral("demo"));
    // The test does not create the folder Daten, so the program has to make it before it can write
    // the file.
    const QString path = folder + QStringLiteral("/Daten/demo.fb3");
    // The arguments are path, employees, months and rows, the same sizes as Small, so the same 148
    // rows are expected.
    const TRun written = Run({path, QStringLiteral("20"), QStringLiteral("3"), QStringLiteral("2")});
    ASSERT_EQ(written.ExitCode, 0) << written.Err.toStdString();
    EXPECT_TRUE(written.Out.contains(QStringLiteral("DatabaseName=") + path)) << written.Out.toStdString();
    EXPECT_EQ(DbTest::Value(path, QStringLiteral("select count(*) from KVR_BEWDAT")), 19 * 2 + 20 * 2 * 2 + 5 * 2 * 3);

    const QString existing = folder + QStringLiteral("/vorhanden.fb3");
    TestEnv::WriteFile(existing, "nicht anfassen");
    // Exit code 1 stands for a file that is already there, 2 for arguments that cannot be used. An
    // empty file name means there is no content to compare.
    const struct Case
    {
        const char *name;
        QStringList args;
        QString file;
        int exitCode;
    } refused[] = {
        {"existing file", {existing}, existing, 1},
        {"the written database", {path}, path, 1},
        {"no number", {folder + QStringLiteral("/neu.fb3"), QStringLiteral("viele")}, QString(), 2},
        {"too many months", {folder + QStringLiteral("/neu.fb3"), QStringLiteral("10"), QStringLiteral("241")},
         QString(), 2},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        // Read directly before the run, because the count above has opened the written database
        // since it was created.
        const QByteArray before = c.file.isEmpty() ? QByteArray() : TestEnv::ReadFile(c.file);
        const TRun run = Run(c.args);
        EXPECT_EQ(run.ExitCode, c.exitCode);
        EXPECT_FALSE(run.Err.isEmpty());
        if (!c.file.isEmpty()) {
            EXPECT_EQ(TestEnv::ReadFile(c.file), before);
        }
        // Bad numbers must be refused before the new file is created, so not even an empty one may
        // remain.
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/neu.fb3")));
    }
    EXPECT_TRUE(Run({existing}).Err.contains(QStringLiteral("gibt es schon")));
}

} // namespace
