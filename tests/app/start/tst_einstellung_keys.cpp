// The keys of the program's settings section: the table of defaults agrees
// with the seed rows of a new database, and flags follow one rule.

#include "app/start/kvreinstellung.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/tibtransaction.h"
#include "tests/app/start/tst_schema_database.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace KvrEinstellung;

// The settings rows of the update script, in script order: key and value.
QList<QPair<QString, QString>> SeedRows()
{
    // The script is read from the Qt resources built into the test program. A failure is reported
    // with EXPECT because ASSERT cannot be used in a function that returns a value.
    QFile file(QStringLiteral(":/sql/mandant_update.sql"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(file.readAll());
    // MultilineOption lets ^ and $ match at every line, so a row must fill one line and end with
    // the script's "!" mark. None of the three values may contain a quote.
    const QRegularExpression row(QStringLiteral(
        "^INSERT INTO VALUELIST \\(SECTION, IDENT, DATA\\) VALUES \\('([^']*)', '([^']*)', '([^']*)'\\)!$"),
        QRegularExpression::MultilineOption);
    QList<QPair<QString, QString>> rows;
    for (const QRegularExpressionMatch &m : row.globalMatch(script)) {
        EXPECT_EQ(m.captured(1), QStringLiteral("KVREINSTELLUNG"));
        rows.append({m.captured(2), m.captured(3)});
    }
    // Counts the inserts by plain text as well. A row with other spacing or a doubled quote would
    // escape the pattern but not this count, and so cannot be dropped unnoticed.
    EXPECT_EQ(script.count(QLatin1String("INSERT INTO VALUELIST")), rows.size()) << "every settings row in one form";
    return rows;
}

TEST(EinstellungKeys, TableAgreesWithTheSeedRowsOfTheScript)
{
    const auto rows = SeedRows();
    // Stops here on a different count, since the loop indexes rows up to KeyCount - 1. Rows are
    // compared by position, so a new key needs the same place in the table and in the script.
    ASSERT_EQ(rows.size(), KeyCount);
    for (int i = 0; i < KeyCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(KeyName(Key(i)), rows[i].first);
        EXPECT_EQ(DefaultValue(Key(i)), rows[i].second);
    }
}

TEST(EinstellungKeys, FlagIsOnOnlyForExactlyOneAGuardOffOnlyForZeroOrNothing)
{
    // The text is compared, not a number: "01" and " 1" are not on. A guard goes the other way, so
    // "-1" leaves a flag off but a guard on, and " 0" does not switch a guard off.
    const struct
    {
        const char *value;
        bool on;
        bool guardOn;
    } cases[] = {{"1", true, true},      {"0", false, false},    {"", false, false},      {"-1", false, true},
                 {"01", false, true},    {" 1", false, true},    {"1 ", false, true},     {"2", false, true},
                 {"True", false, true},  {"true", false, true},  {" 0", false, true},     {"x", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(IsOn(QLatin1String(c.value)), c.on);
        EXPECT_EQ(IsGuardOn(QLatin1String(c.value)), c.guardOn);
    }
}

class EinstellungStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString path;
        ASSERT_TRUE(SchemaTest::NewClientDatabase(path));
        db.SetDatabaseName(path);
        db.SetParams(DbTest::ConnectParams());
        db.SetUpdateOnConnect(false);
        tr.SetDefaultDatabase(&db);
        db.SetDefaultTransaction(&tr);
        db.Open();
        // SectionPrefix is static and shared by the whole process; TearDown puts the old value
        // back for other tests.
        savedPrefix = TIBValueList::SectionPrefix;
        // With this prefix the section "Einstellung" leads to the seed rows stored under
        // KVREINSTELLUNG.
        TIBValueList::SectionPrefix = QStringLiteral("KVR");
    }

    void TearDown() override { TIBValueList::SectionPrefix = savedPrefix; }

    QString savedPrefix;
    TQORIbDb db;
    TIBTransaction tr;
};

TEST_F(EinstellungStoreTest, ANewDatabaseReadsTheSeedsAndAMissingKeyTheSame)
{
    for (int i = 0; i < KeyCount; ++i) {
        SCOPED_TRACE(KeyName(Key(i)).toStdString());
        TIBValueList store(&db);
        EXPECT_EQ(ReadString(store, Key(i)), DefaultValue(Key(i)));
        // Flags are read for all keys, also those holding other values, because the test just
        // compares the result before and after the deletion.
        const bool seeded = ReadFlag(store, Key(i));
        store.DeleteKey(Section, KeyName(Key(i)));
        // Makes sure the row is gone, so that the next reads really come from the table of
        // defaults.
        EXPECT_FALSE(store.ValueExists(Section, KeyName(Key(i))));
        EXPECT_EQ(ReadString(store, Key(i)), DefaultValue(Key(i)));
        EXPECT_EQ(ReadFlag(store, Key(i)), seeded);
    }
}

TEST_F(EinstellungStoreTest, FlagsAndIdsAsWrittenAndRead)
{
    TIBValueList store(&db);
    WriteFlag(store, ButtonSpeichern, true);
    // Reads with the names spelled out instead of through KeyName, which pins the section and key
    // under which the value is stored.
    EXPECT_EQ(store.ReadString(QStringLiteral("Einstellung"), QStringLiteral("Button_Speichern"), QString()),
              QStringLiteral("1"));
    EXPECT_TRUE(ReadFlag(store, ButtonSpeichern));
    WriteFlag(store, ButtonSpeichern, false);
    EXPECT_EQ(ReadString(store, ButtonSpeichern), QStringLiteral("0"));
    EXPECT_FALSE(ReadFlag(store, ButtonSpeichern));
    // a value some other writer left is no flag unless it is exactly "1"
    WriteString(store, ExpKtr, QStringLiteral("-1"));
    EXPECT_FALSE(ReadFlag(store, ExpKtr));

    const struct
    {
        const char *stored;
        qint64 id;
    } ids[] = {{"", 0}, {"9000000000", 9000000000}, {"abc", 0}, {"12", 12}};
    for (const auto &c : ids) {
        SCOPED_TRACE(c.stored);
        WriteString(store, Mandant, QLatin1String(c.stored));
        EXPECT_EQ(ReadId(store, Mandant), c.id);
    }
    // This is 2^32 + 1; cut to 32 bits it would be stored as 1.
    WriteId(store, Abrechnungsmonat, 4294967297);
    EXPECT_EQ(ReadString(store, Abrechnungsmonat), QStringLiteral("4294967297"));
}

} // namespace
