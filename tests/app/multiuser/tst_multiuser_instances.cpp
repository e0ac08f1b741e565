// The program started by two clerks, each under his own home with his own
// settings file, on the office's database of the server: both reach their
// main windows at once. A settings file that names the server's database
// wrongly is reported, and nothing is created on the server; an empty
// database made there gets the client schema at the first start.

#include "tests/app/multiuser/tst_multiuser_fixture.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QDirIterator>
#include <QLabel>

namespace {

using MultiUser::ProgramInstance;

// Each test starts from the fixture's own copy of the office's database. The first runs the real
// program as two processes, whose homes are set in their environment. The other two build the data
// module inside the test process, where XDG_DATA_HOME decides which settings file it reads.
class OfficeInstancesTest : public MultiUser::ServerTest
{
protected:
    // Whether the program stored the placement of its main window, which
    // it does when that window closes.
    static bool StoredMainWindowPlacement(const QString &configHome)
    {
        // The class name is searched for in the contents of the files at any depth, so the result
        // does not depend on a file name. A folder that does not exist yields no files and so
        // false.
        for (QDirIterator files(configHome, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            if (TestEnv::ReadFile(files.next()).contains("TfrmMain"))
                return true;
        }
        return false;
    }
};

TEST_F(OfficeInstancesTest, TwoClerksProgramsOpenTheServersDatabaseAndReachTheirMainWindows)
{
    ProgramInstance anna(QStringLiteral("anna"), database, server->Password());
    ProgramInstance bernd(QStringLiteral("bernd"), database, server->Password());
    ASSERT_TRUE(anna.Start());
    ASSERT_TRUE(bernd.Start());
    // Both programs are already running here, so their starts overlap on the one database. Bernd's
    // 60 seconds begin only when Anna's wait is over.
    ASSERT_TRUE(WaitUntilWorking(anna, QDeadlineTimer(60000))) << anna.Output().toStdString();
    ASSERT_TRUE(WaitUntilWorking(bernd, QDeadlineTimer(60000))) << bernd.Output().toStdString();
    // The count goes by process ID, so neither the other program nor the test's own session is
    // included.
    EXPECT_EQ(AttachmentsOf(anna.Pid()), 1);
    EXPECT_EQ(AttachmentsOf(bernd.Pid()), 1);
    // Checked while the program still runs, so that a placement found after End can only come from
    // its closing.
    EXPECT_FALSE(StoredMainWindowPlacement(anna.ConfigHome()));

    EXPECT_TRUE(anna.End()) << anna.Output().toStdString();
    EXPECT_TRUE(bernd.End()) << bernd.Output().toStdString();
    for (const ProgramInstance *program : {&anna, &bernd}) {
        EXPECT_TRUE(StoredMainWindowPlacement(program->ConfigHome()));
        EXPECT_FALSE(QFileInfo::exists(program->DataHome() + QStringLiteral("/QOR-Software/Daten")))
            << "no local database beside the server's";
    }
}

TEST_F(OfficeInstancesTest, AWrongNameForTheServersDatabaseCreatesNothing)
{
    const QString missing = TestEnv::NewDir(QStringLiteral("leer")) + QStringLiteral("/KVR_DATEN.FB3");
    struct Case
    {
        const char *name;
        QString databaseName;
        QString password;
    };
    const Case cases[] = {
        {"a path the server does not have", server->Address() + QLatin1Char(':') + missing, server->Password()},
        {"a wrong password", database, server->Password() + QStringLiteral("-falsch")},
    };
    const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString home = TestEnv::NewDir(QStringLiteral("carla"));
        MultiUser::WriteSettingsFile(home, c.databaseName, c.password);
        qputenv("XDG_DATA_HOME", home.toLocal8Bit());
        // Has to exist before the data module, whose constructor already tries to connect and
        // reports the failure.
        ScriptedMsgDlg messages;
        {
            TdmDaten module;
            EXPECT_FALSE(module.dbMandant->Connected());
        }
        // Counted after the module is gone, so a second message from its destruction would fail
        // here too. Last() below relies on there being one.
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(), QStringLiteral("Datenbank konnte nicht gefunden werden!"));
        EXPECT_FALSE(messages.Last().Details().isEmpty()) << "the server's message";
        EXPECT_FALSE(QFileInfo::exists(missing));
        EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/QOR-Software/Daten")));
    }
    qputenv("XDG_DATA_HOME", savedHome);
    // The two are clients 5 and 6 from OfficeRows.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MANDANTEN")), 2) << "the office's database is as it was";
}

TEST_F(OfficeInstancesTest, AnEmptyDatabaseMadeOnTheServerGetsTheClientSchemaAtTheFirstStart)
{
    const QString empty = server->NewDatabase();
    ScriptedMsgDlg messages;
    {
        MultiUser::Workstation anna(QStringLiteral("anna"), empty, server->Password());
        EXPECT_TRUE(anna.Module()->dbMandant->Connected()) << anna.Module()->LastError().toStdString();
        // OfficeRows is not run on this database, so no client is there to be current.
        EXPECT_EQ(anna.Main().labMandant->text(), QStringLiteral("kein Mandant ausgewählt"));
    }
    EXPECT_TRUE(messages.Messages().empty());
    const auto value = [&empty](const char *query) {
        return DbTest::Value(empty, QString::fromLatin1(query), server->ConnectParams());
    };
    // A step of 0 reads the generator without advancing it, and RDB$DATABASE has exactly one row,
    // so one value comes back.
    EXPECT_EQ(value("select gen_id(KVR_VERSION, 0) from RDB$DATABASE"), 5);
    EXPECT_EQ(value("select gen_id(DATABASE_NUMBER, 0) from RDB$DATABASE"), 3);
    EXPECT_GT(value("select count(*) from VALUELIST where SECTION = 'KVREINSTELLUNG'"), 0);
    // RDB$RELATIONS lists views along with tables.
    EXPECT_EQ(value("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'VW_KVR_BEWDAT'"), 1);
}

} // namespace
