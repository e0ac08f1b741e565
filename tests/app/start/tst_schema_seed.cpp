// The rows a new client database starts with.

#include "tests/app/start/tst_schema_database.h"

#include <gtest/gtest.h>

namespace {

using SchemaTest::Rows;

// Compares the seed rows of a freshly built client database with literal values. The fixture takes
// a private copy of the database built for the test program and opens one session on it, so a test
// starts from the untouched seed and cannot disturb another. The tests ask for counts, duplicates
// and chosen rows, either as a single number or through Rows, whose text form keeps an empty
// column apart from a NULL one. A change to the seed needs the matching change to the figures
// here.
class SchemaSeedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString path;
        // A failed assertion ends SetUp before the session exists; googletest then skips the test
        // body, so no test works on a null session.
        ASSERT_TRUE(SchemaTest::NewClientDatabase(path));
        session = std::make_unique<DbTest::Session>(path);
    }

    qint64 Count(const QString &query) { return session->Int64(query); }

    std::unique_ptr<DbTest::Session> session;
};

TEST_F(SchemaSeedTest, RowCountsOfANewDatabase)
{
    const struct
    {
        const char *table;
        qint64 rows;
    } cases[] = {
        {"VALUELIST", 23}, {"NAMENSZUSAETZE", 70}, {"VORSATZWORTE", 376}, {"VORLAGEN", 2}, {"STAATEN", 203},
        {"KVR_MANDANTEN", 0}, {"KVR_MONAT", 0}, {"KVR_BEWDAT", 0}, {"ORTE", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        // A table name cannot be a query parameter, so it is put into the text; the names are the
        // literals above.
        EXPECT_EQ(Count(QStringLiteral("select count(*) from %1").arg(QLatin1String(c.table))), c.rows);
    }
}

TEST_F(SchemaSeedTest, EveryPrefixWordTwiceAndTheAdditionsOnce)
{
    EXPECT_EQ(Count(QStringLiteral("select count(distinct NVORSATZ) from VORSATZWORTE")), 188);
    // 376 rows over 188 words would also allow one word once and another three times. This query
    // finds such uneven groups, so 0 proves that each word occurs exactly twice.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from (select NVORSATZ from VORSATZWORTE"
                                   " group by NVORSATZ having count(*) <> 2)")),
              0);
    EXPECT_EQ(Count(QStringLiteral("select count(distinct NZUSATZ) from NAMENSZUSAETZE")), 70);
    // words with an apostrophe and with letters beyond ASCII arrive as written
    for (const QString &word : {QStringLiteral("d'"), QStringLiteral("de l'"), QStringLiteral("in't"),
                                QStringLiteral("o'"), QStringLiteral("große"), QStringLiteral("vom und zu")}) {
        SCOPED_TRACE(word.toStdString());
        // Apostrophes are doubled for the SQL literal: d' is sent as 'd'''.
        EXPECT_EQ(Count(QStringLiteral("select count(*) from VORSATZWORTE where NVORSATZ = '%1'")
                            .arg(QString(word).replace(QLatin1String("'"), QLatin1String("''")))),
                  2);
    }
    for (const QString &word : {QStringLiteral("Fürst"), QStringLiteral("Truchseß"), QStringLiteral("Großherzogin"),
                                QStringLiteral("Freifräulein"), QStringLiteral("Frhr.")}) {
        SCOPED_TRACE(word.toStdString());
        EXPECT_EQ(Count(QStringLiteral("select count(*) from NAMENSZUSAETZE where NZUSATZ = '%1'").arg(word)), 1);
    }
}

TEST_F(SchemaSeedTest, NoteTemplatesWithNegativeKeys)
{
    // Descending order puts -1 before -2.
    EXPECT_EQ(Rows(*session, QStringLiteral("select ID, BEZEICHNUNG, VORLAGE_TEXT from VORLAGEN order by ID desc")),
              QStringList({QStringLiteral("-1|Krankheit|Krank Von:   Bis:"),
                           QStringLiteral("-2|Urlaub|Urlaub Von:   Bis:")}));
}

TEST_F(SchemaSeedTest, StatesAndNationalities)
{
    // STAAT as second sort key fixes the order of the two rows with key 126. Nothing between two
    // bars means an empty string, not NULL.
    EXPECT_EQ(Rows(*session, QStringLiteral("select SCHLUESSEL, STAATSANGE, STAAT, KENNZEICHEN from STAATEN"
                                            " where SCHLUESSEL in ('000', '126', '151', '996', '997', '998', '999')"
                                            " order by SCHLUESSEL, STAAT")),
              QStringList({QStringLiteral("000|deutsch|Deutschland|D"), QStringLiteral("126|dänisch|Dänemark|DK"),
                           QStringLiteral("126|dänisch|Färöer|FR"), QStringLiteral("151|österreichisch|Österreich|A"),
                           QStringLiteral("996||unbekanntes Ausland|"), QStringLiteral("997||staatenlos|"),
                           QStringLiteral("998||ungeklärt|"),
                           QStringLiteral("999|ohne Angabe|ohne Angabe|OFW")}));
    // only 126 is used twice; only 996 to 998 lack adjective and code
    EXPECT_EQ(Rows(*session, QStringLiteral("select SCHLUESSEL from STAATEN group by SCHLUESSEL having count(*) > 1")),
              QStringList(QStringLiteral("126")));
    EXPECT_EQ(Rows(*session, QStringLiteral("select SCHLUESSEL, STAAT from STAATEN where STAATSANGE = ''"
                                            " or KENNZEICHEN = '' or STAATSANGE is null or KENNZEICHEN is null"
                                            " order by SCHLUESSEL")),
              QStringList({QStringLiteral("996|unbekanntes Ausland"), QStringLiteral("997|staatenlos"),
                           QStringLiteral("998|ungeklärt")}));
    // A single distinct value shows that the seed sets GEAENDERT itself; the column's default
    // 'NOW' would give the time of the build.
    EXPECT_EQ(Rows(*session, QStringLiteral("select distinct cast(GEAENDERT as varchar(30)) from STAATEN")),
              QStringList(QStringLiteral("2011-04-05 16:02:24.0000")));
    // The result follows SCHLUESSEL, so 169 comes before 231 whatever their order in the list.
    EXPECT_EQ(Rows(*session, QStringLiteral("select STAAT from STAATEN where SCHLUESSEL in ('144', '231', '169', '523')"
                                            " order by SCHLUESSEL")),
              QStringList({QStringLiteral("Makedonien  Mazedonien"), QStringLiteral("Weißrußland (Belarus)"),
                           QStringLiteral("Cote d´Ivoire"),
                           QStringLiteral("Australien, einschl. Kokosinseln, Weihnachtsinsel und Norfolk-Insel")}));
}

} // namespace
