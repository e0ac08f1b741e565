// The settings store in table VALUELIST on real embedded databases.

#include "framework/db/database/qoributils.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/exception.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/testdatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A database with the table as the client schema creates it.
QString ValueListDatabase()
{
    // Domains, table and index are each committed before the next step builds on them. The lengths
    // 64, 64 and 1024 set here are the limits that the tests below work with.
    const QString path = DbTest::NewDatabaseFile();
    DbTest::Session s(path);
    s.Exec(QStringLiteral("CREATE DOMAIN D_VC_64 AS VARCHAR(64)"));
    s.Exec(QStringLiteral("CREATE DOMAIN D_VC_1024 AS VARCHAR(1024)"));
    s.tr.Commit();
    s.tr.StartTransaction();
    s.Exec(QStringLiteral("CREATE TABLE VALUELIST (SECTION D_VC_64 NOT NULL, IDENT D_VC_64 NOT NULL, DATA D_VC_1024)"));
    s.tr.Commit();
    s.tr.StartTransaction();
    s.Exec(QStringLiteral("CREATE UNIQUE INDEX IDX_VALUELIST ON VALUELIST (SECTION, IDENT)"));
    s.tr.Commit();
    return path;
}

// Opens the database at once, with the update on connect switched off so that the schema stays as
// the test made it. The transaction is declared after the database and is destroyed before it.
struct Connection
{
    explicit Connection(const QString &path)
    {
        db.SetDatabaseName(path);
        db.SetParams(DbTest::ConnectParams());
        db.SetUpdateOnConnect(false);
        SetWriteTransactionParams(tr);
        db.SetDefaultTransaction(&tr);
        db.Open();
    }

    TQORIbDb db;
    TIBTransaction tr;
};

// The stored rows of a section, "IDENT=DATA", as another connection sees them.
QStringList StoredRows(const QString &path, const QString &section)
{
    // Reads the raw table past the store, so the section must be given as it is stored, with
    // prefix and in upper case, and the pieces of a long value appear as separate rows. Changes
    // that a store has not yet committed are not seen.
    DbTest::Session s(path);
    QStringList rows;
    s.sql.SetSQL(QStringLiteral("select IDENT, DATA from VALUELIST where SECTION = :S order by IDENT"));
    s.sql.ParamByName(QStringLiteral("S")).SetAsString(section);
    for (s.sql.ExecQuery(); !s.sql.Eof(); s.sql.Next())
        rows << s.sql.Field(0).AsString() + QLatin1Char('=') + s.sql.Field(1).AsString();
    s.sql.Close();
    return rows;
}

// Gives each test a new database and an open connection. The tests at the end that need a database
// without the table do not use it.
class ValueListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The prefix is a static member shared by all stores. With it the section EINSTELLUNG is
        // stored as KVREINSTELLUNG, the name used with StoredRows.
        TIBValueList::SectionPrefix = QStringLiteral("KVR");
        path = ValueListDatabase();
        connection = std::make_unique<Connection>(path);
    }

    QString path;
    std::unique_ptr<Connection> connection;
};

} // namespace

