// The tool runs for a database on a server: the external gbak and gfix of the
// installed Firebird against a private server on the loopback address. The
// tools are reached through small wrappers that record how they were
// started (arguments and the variables for the tool) and then run the real
// tool.

#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/eiberror.h"
#include "platform/ibx/tibtransaction.h"
#include "tests/support/cutbackup.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testenv.h"
#include "tests/support/testserver.h"
#include "tests/support/testterminal.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string_view>

#include <sys/resource.h>

namespace {

// "restore|DATABASE|FILE|PASSWORD" or "backup|DATABASE|FILE|PASSWORD": the
// tool run of a child, with the password of this program's test server.
const char *const TerminalChildVariable = "KVR_TEST_GBAK_IN_TERMINAL";

// One recorded start of a tool.
struct ToolStart
{
    QStringList arguments;
    QString user, password, firebird;
};

class ServerTools : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer::Instance({QStringLiteral("/usr/bin/gbak")});
    }

    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        KVR_REQUIRE_TEST_SERVER(server);
        work = TestEnv::NewDir(QStringLiteral("tools"));
        toolRoot = work + QStringLiteral("/fb");
        WriteWrapper(QStringLiteral("gbak"));
        WriteWrapper(QStringLiteral("gfix"));
        db.SetParams(server->ConnectParams());
        db.SetUpdateOnConnect(false);
        db.SetGbakPath(toolRoot + QStringLiteral("/bin/gbak"));
        db.SetGfixPath(toolRoot + QStringLiteral("/bin/gfix"));
        db.SetDefaultTransaction(&tr);
    }

    // toolRoot/bin/NAME records its start, then runs the installed tool in
    // the installed tool's own root.
    void WriteWrapper(const QString &name)
    {
        const QString path = toolRoot + QStringLiteral("/bin/") + name;
        const QString log = work + QLatin1Char('/') + name + QStringLiteral(".log");
        TestEnv::WriteFile(path, QStringLiteral("#!/bin/sh\n"
                                                "{ echo \"USER=$ISC_USER\"; echo \"PASSWORD=$ISC_PASSWORD\"; "
                                                "echo \"FIREBIRD=$FIREBIRD\"; for a in \"$@\"; do echo \"ARG=$a\"; done; "
                                                "echo END; } >> '%1'\n"
                                                "FIREBIRD=/usr exec /usr/bin/%2 \"$@\"\n")
                                     .arg(log, name)
                                     .toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QList<ToolStart> Starts(const QString &name) const
    {
        QList<ToolStart> starts;
        const QString text = QString::fromUtf8(TestEnv::ReadFile(work + QLatin1Char('/') + name + QStringLiteral(".log")));
        ToolStart current;
        for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line == QLatin1String("END")) {
                // "-z" only asks for the version.
                if (current.arguments != QStringList{QStringLiteral("-z")})
                    starts << current;
                current = {};
            } else if (line.startsWith(QLatin1String("ARG="))) {
                current.arguments << line.mid(4);
            } else if (line.startsWith(QLatin1String("USER="))) {
                current.user = line.mid(5);
            } else if (line.startsWith(QLatin1String("PASSWORD="))) {
                current.password = line.mid(9);
            } else if (line.startsWith(QLatin1String("FIREBIRD="))) {
                current.firebird = line.mid(9);
            }
        }
        return starts;
    }

    // Every recorded start got the credentials in its environment and
    // never on its command line.
    void ExpectNoPasswordOnCommandLines(const QString &name) const
    {
        const QList<ToolStart> starts = Starts(name);
        for (const ToolStart &s : starts) {
            SCOPED_TRACE(s.arguments.join(QLatin1Char(' ')).toStdString());
            EXPECT_EQ(s.user, DbTest::TestUser());
            EXPECT_EQ(s.password, server->Password());
            EXPECT_EQ(s.firebird, toolRoot);
            for (const QString &argument : s.arguments)
                EXPECT_FALSE(argument.contains(server->Password()));
            EXPECT_FALSE(s.arguments.contains(QStringLiteral("-password"), Qt::CaseInsensitive));
            EXPECT_FALSE(s.arguments.contains(QStringLiteral("-pas"), Qt::CaseInsensitive));
        }
        // ... and the own process never had them.
        EXPECT_FALSE(qEnvironmentVariableIsSet("ISC_PASSWORD"));
        EXPECT_FALSE(qEnvironmentVariableIsSet("ISC_USER"));
    }

    // A new database on the server with Rows rows in table T; its name.
    QString ServerDatabase(int rows)
    {
        const QString name = server->NewDatabase();
        DbTest::CreateRowsTable(name, rows, server->ConnectParams());
        return name;
    }

    static void Exec(const QString &name, const QString &statement)
    {
        DbTest::Exec(name, statement, server->ConnectParams());
    }

    static qint64 Value(const QString &name, const QString &query)
    {
        return DbTest::Value(name, query, server->ConnectParams());
    }

    // The arguments with gbak's message file (after "-y") as "<output>",
    // once it is known to be a file of its own in the work folder that is
    // gone again.
    QStringList WithOutput(QStringList arguments) const
    {
        const qsizetype y = arguments.indexOf(QStringLiteral("-y"));
        if (y >= 0 && y + 1 < arguments.size()) {
            const QFileInfo output(arguments[y + 1]);
            EXPECT_EQ(output.absolutePath() + QLatin1Char('/'), db.TempDir());
            EXPECT_TRUE(output.fileName().startsWith(QStringLiteral("IBBackup")));
            EXPECT_TRUE(output.fileName().endsWith(QStringLiteral(".txt")));
            EXPECT_FALSE(output.exists());
            arguments[y + 1] = QStringLiteral("<output>");
        }
        return arguments;
    }

    static inline TestServer::Instance *server = nullptr;

    QString work;
    QString toolRoot;
    TQORIbDb db;
    TIBTransaction tr;
};

} // namespace

