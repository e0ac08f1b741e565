// Opening and creating the client database at start, against real files.

#include "app/start/applyformstyle.h"
#include "app/start/tdmdaten.h"
#include "framework/db/database/eqordberror.h"
#include "framework/db/database/tqoribdatabaseinfo.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/core/qorcrypt.h"
#include "framework/core/qorfolders.h"
#include "framework/core/qorstrutils.h"
#include "framework/core/tprogramconfig.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/tinifile.h"
#include "tests/app/start/tst_schema_database.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Drives the real TdmDaten against database files on disk. Constructing it already tries to
// connect, so each test first lays out the data folder, the settings file and any database, and
// then reads the outcome from the connection, LastError, the recorded messages and the files left
// behind. ScriptedMsgDlg stands before TdmDaten wherever messages are checked, because the notice
// appears during construction. The data folder is passed through a process-wide environment
// variable, so it must be set before either path is used.
const QString NotFound = QStringLiteral("Datenbank konnte nicht gefunden werden!");

// Every test gets its own, empty data folder.
class DmDatenTest : public ::testing::Test
{
protected:
    // Tests that loop over cases call this again for each case. The new folder holds no settings
    // file or database from the case before, and DefaultDbPath and IniPath follow dataDir from
    // then on.
    void SetUp() override
    {
        dataDir = TestEnv::NewDir(QStringLiteral("data"));
        qputenv("XDG_DATA_HOME", dataDir.toLocal8Bit());
        ProgramDirName = QStringLiteral("QOR-Kolvarendaten");
    }

    QString DefaultDbPath() const { return dataDir + QStringLiteral("/QOR-Software/Daten/KVR_DATEN.FB3"); }
    QString IniPath() const { return dataDir + QStringLiteral("/QOR-Software/QOR-Kolvarendaten/QOR_kvr.ini"); }

    void WriteSetting(const QString &key, const QString &value)
    {
        // The new data folder has no subfolders yet. mkpath also succeeds when the path exists, so
        // several settings can be written in a row.
        QDir().mkpath(QFileInfo(IniPath()).absolutePath());
        TIniFile(IniPath()).WriteString(QStringLiteral("Database"), key, value);
    }

    // A database file made by hand, with the given dialect and kind.
    static void MakeDatabase(const QString &path, int dialect, int databaseNumber)
    {
        DbTest::Session session(DbTest::NewDatabaseFile(dialect, path), dialect);
        session.Exec(QStringLiteral("CREATE GENERATOR DATABASE_NUMBER"));
        // Firebird carries out the CREATE at commit, so the generator must be committed before its
        // value is set. The retaining commit keeps the transaction open for the next statement.
        session.tr.CommitRetaining();
        session.Exec(QStringLiteral("SET GENERATOR DATABASE_NUMBER TO %1").arg(databaseNumber));
        session.tr.Commit();
    }

    static qint64 StoredKind(const QString &path, int dialect)
    {
        // Opens the file directly instead of through TdmDaten, so that the kind can also be read
        // from a database the start refuses. The dialect has to be the file's own.
        TQORIbDb db;
        db.SetDatabaseName(path);
        db.SetSQLDialect(dialect);
        db.SetParams(DbTest::LoginParams());
        TIBTransaction tr;
        tr.SetDefaultDatabase(&db);
        db.SetDefaultTransaction(&tr);
        db.Open();
        return db.GetGeneratorValue(QStringLiteral("DATABASE_NUMBER"));
    }

    QString dataDir;
};