TEST_F(ValueListTest, MapsSectionsAndKeysToTheirStoredNames)
{
    TIBValueList store(&connection->db);
    EXPECT_EQ(store.SectionLen(), 64);
    EXPECT_EQ(store.IdentLen(), 64);
    EXPECT_EQ(store.DataLen(), 1024);
    // A plain name is trimmed, put in upper case and given the prefix. Two leading dollar signs
    // leave the prefix out, while a single one is only removed. The letter ß stays a single letter
    // and does not become SS.
    const struct
    {
        const char *section;
        const char *stored;
    } cases[] = {
        {"EINSTELLUNG", "KVREINSTELLUNG"},
        {"einstellung ", "KVREINSTELLUNG"},
        {"$$Gemeinsam", "GEMEINSAM"},
        {"$Gemeinsam", "KVRGEMEINSAM"},
        {"Straße", "KVRSTRAßE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.section);
        EXPECT_EQ(store.MapSection(QString::fromUtf8(c.section)), QString::fromUtf8(c.stored));
    }
    // The prefix counts towards the limit: 3 and 80 characters make 83, which are cut to 64.
    EXPECT_EQ(store.MapSection(QString(80, QLatin1Char('x'))).size(), 64);
    EXPECT_EQ(store.MapIdent(QStringLiteral("  aktuellerMandant ")), QStringLiteral("AKTUELLERMANDANT"));
    EXPECT_EQ(store.MapIdent(QString(70, QLatin1Char('k'))), QString(64, QLatin1Char('K')));
}

TEST_F(ValueListTest, LongValuesAreSplitOverNumberedKeysAndJoinedOnRead)
{
    // The two values lie on either side of the limit: 1024 characters fit into one row, 1025 need
    // two. The last character is an umlaut, which shows that it survives the split.
    const QString exact(1024, QLatin1Char('a'));
    const QString longer = QString(1024, QLatin1Char('b')) + QStringLiteral("ü");
    {
        // The block frees the store, which commits its writes; StoredRows could not see them
        // before.
        TIBValueList store(&connection->db);
        store.WriteString(QStringLiteral("EINSTELLUNG"), QStringLiteral("Exakt"), exact);
        store.WriteString(QStringLiteral("EINSTELLUNG"), QStringLiteral("Lang"), longer);
    }
    const QStringList rows = StoredRows(path, QStringLiteral("KVREINSTELLUNG"));
    // One row for the exact value and three for the long one: two pieces and the row with their
    // number.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], QStringLiteral("EXAKT=") + exact);
    EXPECT_EQ(rows[1], QStringLiteral("LANG.1=") + QString(1024, QLatin1Char('b')));
    EXPECT_EQ(rows[2], QStringLiteral("LANG.2=ü"));
    EXPECT_EQ(rows[3], QStringLiteral("LANG.CNT=2"));

    TIBValueList store(&connection->db);
    EXPECT_EQ(store.ReadString(QStringLiteral("einstellung"), QStringLiteral("lang"), QString()), longer);
    EXPECT_EQ(store.ReadString(QStringLiteral("EINSTELLUNG"), QStringLiteral("Exakt"), QString()), exact);

    QStringList keys;
    store.ReadSection(QStringLiteral("EINSTELLUNG"), keys);
    // The numbered keys are an inner matter of the store, so callers see one key for a split
    // value.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("EXAKT"), QStringLiteral("LANG")}));
    QStringList values;
    store.ReadSectionValues(QStringLiteral("EINSTELLUNG"), values);
    EXPECT_EQ(values, (QStringList{QStringLiteral("EXAKT=") + exact, QStringLiteral("LANG=") + longer}));

    // A short value replaces every piece.
    store.WriteString(QStringLiteral("EINSTELLUNG"), QStringLiteral("Lang"), QStringLiteral("kurz"));
    // The store is still alive here, so the write has to be committed explicitly before another
    // connection can read it. The rows LANG.1, LANG.2 and LANG.CNT must then be gone.
    store.UpdateFile();
    EXPECT_EQ(StoredRows(path, QStringLiteral("KVREINSTELLUNG")),
              (QStringList{QStringLiteral("EXAKT=") + exact, QStringLiteral("LANG=kurz")}));
}

TEST_F(ValueListTest, FlagsNumbersAndEmptyValues)
{
    TIBValueList store(&connection->db);
    const QString section = QStringLiteral("EINSTELLUNG");
    store.WriteBool(section, QStringLiteral("An"), true);
    store.WriteBool(section, QStringLiteral("Aus"), false);
    store.WriteString(section, QStringLiteral("Eins"), QStringLiteral("1"));
    store.WriteString(section, QStringLiteral("Hex"), QStringLiteral("0x1F"));
    store.WriteString(section, QStringLiteral("Text"), QStringLiteral("keine Zahl"));
    store.WriteString(section, QStringLiteral("Leer"), QString());
    // This is 2 to the power of 53 plus 1, which a double cannot hold. A detour over floating
    // point would change the last digit.
    store.WriteInt64(section, QStringLiteral("Gross"), 9007199254740993LL);
    store.UpdateFile();

    // True is stored as -1. Reading accepts 1 as well, as the key Eins shows below.
    EXPECT_EQ(StoredRows(path, QStringLiteral("KVREINSTELLUNG")).filter(QStringLiteral("AN=")),
              QStringList{QStringLiteral("AN=-1")});
    EXPECT_TRUE(store.ReadBool(section, QStringLiteral("An"), false));
    // The defaults here are the opposite of the expected results, so a value that was not found
    // would fail the check.
    EXPECT_FALSE(store.ReadBool(section, QStringLiteral("Aus"), true));
    EXPECT_TRUE(store.ReadBool(section, QStringLiteral("Eins"), false));
    EXPECT_TRUE(store.ReadBool(section, QStringLiteral("Fehlt"), true));
    EXPECT_FALSE(store.ReadBool(section, QStringLiteral("Fehlt"), false));
    // The two readers differ on text that is no number: ReadBool throws, while ReadInt64 below
    // returns the default.
    EXPECT_THROW(store.ReadBool(section, QStringLiteral("Text"), false), EConvertError);

    // 0x1F is read as a hexadecimal number, 16 + 15 = 31.
    EXPECT_EQ(store.ReadInt64(section, QStringLiteral("Hex"), -1), 31);
    EXPECT_EQ(store.ReadInt64(section, QStringLiteral("Text"), -1), -1);
    EXPECT_EQ(store.ReadInt64(section, QStringLiteral("Gross"), -1), 9007199254740993LL);
    EXPECT_EQ(store.ReadInteger(section, QStringLiteral("Eins"), 0), 1);

    // An empty value is a stored one: the key exists and reading gives the empty text instead of
    // the default. Only the list of section values leaves it out.
    EXPECT_TRUE(store.ValueExists(section, QStringLiteral("Leer")));
    EXPECT_EQ(store.ReadString(section, QStringLiteral("Leer"), QStringLiteral("Vorgabe")), QString());
    EXPECT_FALSE(store.ValueExists(section, QStringLiteral("Fehlt")));
    QStringList values;
    store.ReadSectionValues(section, values);
    EXPECT_FALSE(values.join(QLatin1Char('|')).contains(QStringLiteral("LEER")));

    store.DeleteKey(section, QStringLiteral("Hex"));
    EXPECT_FALSE(store.ValueExists(section, QStringLiteral("Hex")));
    store.EraseSection(section);
    EXPECT_FALSE(store.SectionExists(section));
}

TEST_F(ValueListTest, SectionsOfEveryProgramAreListedWithThePrefixCut)
{
    {
        TIBValueList store(&connection->db);
        store.WriteString(QStringLiteral("EINSTELLUNG"), QStringLiteral("A"), QStringLiteral("1"));
        // The two dollar signs keep the own prefix away, so the section is stored as ABCFREMD,
        // like one of a program with the prefix ABC.
        store.WriteString(QStringLiteral("$$ABCFREMD"), QStringLiteral("A"), QStringLiteral("1"));
    }
    TIBValueList store(&connection->db);
    QStringList sections;
    store.ReadSections(sections);
    // FREMD comes first because the order is that of the stored names, ABCFREMD before
    // KVREINSTELLUNG. The first three characters are cut afterwards, whichever prefix they are.
    EXPECT_EQ(sections, (QStringList{QStringLiteral("FREMD"), QStringLiteral("EINSTELLUNG")}));
}

TEST_F(ValueListTest, WritesBecomeVisibleToOthersWhenTheStoreIsFreed)
{
    // Held by pointer so that the test can free the store at a chosen moment and look at the table
    // before and after.
    auto store = std::make_unique<TIBValueList>(&connection->db);
    store->WriteString(QStringLiteral("EINSTELLUNG"), QStringLiteral("Wert"), QStringLiteral("neu"));
    EXPECT_TRUE(StoredRows(path, QStringLiteral("KVREINSTELLUNG")).isEmpty());
    store.reset();
    EXPECT_EQ(StoredRows(path, QStringLiteral("KVREINSTELLUNG")), QStringList{QStringLiteral("WERT=neu")});
}

TEST_F(ValueListTest, AFailedWriteIsRolledBackWhenTheStoreIsFreed)
{
    {
        // This block commits the old value, so the failed write below has something to lose.
        TIBValueList store(&connection->db);
        store.WriteString(QStringLiteral("EINSTELLUNG"), QStringLiteral("Wert"), QStringLiteral("alt"));
    }
    {
        TIBValueList store(&connection->db);
        // The old row is deleted first; the new text cannot be stored.
        EXPECT_THROW(store.WriteString(QStringLiteral("EINSTELLUNG"), QStringLiteral("Wert"), QStringLiteral("Ω")),
                     Exception);
    }
    // The old row is back although the write had already deleted it: the deletion and the failed
    // insert belong to one transaction and are undone together.
    EXPECT_EQ(StoredRows(path, QStringLiteral("KVREINSTELLUNG")), QStringList{QStringLiteral("WERT=alt")});
}

// With a transaction passed in, the store works inside it and must neither commit it nor end it,
// whether in UpdateFile or when the store is freed.
TEST_F(ValueListTest, AStoreInTheCallersReadTransactionReadsAndLeavesItRunning)
{
    {
        TIBValueList store(&connection->db);
        // 1500 characters are split into 1024 and 476, so with the count the value takes three
        // rows.
        store.WriteString(QStringLiteral("EINSTELLUNG"), QStringLiteral("Lang"), QString(1500, QLatin1Char('z')));
    }
    TIBTransaction read;
    read.SetDefaultDatabase(&connection->db);
    SetReadTransactionParams(read);
    read.StartTransaction();
    {
        TIBValueList store(&connection->db, &read);
        EXPECT_EQ(store.DataLen(), 1024);
        EXPECT_EQ(store.ReadString(QStringLiteral("EINSTELLUNG"), QStringLiteral("Lang"), QString()),
                  QString(1500, QLatin1Char('z')));
        // A write in a read-only transaction is the database's to refuse.
        EXPECT_THROW(store.WriteString(QStringLiteral("EINSTELLUNG"), QStringLiteral("Neu"), QStringLiteral("x")),
                     Exception);
        store.UpdateFile();
        // UpdateFile ends the transaction of a store that has its own; here it must leave the
        // caller's running, even after the refused write.
        EXPECT_TRUE(read.InTransaction());
    }
    EXPECT_TRUE(read.InTransaction()) << "the caller's transaction is the caller's to end";
    // Still the three rows of the long value, so the refused write left nothing behind.
    EXPECT_EQ(StoredRows(path, QStringLiteral("KVREINSTELLUNG")).size(), 3);

    // A value committed elsewhere meanwhile is read, as with a store of its own.
    {
        TIBValueList store(&connection->db);
        store.WriteString(QStringLiteral("EINSTELLUNG"), QStringLiteral("Neu"), QStringLiteral("später"));
    }
    TIBValueList store(&connection->db, &read);
    // The transaction was started before this value was committed and has not been restarted, so
    // it must be one that sees later commits.
    EXPECT_EQ(store.ReadString(QStringLiteral("EINSTELLUNG"), QStringLiteral("Neu"), QString()), QStringLiteral("später"));
    read.Commit();
}

// A store kept on a transaction of its caller, as the capture keeps one for
// a setting it reads at every automatic save: each read finds what another
// store committed since, a split value and a short one after it alike, also
// after the caller ended its transaction and started another.
TEST_F(ValueListTest, AStoreKeptOnTheCallersTransactionReadsWhatWasStoredSinceAtEveryRead)
{
    TIBTransaction read;
    read.SetDefaultDatabase(&connection->db);
    SetReadTransactionParams(read);
    read.StartTransaction();
    // Declared after the transaction it uses, so it is destroyed first. It lives through the whole
    // test, while the values are written by other stores.
    TIBValueList kept(&connection->db, &read);
    const QString section = QStringLiteral("EINSTELLUNG");
    const QString key = QStringLiteral("Flag");
    // The inner store is freed when the lambda returns, which commits the value. Without that the
    // next read could not find it.
    const auto store = [&](const QString &value) {
        TIBValueList other(&connection->db);
        other.WriteString(section, key, value);
    };
    EXPECT_EQ(kept.ReadString(section, key, QStringLiteral("fehlt")), QStringLiteral("fehlt"));
    store(QStringLiteral("1"));
    EXPECT_EQ(kept.ReadString(section, key, QString()), QStringLiteral("1"));
    // The transaction is ended under the living store, which is not used again until the caller
    // has started the next one.
    read.Commit();
    store(QString(1500, QLatin1Char('y')));
    read.StartTransaction();
    EXPECT_EQ(kept.ReadString(section, key, QString()), QString(1500, QLatin1Char('y')));
    store(QStringLiteral("0"));
    // The value was in pieces at the previous read. The store must not answer with these or with a
    // count it remembers from them.
    EXPECT_EQ(kept.ReadString(section, key, QString()), QStringLiteral("0"));
    // The default is true, so the result false can come only from the stored 0.
    EXPECT_FALSE(kept.ReadBool(section, key, true));
    read.Commit();
}

// The pieces need room for an ending behind the key. A key too long for that is refused as a
// whole, since cutting it would lose the ending that tells the pieces apart.
TEST_F(ValueListTest, AKeyWhosePiecesWouldBeCutIsRefused)
{
    TIBValueList store(&connection->db);
    // With .1 the key would just fit, 62 + 2 = 64, but with .CNT it has 66 characters and passes
    // the limit.
    const QString key(62, QLatin1Char('K'));
    EXPECT_EQ(TestEnv::ExceptionText(
                  [&] { store.WriteString(QStringLiteral("EINSTELLUNG"), key, QString(2000, QLatin1Char('x'))); }),
              QStringLiteral("Länge für Feld IDENT (64) wurde überschritten"));
    // Even after an explicit commit the table is empty, so the refusal leaves no single piece
    // behind.
    store.UpdateFile();
    EXPECT_TRUE(StoredRows(path, QStringLiteral("KVREINSTELLUNG")).isEmpty());
    // A key that leaves room for its pieces is split as usual.
    const QString fits(59, QLatin1Char('K'));
    // The longest ending gives 59 + 4 = 63 characters, which is within the 64 allowed.
    store.WriteString(QStringLiteral("EINSTELLUNG"), fits, QString(2000, QLatin1Char('x')));
    EXPECT_EQ(store.ReadString(QStringLiteral("EINSTELLUNG"), fits, QString()), QString(2000, QLatin1Char('x')));
}

TEST_F(ValueListTest, ColumnLengthsAreReadAfreshForEveryConnection)
{
    // The store is a temporary that is gone at the end of the statement, so none is alive when the
    // connection is closed.
    EXPECT_EQ(TIBValueList(&connection->db).DataLen(), 1024);
    // Between two connects, as by a schema update of another program.
    connection->db.Close();
    // The column DATA is declared through this domain, so changing the domain widens the column
    // from 1024 to 2000.
    DbTest::Exec(path, QStringLiteral("ALTER DOMAIN D_VC_1024 TYPE VARCHAR(2000)"));
    connection->db.Open();
    EXPECT_EQ(TIBValueList(&connection->db).DataLen(), 2000) << "a new connection reads them afresh";
    // A second store on the same connection must report the same length as the first.
    EXPECT_EQ(TIBValueList(&connection->db).DataLen(), 2000);
}

// Uses a bare database without VALUELIST. Reading and writing single values must do no harm there,
// so callers need not ask first whether the table exists.
TEST(ValueListDisabled, WithoutTheTableReadsGiveDefaultsAndWritesNothing)
{
    const QString path = DbTest::NewDatabaseFile();
    Connection connection(path);
    TIBValueList store(&connection.db);
    EXPECT_FALSE(store.Enabled());
    EXPECT_EQ(store.ReadString(QStringLiteral("EINSTELLUNG"), QStringLiteral("A"), QStringLiteral("Vorgabe")),
              QStringLiteral("Vorgabe"));
    EXPECT_FALSE(store.ValueExists(QStringLiteral("EINSTELLUNG"), QStringLiteral("A")));
    // The value is dropped without an error, so a caller that must know whether it was kept has to
    // check Enabled.
    EXPECT_NO_THROW(store.WriteString(QStringLiteral("EINSTELLUNG"), QStringLiteral("A"), QStringLiteral("x")));
    QStringList keys;
    // Listing a section behaves differently from reading a key: it has no default to return and
    // throws.
    EXPECT_THROW(store.ReadSection(QStringLiteral("EINSTELLUNG"), keys), Exception);
}

TEST(ValueListDisabled, ATableMadeLaterIsFoundByTheNextStore)
{
    const QString path = DbTest::NewDatabaseFile();
    Connection connection(path);
    // The connection stays open from here on. That the table is missing must therefore not be
    // remembered for the connection, or the store below would stay disabled.
    EXPECT_FALSE(TIBValueList(&connection.db).Enabled());
    DbTest::Exec(path, QStringLiteral("CREATE TABLE VALUELIST (SECTION VARCHAR(64) NOT NULL, IDENT VARCHAR(64) NOT NULL, "
                                      "DATA VARCHAR(1024))"));
    TIBValueList store(&connection.db);
    EXPECT_TRUE(store.Enabled());
    // The columns are declared directly here and not through domains, and their length is found
    // all the same.
    EXPECT_EQ(store.DataLen(), 1024);
}
