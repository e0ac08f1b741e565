// An update killed half way and run again: no row of a data section is
// added twice, whether the kill came inside the section or after it, before
// the version was stored.

#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/tibtransaction.h"
#include "tests/support/testchild.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Names the database and the bar position at which the child kills itself.
const char *const ChildVariable = "KVR_TEST_KILLED_UPDATE_CHILD";

// A keyless table filled by sections 1 to 4, section 4 with many rows.
QStringList SqlScript()
{
    return {QStringLiteral("CREATE GENERATOR KVR_VERSION"), QStringLiteral("CREATE TABLE SAAT (N INTEGER)"),
            QStringLiteral("ALTER TABLE saat ADD TEXT VARCHAR(20)")};
}

constexpr int Section4Rows = 40;

QStringList UpdateScript()
{
    QStringList script;
    for (int section = 1; section <= 3; ++section)
        script << QStringLiteral("%1!").arg(section)
               << QStringLiteral("INSERT INTO SAAT (N, TEXT) VALUES (%1, 'Abschnitt')!").arg(section);
    script << QStringLiteral("4!");
    for (int i = 0; i < Section4Rows; ++i)
        script << QStringLiteral("INSERT INTO SAAT (N, TEXT) VALUES (4, 'Zeile %1')!").arg(i);
    return script;
}

QStringList ProcScript()
{
    return {QStringLiteral("CREATE OR ALTER VIEW VW_SAAT (N) AS SELECT N FROM SAAT!")};
}

// The connection of the update, at version To.
struct Update
{
    Update(const QString &path, int to)
    {
        db.SetDatabaseName(path);
        db.SetParams(DbTest::ConnectParams());
        db.SetDatabaseNumber(3);
        db.SetLogDir(TestEnv::NewDir(QStringLiteral("log")));
        db.SetGeneratorVersionName(QStringLiteral("KVR_VERSION"));
        db.SetDatabaseVersion(to);
        db.SetSqlScript(SqlScript());
        db.SetUpdateScript(UpdateScript());
        db.SetProcScript(ProcScript());
        SetWriteTransactionParams(tr);
        db.SetDefaultTransaction(&tr);
    }

    TQORIbDb db;
    TIBTransaction tr;
};

QString DatabaseAtVersion3()
{
    const QString path = DbTest::NewDatabaseFile();
    Update update(path, 3);
    update.db.Open();
    return path;
}

// The rows of the seed table, the version and the note on its generator.
QStringList State(const QString &path)
{
    DbTest::Session s(path);
    QStringList state;
    s.Exec(QStringLiteral("select N, TEXT from SAAT order by N, TEXT"));
    for (; !s.sql.Eof(); s.sql.Next())
        state << QStringLiteral("%1 %2").arg(s.sql.Field(0).AsInteger()).arg(s.sql.Field(1).AsString());
    s.Exec(QStringLiteral("select GEN_ID(KVR_VERSION, 0), coalesce(RDB$DESCRIPTION, '') from RDB$GENERATORS "
                          "where RDB$GENERATOR_NAME = 'KVR_VERSION'"));
    state << QStringLiteral("Version %1").arg(s.sql.Field(0).AsInt64())
          << QStringLiteral("Notiz '%1'").arg(s.sql.Field(1).AsString());
    s.Exec(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'VW_SAAT'"));
    state << QStringLiteral("Sicht %1").arg(s.sql.Field(0).AsInteger());
    return state;
}

// Kills this process when the update's bar reaches Position: the bar
// shows every line, and a line is counted before its statement runs.
class TKillAtPosition : public QObject
{
public:
    explicit TKillAtPosition(int position)
        : FPosition(position)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *bar = qobject_cast<QProgressBar *>(watched)) {
                QObject::connect(bar, &QProgressBar::valueChanged, bar, [this](int value) {
                    if (value >= FPosition)
                        std::raise(SIGKILL);
                });
            }
        }
        return false;
    }

private:
    int FPosition;
};

} // namespace

// The child part of the next test: updates the database to version 4 and
// kills itself on the way. Skipped in normal runs.
TEST(KilledUpdate, Child)
{
    const QStringList work = qEnvironmentVariable(ChildVariable).split(QLatin1Char('|'));
    if (work.size() != 2)
        GTEST_SKIP() << "runs only as the child of KilledUpdate.RepeatsNoRow";
    TKillAtPosition killer(work[1].toInt());
    qApp->installEventFilter(&killer);
    Update update(work[0], 4);
    update.db.SetUpdateProgressInterval(0);
    update.db.Open();
    ADD_FAILURE() << "the update was not interrupted";
}

TEST(KilledUpdate, RepeatsNoRow)
{
    const QString clean = DatabaseAtVersion3();
    {
        Update update(clean, 4);
        update.db.Open();
    }
    const QStringList expected = State(clean);
    ASSERT_EQ(expected.size(), 3 + Section4Rows + 3);

    // The bar counts the structure lines, then the lines of the data, then
    // those of the views.
    const int structure = int(SqlScript().size());
    const int data = int(UpdateScript().size());
    const struct
    {
        const char *name;
        int position;
    } kills[] = {
        {"in the middle of section 4", structure + data - Section4Rows / 2},
        {"at its last row", structure + data},
        {"after it, before the version is stored", structure + data + 1},
    };
    for (const auto &kill : kills) {
        SCOPED_TRACE(kill.name);
        const QString path = DatabaseAtVersion3();
        auto child = TestChild::Start("KilledUpdate.Child", ChildVariable,
                                      path + QLatin1Char('|') + QString::number(kill.position));
        ASSERT_TRUE(child->waitForFinished(120000));
        ASSERT_TRUE(TestChild::Killed(*child)) << child->readAll().toStdString();

        // The next start finishes the update.
        {
            Update update(path, 4);
            update.db.Open();
        }
        EXPECT_EQ(State(path), expected);
    }
}