TEST_F(DmDatenTest, FirstStartCreatesTheClientDatabase)
{
    ScriptedMsgDlg messages;
    TdmDaten dm;
    EXPECT_TRUE(messages.Messages().empty());
    ASSERT_TRUE(dm.dbMandant->Connected());
    EXPECT_EQ(dm.dbMandant->DatabaseName(), DefaultDbPath());
    EXPECT_TRUE(QFileInfo::exists(DefaultDbPath()));
    EXPECT_TRUE(dm.ibtrRead->InTransaction());

    // A created database must pass the start's own checks:
    // WrongDialectOrKindIsReportedAndNothingIsCreated shows dialect 1 and kind 4 being refused,
    // where 3 and 3 are expected here.
    EXPECT_EQ(dm.dbMandant->GetDatabaseInfo()->PageSize(), 4096);
    EXPECT_EQ(dm.dbMandant->DBSQLDialect(), 3);
    EXPECT_EQ(dm.dbMandant->GetGeneratorValue(QStringLiteral("DATABASE_NUMBER")), 3);
    TIBSQL sql;
    sql.SetDatabase(dm.dbMandant);
    sql.SetTransaction(dm.ibtrRead);
    // The system column is a blank-padded CHAR; without trim the comparison with the bare name
    // would fail.
    sql.SetSQL(QStringLiteral("select trim(RDB$CHARACTER_SET_NAME) from RDB$DATABASE"));
    sql.ExecQuery();
    EXPECT_EQ(sql.Field(0).AsString(), QStringLiteral("ISO8859_1"));
    // The list comparison is case-sensitive, so the parameter must keep exactly this spelling.
    EXPECT_TRUE(dm.dbMandant->Params().contains(QStringLiteral("lc_ctype=iSO8859_1")));
    // nothing writes the settings file
    EXPECT_FALSE(QFileInfo::exists(IniPath()));
}

TEST_F(DmDatenTest, ReopeningCreatesNothing)
{
    ScriptedMsgDlg messages;
    TdmDaten dm;
    ASSERT_TRUE(dm.dbMandant->Connected());
    // Closed before the file goes, so that ReopenDatabase has to look for the file again and
    // cannot go on with the open connection.
    dm.dbMandant->Close();
    ASSERT_TRUE(QFile::remove(DefaultDbPath()));

    EXPECT_FALSE(dm.ReopenDatabase());
    EXPECT_FALSE(dm.LastError().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(DefaultDbPath()));
    EXPECT_TRUE(messages.Messages().empty()) << "the caller reports it";

    // Only the start creates a missing database.
    EXPECT_TRUE(dm.ConnectDatabase());
    EXPECT_TRUE(QFileInfo::exists(DefaultDbPath()));
}

TEST_F(DmDatenTest, SecondStartOpensTheExistingDatabase)
{
    {
        // The inner block destroys the first instance, and its connection with it, before the
        // second one starts.
        TdmDaten first;
        ASSERT_TRUE(first.dbMandant->Connected());
    }
    // A file deleted and created anew gets a new birth time, whereas writing to the existing file
    // changes just its modification time.
    const QDateTime created = QFileInfo(DefaultDbPath()).birthTime();
    ScriptedMsgDlg messages;
    TdmDaten dm;
    EXPECT_TRUE(dm.dbMandant->Connected());
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(QFileInfo(DefaultDbPath()).birthTime(), created);
}

TEST_F(DmDatenTest, AFileThatIsNoDatabaseStaysAsItWas)
{
    // The file exists but has no valid header, so it must not be treated like a missing database,
    // which the start would create.
    const QByteArray zeros(4096, '\0');
    TestEnv::WriteFile(DefaultDbPath(), zeros);
    ScriptedMsgDlg messages;
    TdmDaten dm;
    EXPECT_FALSE(dm.dbMandant->Connected());
    EXPECT_EQ(TestEnv::ReadFile(DefaultDbPath()), zeros);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), NotFound);
    EXPECT_EQ(messages.Last().Icon(), 4);
    EXPECT_FALSE(messages.Last().Details().isEmpty()) << "the server's message belongs to the notice";
}

