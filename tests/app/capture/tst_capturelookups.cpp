// The look-ups that a new row's read joins to the employee's last row, run
// on a real client database without a frame: each of the row's three
// numbers finds the name of the current client's row, the wage type also its
// booking kind, processing code and factor, and a number of another client
// or of nobody finds nothing.

#include "app/capture/tcapturelookups.h"
#include "app/capture/tnewrowread.h"
#include "tests/app/start/tst_schema_database.h"
#include "tests/support/testdatabase.h"

#include <gtest/gtest.h>

namespace {

class CaptureLookupsTest : public ::testing::Test
{
protected:
    // Clients 5 and 6 with numbers of their own: cost centre 100 in both,
    // cost unit 10 in client 5 only, wage type 1 (stored padded) in both
    // with figures of their own.
    void SetUp() override
    {
        ASSERT_TRUE(SchemaTest::NewClientDatabase(path));
        DbTest::Session session(path);
        for (const char *row : {
                 "insert into KVR_MANDANTEN (ID, NUMMER, NAME, AKTIV) values (5, 5, 'Muster GmbH', 1)",
                 "insert into KVR_MANDANTEN (ID, NUMMER, NAME, AKTIV) values (6, 6, 'Andere KG', 1)",
                 "insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                 "values (51, '100', 'Verwaltung', 1, 5)",
                 "insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                 "values (151, '100', 'Fremd', 1, 6)",
                 "insert into KVR_KTR (ID, KOSTENTRAEGER, BEZEICHNUNG, AKTIV, MANDANTID) "
                 "values (61, '10', 'Auftrag', 1, 5)",
                 "insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, VERARBKZ, FAKTOR, MANDANTID) "
                 "values (81, '         1', 'Stundenlohn', 'Brutto', 'STD', 'V1', 1.25, 5)",
                 "insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, VERARBKZ, FAKTOR, MANDANTID) "
                 "values (181, '         1', 'Fremdlohn', 'Brutto', 'G', 'V2', 2, 6)",
             })
            session.Exec(QString::fromUtf8(row));
        session.tr.Commit();
    }

    // The look-ups of a row holding the three numbers (nullptr: none), in
    // Client.
    TNewRowRead LookUp(qint64 client, const char *kst, const char *ktr, const char *lohnart)
    {
        const auto number = [](const char *text) {
            return text ? QStringLiteral("CAST('%1' AS VARCHAR(10))").arg(QString::fromLatin1(text))
                        : QStringLiteral("CAST(NULL AS VARCHAR(10))");
        };
        QString joins;
        const QString columns = TCaptureLookups::LookupsOfRow(QStringLiteral("R"), joins);
        const QString query = QStringLiteral("SELECT %1 FROM (SELECT %2 AS KSTNUMMER, %3 AS KTRNUMMER, %4 AS "
                                             "LOHNARTNUMMER FROM RDB$DATABASE) R%5")
                                  .arg(columns, number(kst), number(ktr), number(lohnart), joins);
        DbTest::Session session(path);
        session.sql.SetSQL(query);
        session.sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(client);
        session.sql.ExecQuery();
        TNewRowRead read;
        TCaptureLookups::TakeLookups(session.sql, read);
        session.sql.Next();
        // One row per row looked up: a number two clients share joins once.
        EXPECT_TRUE(session.sql.Eof());
        session.sql.Close();
        return read;
    }

    QString path;
};

TEST_F(CaptureLookupsTest, EachNumberFindsTheRowOfTheCurrentClientOnly)
{
    const struct
    {
        const char *Case;
        qint64 Client;
        const char *Kst;
        const char *Ktr;
        const char *Lohnart;
        const char *KstName;
        const char *KtrName;
        const char *LohnartName;
        bool LohnartFound;
        const char *Buchart;
        const char *Verarbkz;
        qint64 Faktor;
    } cases[] = {
        {"the current client's numbers", 5, "100", "10", "         1", "Verwaltung", "Auftrag", "Stundenlohn", true,
         "STD", "V1", 125},
        {"the same numbers in the other client", 6, "100", "10", "         1", "Fremd", "", "Fremdlohn", true, "G",
         "V2", 200},
        {"numbers of nobody", 5, "999", "99", "        99", "", "", "", false, "", "", 0},
        {"no numbers", 5, nullptr, nullptr, nullptr, "", "", "", false, "", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        const TNewRowRead read = LookUp(c.Client, c.Kst, c.Ktr, c.Lohnart);
        EXPECT_EQ(read.Names[0], QString::fromUtf8(c.KstName));
        EXPECT_EQ(read.Names[1], QString::fromUtf8(c.KtrName));
        EXPECT_EQ(read.Names[2], QString::fromUtf8(c.LohnartName));
        EXPECT_EQ(read.LohnartFound, c.LohnartFound);
        EXPECT_EQ(read.Buchart, QString::fromUtf8(c.Buchart));
        EXPECT_EQ(read.Verarbkz, QString::fromUtf8(c.Verarbkz));
        EXPECT_EQ(read.Faktor, c.Faktor);
    }
}

} // namespace