TEST_F(ServerTools, BackupAndRestoreThroughGbakWithCredentialsOnlyInItsEnvironment)
{
    const QString name = ServerDatabase(30);
    db.SetDatabaseName(name);
    ASSERT_TRUE(db.IsServerDatabase());
    db.Open();
    const QString file = work + QStringLiteral("/IBBackup.tmp");
    QStringList log;
    ASSERT_TRUE(db.GbakBackup(file, &log, 0, nullptr)) << log.join(QLatin1Char('\n')).toStdString();
    db.Close();
    QList<ToolStart> starts = Starts(QStringLiteral("gbak"));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(WithOutput(starts[0].arguments), (QStringList{QStringLiteral("-BACKUP_DATABASE"), name, file,
                                                           QStringLiteral("-VERIFY"), QStringLiteral("-y"),
                                                           QStringLiteral("<output>")}));

    Exec(name, QStringLiteral("delete from T where ID > 3"));
    // A test restore goes to the ".TBK" database and drops it again.
    ASSERT_TRUE(db.GbakRestore(file, rt_Default, 0, nullptr, QString(), true, true, &log))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Value(name, QStringLiteral("select count(*) from T")), 3);
    EXPECT_FALSE(QFileInfo::exists(TestServer::Instance::LocalPath(name).replace(QStringLiteral(".fdb"), QStringLiteral(".TBK"))));

    ASSERT_TRUE(db.GbakRestore(file, rt_8k, 0, nullptr, QStringLiteral("-NO_VALIDITY"), true, false, &log))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Value(name, QStringLiteral("select count(*) from T")), 30);
    EXPECT_EQ(Value(name, QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")), 8192);

    // A backup of this server's own format needs no repair of its metadata
    // texts (the repair would garble every non-ASCII name).
    starts = Starts(QStringLiteral("gbak"));
    ASSERT_EQ(starts.size(), 3);
    const QString output = QStringLiteral("<output>");
    const QString test = name.left(name.size() - 4) + QStringLiteral(".TBK");
    EXPECT_EQ(WithOutput(starts[1].arguments), (QStringList{QStringLiteral("-REPLACE_DATABASE"), file, test, QStringLiteral("-VERIFY"),
                                               QStringLiteral("-y"), output}));
    EXPECT_EQ(WithOutput(starts[2].arguments),
              (QStringList{QStringLiteral("-REPLACE_DATABASE"), file, name, QStringLiteral("-PAGE_SIZE"), QStringLiteral("8192"),
                           QStringLiteral("-VERIFY"), QStringLiteral("-y"), output, QStringLiteral("-NO_VALIDITY")}));
    ExpectNoPasswordOnCommandLines(QStringLiteral("gbak"));
}

TEST_F(ServerTools, FailuresOfTheToolAreJudgedAndLogged)
{
    const QString name = ServerDatabase(1);
    struct Case
    {
        const char *name;
        QString gbak;
        QString database;
        QString message;
    };
    const Case cases[] = {
        {"missing tool", work + QStringLiteral("/none/bin/gbak"), name,
         QStringLiteral("Das Datenrücksicherungsprogramm (gbak) konnte nicht gestartet werden.")},
        {"missing database", QString(), name + QStringLiteral(".nix"),
         QStringLiteral("Die Datenbank konnte nicht gesichert werden.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.gbak.isEmpty())
            db.SetGbakPath(c.gbak);
        db.SetDatabaseName(c.database);
        QStringList log = {QStringLiteral("vorher")};
        EXPECT_FALSE(db.GbakBackup(work + QStringLiteral("/x.tmp"), &log, 0, nullptr));
        ASSERT_GE(log.size(), 2);
        EXPECT_EQ(log.first(), QStringLiteral("vorher"));
        EXPECT_EQ(log.last(), c.message);
        db.SetGbakPath(toolRoot + QStringLiteral("/bin/gbak"));
    }
    ExpectNoPasswordOnCommandLines(QStringLiteral("gbak"));
}

TEST_F(ServerTools, RunGfixShutsTheServerDatabaseDownAndBringsItOnline)
{
    const QString name = ServerDatabase(1);
    db.SetDatabaseName(name);
    db.Open();
    ASSERT_TRUE(db.RunGfix(0));
    EXPECT_FALSE(db.Connected());
    EXPECT_THROW(Value(name, QStringLiteral("select 1 from RDB$DATABASE")), EIBInterBaseError);
    ASSERT_TRUE(db.RunGfix(2));
    EXPECT_EQ(Value(name, QStringLiteral("select 1 from RDB$DATABASE")), 1);
    // The server refuses to switch into the mode the database is in.
    EXPECT_FALSE(db.RunGfix(2));

    const QList<ToolStart> starts = Starts(QStringLiteral("gfix"));
    ASSERT_EQ(starts.size(), 3);
    EXPECT_EQ(starts[0].arguments, (QStringList{name, QStringLiteral("-shut"), QStringLiteral("full"),
                                               QStringLiteral("-force"), QStringLiteral("0")}));
    EXPECT_EQ(WithOutput(starts[1].arguments), (QStringList{name, QStringLiteral("-online"), QStringLiteral("normal")}));
    ExpectNoPasswordOnCommandLines(QStringLiteral("gfix"));
}

TEST_F(ServerTools, BackupAndRestoreOfTheProgramsBackupFileTestsBeforeReplacing)
{
    const QString name = ServerDatabase(12);
    db.SetDatabaseName(name);
    db.Open();
    const QString file = work + QStringLiteral("/daten.bak");
    QStringList log;
    ASSERT_TRUE(db.Backup(file, 0, 0, nullptr, true, 6, &log, QString())) << log.join(QLatin1Char('\n')).toStdString();
    db.Close();
    Exec(name, QStringLiteral("delete from T"));
    ScriptedMsgDlg messages;
    ASSERT_TRUE(db.Restore(file, rt_Default, 0, nullptr, QString(), true, 0, &log, QString()))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Value(name, QStringLiteral("select count(*) from T")), 12);
    // backup, its test, then the test before replacing and the restore
    const QList<ToolStart> starts = Starts(QStringLiteral("gbak"));
    ASSERT_EQ(starts.size(), 4);
    EXPECT_TRUE(starts[2].arguments.value(2).endsWith(QStringLiteral(".TBK")));
    EXPECT_EQ(starts[3].arguments.value(2), name);
    ExpectNoPasswordOnCommandLines(QStringLiteral("gbak"));
}

TEST_F(ServerTools, DeleteServerFileRemovesAFileThroughTheServer)
{
    const QString name = ServerDatabase(1);
    db.SetDatabaseName(name);
    const QString victim = QFileInfo(TestServer::Instance::LocalPath(name)).absolutePath() + QStringLiteral("/remote.TBK");
    TestEnv::WriteFile(victim, "a backup file left on the server");
    ScriptedMsgDlg messages;
    EXPECT_TRUE(db.DeleteServerFile(victim));
    for (const auto &m : messages.Messages())
        ADD_FAILURE() << m.Text().toStdString();
    EXPECT_FALSE(QFileInfo::exists(victim));
    // Its helper database is gone as well.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(TestServer::Instance::LocalPath(name)).absolutePath() + QStringLiteral("/remote.TDB")));
    EXPECT_TRUE(QFileInfo::exists(TestServer::Instance::LocalPath(name)));
    ExpectNoPasswordOnCommandLines(QStringLiteral("gbak"));
}

// gbak asks on the controlling terminal for another volume when its backup
// file ends early or the disk is full, also when its own input and output are
// none. The program run from a shell: the restore of a cut backup onto a
// server database and a backup into a folder where it does not fit end at
// once with the German message, write no question to the terminal, and the
// database stays as it was.
TEST_F(ServerTools, GbakNeverWaitsOnTheTerminalOfTheProgram)
{
    const QString name = ServerDatabase(3000);
    db.SetDatabaseName(name);
    db.SetGbakPath(QStringLiteral("/usr/bin/gbak"));
    db.Open();
    const QString file = TestBackups::CutBackup(db, TestEnv::NewDir(QStringLiteral("cut")));
    db.Close();
    const QByteArray bytes = TestEnv::ReadFile(TestServer::Instance::LocalPath(name));
    const struct
    {
        const char *job;
        QString file;
        const char *message;
    } jobs[] = {
        {"restore", file, "Das Datenrücksicherungsprogramm (gbak) konnte die Daten nicht zurücksichern."},
        {"backup", work + QStringLiteral("/voll.fbk"), "Die Datenbank konnte nicht gesichert werden."},
    };
    for (const auto &job : jobs) {
        SCOPED_TRACE(job.job);
        const TestTerminal::TTestRun run = TestTerminal::RunTest(
            "GbakInTerminalChild.RunsTheTool", TerminalChildVariable,
            QStringList{QLatin1String(job.job), name, job.file, server->Password()}.join(QLatin1Char('|')));
        const QString &output = run.Output;
        ASSERT_TRUE(run.Started);
        ASSERT_TRUE(run.Ended) << "gbak waits on the terminal\n" << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("@done 0\n"))) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("@log %1\n").arg(QString::fromUtf8(job.message))))
            << output.toStdString();
        EXPECT_FALSE(output.contains(QLatin1String("Name:"))) << output.toStdString();
        EXPECT_FALSE(output.contains(QLatin1String("Press return"))) << output.toStdString();
        // A backup attaches to the database, which counts that in its header.
        if (job.job == std::string_view("restore")) {
            EXPECT_EQ(TestEnv::ReadFile(TestServer::Instance::LocalPath(name)), bytes);
        }
        EXPECT_EQ(Value(name, QStringLiteral("select count(*) from T")), 3000);
    }
}