TEST_F(DmDatenTest, WrongDialectOrKindIsReportedAndNothingIsCreated)
{
    struct Case
    {
        const char *name;
        int dialect;
        int kind;
        QString expected;
    };
    // Each row is wrong in one respect: the first has the right kind 3 but dialect 1, the second
    // the right dialect 3 but kind 4. The expected text therefore shows which check refused the
    // file.
    const Case cases[] = {
        {"dialect 1", 1, 3, EQORDBDialectError(1, 3).Message()},
        {"archive database", 3, 4, EQORDBTypeError().Message()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const QString path = dataDir + QStringLiteral("/other.fdb");
        MakeDatabase(path, c.dialect, c.kind);
        WriteSetting(QStringLiteral("DatabaseName"), path);

        ScriptedMsgDlg messages;
        TdmDaten dm;
        EXPECT_FALSE(dm.dbMandant->Connected());
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(), NotFound);
        EXPECT_EQ(messages.Last().Details(), c.expected);
        EXPECT_EQ(dm.LastError(), c.expected);
        // The named database was refused, and the start must not fall back to creating one at the
        // default path.
        EXPECT_FALSE(QFileInfo::exists(DefaultDbPath()));
        // The refused file still opens with its own dialect and keeps its kind, so it was neither
        // replaced nor converted.
        EXPECT_EQ(StoredKind(path, c.dialect), c.kind);
    }
}

TEST_F(DmDatenTest, AnUnreachableServerCreatesNothing)
{
    // Host and port before the path make this a network name, and no server is expected on port 1.
    // The path lies on this machine, so a file created by mistake would be seen below.
    WriteSetting(QStringLiteral("DatabaseName"), QStringLiteral("127.0.0.1/1:") + dataDir + QStringLiteral("/x.fdb"));
    ScriptedMsgDlg messages;
    TdmDaten dm;
    EXPECT_FALSE(dm.dbMandant->Connected());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_FALSE(messages.Last().Details().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dataDir + QStringLiteral("/x.fdb")));
}

// A Linux editor writes the settings file as UTF-8, with or without the
// byte-order mark: the program still opens the database the file names.
TEST_F(DmDatenTest, ASettingsFileInUtf8NamesTheExistingDatabase)
{
    struct Case
    {
        const char *name;
        QByteArray head;
    };
    const Case cases[] = {{"without mark", QByteArray()}, {"with byte-order mark", "\xef\xbb\xbf"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The umlaut makes the encoding matter: in UTF-8 it is the two bytes C3 BC, which read as
        // Latin-1 give two other characters and so the name of a file that does not exist.
        const QString path = dataDir + QStringLiteral("/Müller.fdb");
        QString fresh;
        ASSERT_TRUE(SchemaTest::NewClientDatabase(fresh));
        ASSERT_TRUE(QFile::copy(fresh, path));
        QDir().mkpath(QFileInfo(IniPath()).absolutePath());
        // Written as raw bytes and not through WriteSetting, so that the test alone decides the
        // encoding and the mark.
        TestEnv::WriteFile(IniPath(), c.head + "[Database]\nDatabaseName=" + path.toUtf8() + "\n");

        ScriptedMsgDlg messages;
        TdmDaten dm;
        EXPECT_TRUE(dm.dbMandant->Connected()) << dm.LastError().toStdString();
        EXPECT_EQ(dm.dbMandant->DatabaseName(), path);
        EXPECT_TRUE(messages.Messages().empty());
        EXPECT_FALSE(QFileInfo::exists(DefaultDbPath())) << "no new, empty database beside it";
    }
}

// A name that depends on the working folder, or a link to a missing file,
// would let the start create a database where nobody looks for it.
TEST_F(DmDatenTest, ARelativeNameOrADanglingLinkIsRefused)
{
    struct Case
    {
        const char *name;
        QString databaseName;
        QString expected;
    };
    const QString work = TestEnv::NewDir(QStringLiteral("work"));
    const QString link = TestEnv::NewDir(QStringLiteral("link")) + QStringLiteral("/KVR_DATEN.FB3");
    const QString target = TestEnv::NewDir(QStringLiteral("target")) + QStringLiteral("/fehlt.fdb");
    // The link can be made although its target is missing. Link and target lie in separate folders
    // outside the data folder, and all cases share them.
    ASSERT_TRUE(QFile::link(target, link));
    const Case cases[] = {
        {"relative path", QStringLiteral("Daten/KVR_DATEN.FB3"),
         QStringLiteral("Der Datenbankname \"Daten/KVR_DATEN.FB3\" ist kein vollständiger Pfad.")},
        {"bare file name", QStringLiteral("KVR_DATEN.FB3"),
         QStringLiteral("Der Datenbankname \"KVR_DATEN.FB3\" ist kein vollständiger Pfad.")},
        {"dangling link", link,
         QStringLiteral("Die Datenbankdatei \"%1\" ist eine Verknüpfung auf die fehlende Datei \"%2\".").arg(link, target)},
    };
    // The working folder belongs to the whole process, so it is restored at the end. Inside the
    // loop it is an empty folder, where a database created from a relative name would show up.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        WriteSetting(QStringLiteral("DatabaseName"), c.databaseName);

        ScriptedMsgDlg messages;
        {
            TdmDaten dm;
            EXPECT_FALSE(dm.dbMandant->Connected());
            EXPECT_EQ(dm.LastError(), c.expected);
            EXPECT_FALSE(dm.ReopenDatabase());
        }
        // Counted after the start and ReopenDatabase have both failed: the single message comes
        // from the start, and reopening adds none.
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(), NotFound);
        EXPECT_EQ(messages.Last().Details(), c.expected);
        EXPECT_TRUE(QDir(work).isEmpty()) << "nothing below the working folder";
        // Creating a database through the link would have put the file here.
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_FALSE(QFileInfo::exists(DefaultDbPath()));
    }
    QDir::setCurrent(previous);
}

