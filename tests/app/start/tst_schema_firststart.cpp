// The first start in one piece: a start killed at any moment, in the
// creation of the database, while its schema is built or while it is put
// in place, leaves nothing that the next start could not build on; that
// start ends with the complete database of a clean first start.

#include "app/start/tdmdaten.h"
#include "framework/core/qorfolders.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/tibdatabaseinfo.h"
#include "tests/app/start/tst_schema_database.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testchild.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Names the data folder of a first start in the child run.
const char *const ChildVariable = "KVR_TEST_FIRSTSTART_CHILD";

QString DatabaseOf(const QString &dataDir)
{
    return dataDir + QStringLiteral("/QOR-Software/Daten/KVR_DATEN.FB3");
}

// A first start with the program's folders below DataDir: the data module
// finds no database and builds it. What it shows goes to Messages.
bool FirstStart(const QString &dataDir, QStringList *messages = nullptr)
{
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataDir.toLocal8Bit());
    ProgramDirName = QStringLiteral("QOR-Kolvarendaten");
    bool connected = false;
    {
        ScriptedMsgDlg shown;
        TdmDaten dm;
        connected = dm.dbMandant->Connected();
        if (messages) {
            for (const auto &message : shown.Messages())
                *messages << message.Text();
        }
    }
    qputenv("XDG_DATA_HOME", oldDataHome);
    return connected;
}

// Everything a first start builds: the objects by kind and name, the
// generators' values, and every row of every table without its change time
// (the moment of the build).
QStringList Contents(const QString &path)
{
    DbTest::Session s(path);
    QStringList contents;
    const struct
    {
        const char *kind;
        const char *query;
    } catalogue[] = {
        {"Tabelle", "select RDB$RELATION_NAME from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1"},
        {"Spalte", "select RDB$RELATION_NAME || RDB$FIELD_NAME || RDB$FIELD_SOURCE from RDB$RELATION_FIELDS "
                   "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1"},
        {"Domäne", "select RDB$FIELD_NAME from RDB$FIELDS where RDB$FIELD_NAME not starting with 'RDB$' order by 1"},
        {"Index", "select RDB$INDEX_NAME from RDB$INDICES where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1"},
        {"Trigger", "select RDB$TRIGGER_NAME from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1"},
        {"Ausnahme", "select RDB$EXCEPTION_NAME from RDB$EXCEPTIONS order by 1"},
        {"Generator", "select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                      "order by 1"},
    };
    QStringList generators;
    for (const auto &entry : catalogue) {
        const QStringList names = SchemaTest::Rows(s, QString::fromUtf8(entry.query));
        for (const QString &name : names)
            contents << QString::fromUtf8(entry.kind) + QLatin1Char(' ') + name.trimmed();
        if (QLatin1String(entry.kind) == QLatin1String("Generator"))
            generators = names;
    }
    for (const QString &generator : std::as_const(generators))
        contents << generator + QLatin1Char('=')
                        + SchemaTest::Rows(s, QStringLiteral("select GEN_ID(\"%1\", 0) from RDB$DATABASE").arg(generator))
                              .join(QString());
    const QStringList tables = SchemaTest::Rows(
        s, QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                          "and RDB$VIEW_BLR is null order by 1"));
    for (const QString &table : tables) {
        const QStringList columns = SchemaTest::Rows(
            s, QStringLiteral("select '\"' || trim(RDB$FIELD_NAME) || '\"' from RDB$RELATION_FIELDS "
                              "where RDB$RELATION_NAME = '%1' and RDB$FIELD_NAME <> 'GEAENDERT' order by RDB$FIELD_POSITION")
                   .arg(table));
        QStringList rows = SchemaTest::Rows(
            s, QStringLiteral("select %1 from \"%2\"").arg(columns.join(QStringLiteral(", ")), table));
        rows.sort();
        contents << QStringLiteral("== %1: %2 Zeilen").arg(table).arg(rows.size()) << rows;
    }
    return contents;
}

} // namespace

// The child part of the next test: a first start, until it is killed.
// Skipped in normal runs.
TEST(FirstStartKilled, Child)
{
    const QString dataDir = qEnvironmentVariable(ChildVariable);
    if (dataDir.isEmpty())
        GTEST_SKIP() << "runs only as the child of FirstStartKilled.TheNextStartEndsComplete";
    EXPECT_TRUE(FirstStart(dataDir));
}

TEST(FirstStartKilled, TheNextStartEndsComplete)
{
    QStringList messages;
    const QString cleanDir = TestEnv::NewDir(QStringLiteral("clean"));
    ASSERT_TRUE(FirstStart(cleanDir, &messages));
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    const QStringList clean = Contents(DatabaseOf(cleanDir));
    ASSERT_TRUE(clean.contains(QStringLiteral("KVR_VERSION=5")));
    ASSERT_TRUE(clean.contains(QStringLiteral("== STAATEN: 203 Zeilen")));

    // A child that runs to its end gives the span in which the kills fall:
    // from its start to its last step.
    QElapsedTimer clock;
    clock.start();
    {
        auto child = TestChild::Start("FirstStartKilled.Child", ChildVariable, TestEnv::NewDir(QStringLiteral("whole")));
        ASSERT_TRUE(child->waitForFinished(120000));
        ASSERT_EQ(child->exitCode(), 0) << child->readAll().toStdString();
    }
    const int span = int(clock.elapsed());

    QRandomGenerator random(15);
    for (int run = 0; run < 20; ++run) {
        const int moment = int(random.bounded(span));
        SCOPED_TRACE(moment);
        const QString dataDir = TestEnv::NewDir(QStringLiteral("killed"));
        auto child = TestChild::Start("FirstStartKilled.Child", ChildVariable, dataDir);
        ASSERT_TRUE(child->waitForStarted());
        QThread::msleep(moment);
        ::kill(pid_t(child->processId()), SIGKILL);
        ASSERT_TRUE(child->waitForFinished(120000));

        messages.clear();
        ASSERT_TRUE(FirstStart(dataDir, &messages));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
        const QString path = DatabaseOf(dataDir);
        EXPECT_EQ(Contents(path), clean);
        // The killed start's work file is gone, and the database is written
        // through to the disk from now on.
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList({QStringLiteral("KVR_DATEN.FB3")}));
        DbTest::Session s(path);
        TIBDatabaseInfo info;
        info.SetDatabase(&s.db);
        EXPECT_TRUE(info.ForcedWrites());
    }
}
