// While the engine backs up or restores a local database of some tens of MB
// in one long call, the user-interface thread goes on: the progress window's
// timers tick and its "Abbrechen" is served, and a cancel pressed while the
// engine works ends the run with nothing replaced.

#include "framework/db/backup/backupsteps.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/messages/tqorprogressstatus.h"
#include "tests/support/testconnection.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

// About 40 MB of rows that the engine cannot shrink (it packs only runs of
// equal bytes), written in one transaction.
QString LargeDatabase()
{
    const QString path = DbTest::NewDatabaseFile();
    DbTest::Exec(path, QStringLiteral("create table T (ID integer, NAME varchar(1000))"));
    DbTest::Session session(path);
    session.sql.SetSQL(QStringLiteral("insert into T values (:ID, :NAME)"));
    QRandomGenerator random(17);
    QString name(1000, QLatin1Char(' '));
    for (int i = 0; i < 40000; ++i) {
        for (QChar &ch : name)
            ch = QLatin1Char(char('a' + random.bounded(26)));
        session.sql.ParamByName(QStringLiteral("ID")).SetAsInt64(i);
        session.sql.ParamByName(QStringLiteral("NAME")).SetAsString(name);
        session.sql.ExecQuery();
    }
    session.tr.Commit();
    return path;
}

qint64 Rows(const QString &path)
{
    return DbTest::Value(path, QStringLiteral("select count(*) from T"));
}

bool Marquee(const TQORProgressStatus &status, int item)
{
    return status.GetItem(item).Style() == TQORProgressStatusItem::psMarquee;
}

// A step runs its bar as a moving block from its start until it ends: the
// engine's steps are those of the tool run and the restores.
bool EngineWorks(const TQORProgressStatus &status)
{
    for (int i = 0; i < status.GetCount(); ++i) {
        if (Marquee(status, i))
            return true;
    }
    return false;
}

// Ticks a timer of the user-interface thread every 10 ms and counts the ticks
// that come while the engine works, with the longest time between two of
// them; Cancel, once set, presses the progress window's "Abbrechen" at the
// first tick at which it answers true.
struct TTickWatch
{
    explicit TTickWatch(TQORProgressStatus &status) : Status(status)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 gap = clock.restart();
            const bool previous = std::exchange(Working, EngineWorks(Status));
            if (!Working)
                return;
            ++EngineTicks;
            if (previous)
                LongestGap = std::max(LongestGap, gap);
            if (Cancel && !Pressed && Cancel()) {
                auto *button = Status.Form()->findChild<QPushButton *>(QStringLiteral("btnAbbrechen"));
                ASSERT_NE(button, nullptr);
                QTest::mouseClick(button, Qt::LeftButton);
                Pressed = true;
            }
        });
        clock.start();
        timer.start();
    }

    TQORProgressStatus &Status;
    std::function<bool()> Cancel;
    QTimer timer;
    QElapsedTimer clock;
    bool Working = false;
    int EngineTicks = 0;
    qint64 LongestGap = 0;
    bool Pressed = false;
};

// The longest stretch without a tick allowed while the engine works, which
// takes some hundred milliseconds to seconds on each step here; the program
// leaves its events for a few milliseconds at a time only.
constexpr qint64 Responsive = 500;

} // namespace

TEST(BackupResponsive, TheProgressWindowTicksAndServesItsCancelWhileTheEngineWorks)
{
    const QString path = LargeDatabase();
    ASSERT_GT(QFileInfo(path).size(), 30 * 1024 * 1024);
    DbTest::ClientConnection c(path);
    c.db.Open();
    const QString dir = TestEnv::NewDir(QStringLiteral("sicherung"));
    const QString file = dir + QStringLiteral("/d.bak");
    QStringList log;

    struct Case
    {
        const char *name;
        bool backup; // else a restore of File
        bool cancel;
        // The engine's step at which it is cancelled: the backup's first
        // item or its test restore's, the restore's third.
        int engineItem;
    };
    const Case cases[] = {
        {"backup with its test restore", true, false, 0},
        {"restore", false, false, 2},
        {"backup cancelled while the engine writes", true, true, 0},
        {"backup cancelled while its test restore runs beside the compression", true, true, 1},
        {"restore cancelled while the engine restores", false, true, 2},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A restore runs on the closed database, as the restore dialog leaves it.
        if (k.backup && !c.db.Connected())
            c.db.Open();
        if (!k.backup && c.db.Connected())
            c.db.Close();
        // A row the restore takes away, unless it is cancelled.
        if (!k.backup)
            DbTest::Exec(path, QStringLiteral("insert into T (ID) values (-1)"));
        const qint64 before = Rows(path);
        TQORProgressStatus status;
        status.SetCount(4);
        status.Show();
        TTickWatch watch(status);
        if (k.cancel)
            watch.Cancel = [&] { return Marquee(status, k.engineItem); };
        const QString target = k.cancel ? dir + QStringLiteral("/abgebrochen.bak") : file;
        QElapsedTimer run;
        run.start();
        log.clear();
        const bool ok = k.backup ? c.db.Backup(target, TQORIbDb::bmAutomatic, 0, &status, true, 1, &log, QString())
                                 : c.db.Restore(file, rt_Default, 0, &status, QString(), true, 0, &log, QString());
        const qint64 elapsed = run.elapsed();
        status.Hide();

        EXPECT_GE(watch.EngineTicks, 3) << "run of " << elapsed << " ms";
        EXPECT_LT(watch.LongestGap, Responsive) << "run of " << elapsed << " ms";
        EXPECT_EQ(ok, !k.cancel) << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(watch.Pressed, k.cancel);
        if (k.backup) {
            EXPECT_EQ(QFileInfo::exists(target), !k.cancel);
            if (k.cancel) {
                EXPECT_TRUE(log.contains(BackupSteps::PackCancelled())) << log.join(QLatin1Char('\n')).toStdString();
            }
        } else {
            EXPECT_EQ(Rows(path), k.cancel ? before : before - 1);
            if (k.cancel) {
                EXPECT_TRUE(log.contains(BackupSteps::UnpackCancelled())) << log.join(QLatin1Char('\n')).toStdString();
            }
        }
    }
}