// The tool run of one child of the test above; skipped in an ordinary run.
TEST(GbakInTerminalChild, RunsTheTool)
{
    const QStringList job = qEnvironmentVariable(TerminalChildVariable).split(QLatin1Char('|'));
    if (job.size() != 4)
        GTEST_SKIP() << "runs only as the child of GbakNeverWaitsOnTheTerminalOfTheProgram";
    TQORIbDb db;
    TIBTransaction tr;
    db.SetDatabaseName(job[1]);
    db.SetParams(DbTest::ConnectParams(job[3]));
    db.SetUpdateOnConnect(false);
    db.SetDefaultTransaction(&tr);
    db.SetGbakPath(QStringLiteral("/usr/bin/gbak"));
    QStringList log;
    bool done = false;
    if (job[0] == QLatin1String("restore")) {
        done = db.Restore(job[2], rt_Default, 0, nullptr, QString(), true, 2, &log, QString());
    } else {
        // Only the start of the backup fits into a file gbak writes, as on
        // a disk that is full but for that; the write beyond fails instead
        // of ending the tool.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit full{16384, 16384};
        ::setrlimit(RLIMIT_FSIZE, &full);
        done = db.GbakBackup(job[2], &log, 0, nullptr);
    }
    for (const QString &line : std::as_const(log))
        std::printf("@log %s\n", qPrintable(line));
    std::printf("@done %d\n", done ? 1 : 0);
    std::fflush(stdout);
}