TEST_F(DmDatenTest, PasswordFromTheSettingsFile)
{
    // Encrypted in place and then written as hex digits, since the settings file holds text.
    QString cipher = QStringLiteral("geheim");
    ASSERT_TRUE(EncryptText(TProgramConfig::Instance().SettingsFileCipherKey(), cipher));
    const QString hex = BytesToHex(cipher);

    struct Case
    {
        const char *name;
        QString stored;
        QString expected;
    };
    // Three blanks count as no password, just like a missing key, and both lead to the default
    // password.
    const Case cases[] = {
        {"enciphered", hex, QStringLiteral("geheim")},
        {"blanks only", QStringLiteral("   "), TProgramConfig::Instance().DefaultDatabasePassword()},
        {"missing", QString(), TProgramConfig::Instance().DefaultDatabasePassword()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // A null string means the key is left out of the file altogether, which differs from
        // writing an empty or blank value.
        if (!c.stored.isNull())
            WriteSetting(QStringLiteral("Password"), c.stored);
        WriteSetting(QStringLiteral("User"), QStringLiteral("SYSDBA"));
        TdmDaten dm;
        EXPECT_TRUE(dm.dbMandant->Connected());
        // Compares the whole list, so an additional parameter or another order fails as well.
        EXPECT_EQ(dm.dbMandant->Params(),
                  QStringList({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + c.expected,
                               QStringLiteral("lc_ctype=iSO8859_1")}));
    }
}

TEST_F(DmDatenTest, DestroyRollsBackUnsavedWork)
{
    {
        TdmDaten dm;
        ASSERT_TRUE(dm.dbMandant->Connected());
        dm.ibtrWrite->StartTransaction();
        TIBSQL sql;
        sql.SetDatabase(dm.dbMandant);
        sql.SetTransaction(dm.ibtrWrite);
        // Creating a generator belongs to the transaction in Firebird, so without a commit nothing
        // of it may remain. The block ends with ibtrWrite still active, which leaves the rollback
        // to the destructor.
        sql.SetSQL(QStringLiteral("CREATE GENERATOR UNSAVED"));
        sql.ExecQuery();
    }
    // Opens the same file again, so it sees what was really stored and not the state of the
    // earlier connection.
    TdmDaten dm;
    EXPECT_FALSE(dm.dbMandant->GeneratorExists(QStringLiteral("UNSAVED")));
}

} // namespace
