// Backup figures: a client database with 200,000 movement rows in a
// temporary folder, backed up into the program's backup file at the
// compression levels 1, 2 and 3 with one compressing thread and with every
// core, and restored from it. The bare sides are the services backup and
// restore with no log and no checks (each warmed once); gbak -b and gbak -c
// of the same database are set against the same bare sides for comparison.
// Every figure is five rounds, the program's run and the bare one in turn,
// as single runs of the bare backup alone vary by half; prints for each the
// minimum, median and maximum of both sides, the ratio of the medians
// against its goal and the spread of the rounds' ratios, and the sizes; run
// by hand.

#include "bench/benchclientdb.h"
#include "bench/benchfigures.h"
#include "bench/benchtable.h"
#include "framework/db/database/servicetasks.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/tibrestoreservice.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using BenchTable::Exec;
using BenchClientDb::MiB;
using BenchClientDb::Rows;
using BenchClientDb::Seconds;

constexpr double BackupGoal = 1.5;
constexpr double RestoreGoal = 1.2;

qint64 CountRows(TQORIbDb &db)
{
    BenchTable::Session s(db);
    Exec(s.sql, QStringLiteral("SELECT COUNT(*) FROM KVR_BEWDAT"));
    const qint64 count = s.sql.Field(0).AsInt64();
    s.sql.Close();
    s.tr.Commit();
    return count;
}

// The services restore alone: into a new file, no log, nothing checked.
bool BareRestore(TQORIbDb &db, const QString &toolFile, const QString &database)
{
    QFile::remove(database);
    try {
        TIBRestoreService service;
        db.ConfigureService(service);
        ServiceTasks::Run(service, TIBRestoreService::CreateNewDB, database, toolFile, nullptr);
        return true;
    } catch (const Exception &e) {
        std::fprintf(stderr, "services restore: %s\n", qPrintable(e.Message()));
        return false;
    }
}

// gbak of this machine with the connection's credentials; the database must
// be closed, as the engine of a process holds its file alone.
bool Gbak(TQORIbDb &db, const QStringList &arguments)
{
    QProcess gbak;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), db.ParamValue(QStringLiteral("user_name")));
    environment.insert(QStringLiteral("ISC_PASSWORD"), db.ParamValue(QStringLiteral("password")));
    gbak.setProcessEnvironment(environment);
    gbak.start(QStringLiteral("gbak"), arguments);
    const bool ok = gbak.waitForFinished(-1) && gbak.exitStatus() == QProcess::NormalExit && gbak.exitCode() == 0;
    if (!ok)
        std::fprintf(stderr, "gbak: %s\n", gbak.readAllStandardError().constData());
    return ok;
}

constexpr int Rounds = 5;

// Rounds of the program's Work and the bare Baseline in turn; seconds of
// each, the i-th of both from the same round.
struct TRounds
{
    std::vector<double> Program;
    std::vector<double> Baseline;
};

TRounds Alternate(const std::function<bool()> &work, const std::function<bool()> &baseline, bool &ok)
{
    TRounds rounds;
    for (int round = 0; round < Rounds; ++round) {
        rounds.Baseline.push_back(Seconds(baseline, ok));
        rounds.Program.push_back(Seconds(work, ok));
    }
    return rounds;
}

void PrintGoal(const QString &figure, const TRounds &rounds, double goal)
{
    const QByteArray text = QStringLiteral("%1 (goal <= %2)").arg(figure).arg(goal, 0, 'f', 1).toUtf8();
    BenchFigures::Print(text.constData(), rounds.Program, rounds.Baseline);
}

} // namespace

int main(int argc, char **argv)
{
    return BenchClientDb::Run(argc, argv, [](TQORIbDb &db, const QTemporaryDir &dir) {
        QElapsedTimer clock;
        clock.start();
        BenchClientDb::Fill(db);
        const QString database = db.DatabaseName();
        std::printf("filled %d movement rows in %.2f s; database %.1f MiB; %d cores\n", Rows,
                    double(clock.nsecsElapsed()) / 1e9, MiB(QFileInfo(database).size()),
                    QThread::idealThreadCount());

        QStringList log;
        bool ok = true;
        const QString toolFile = dir.filePath(QStringLiteral("bare.fbk"));
        const auto bareBackup = [&] { return db.ServiceBackup(toolFile, nullptr); };
        Seconds(bareBackup, ok);
        std::printf("%d rounds per figure, the bare side first in each\n", Rounds);
        BenchFigures::PrintHeading("backup / services backup (s)");

        const QString container = dir.filePath(QStringLiteral("Sicherung.bak"));
        const int cores = QThread::idealThreadCount();
        QStringList sizes;
        for (const int level : {1, 2, 3}) {
            for (const int threads : {1, cores}) {
                db.SetCompressionThreads(threads);
                const TRounds rounds = Alternate(
                    [&] {
                        QFile::remove(container);
                        return db.Backup(container, TQORIbDb::bmAutomatic, 0, nullptr, false, level, &log, QString());
                    },
                    bareBackup, ok);
                PrintGoal(QStringLiteral("Backup level %1, %2 thread(s)").arg(level).arg(threads), rounds,
                          BackupGoal);
                sizes << QStringLiteral("level %1, %2 thread(s) %3 MiB")
                             .arg(level)
                             .arg(threads)
                             .arg(MiB(QFileInfo(container).size()), 0, 'f', 1);
            }
        }
        db.SetCompressionThreads(0);

        db.Close();
        const QString gbakFile = dir.filePath(QStringLiteral("gbak.fbk"));
        PrintGoal(QStringLiteral("gbak -b"),
                  Alternate([&] { return Gbak(db, {QStringLiteral("-b"), database, gbakFile}); }, bareBackup, ok),
                  BackupGoal);

        BenchFigures::PrintHeading("restore / services restore, new file (s)");
        const QString restored = dir.filePath(QStringLiteral("bare.fdb"));
        const auto bareRestore = [&] { return BareRestore(db, toolFile, restored); };
        Seconds(bareRestore, ok);
        PrintGoal(QStringLiteral("Restore, proven, in place"),
                  Alternate(
                      [&] {
                          return db.Restore(container, rt_Default, 0, nullptr, QString(), true, 0, &log, QString());
                      },
                      bareRestore, ok),
                  RestoreGoal);
        const QString gbakRestored = dir.filePath(QStringLiteral("gbak.fdb"));
        PrintGoal(QStringLiteral("gbak -c"),
                  Alternate(
                      [&] {
                          QFile::remove(gbakRestored);
                          return Gbak(db, {QStringLiteral("-c"), gbakFile, gbakRestored});
                      },
                      bareRestore, ok),
                  RestoreGoal);
        std::printf("sizes: tool file %.1f MiB, backup file %s\n", MiB(QFileInfo(toolFile).size()),
                    qPrintable(sizes.join(QStringLiteral(", "))));

        db.Open();
        const qint64 count = CountRows(db);
        if (!ok || count != Rows) {
            std::fprintf(stderr, "failed (%lld rows after the restore):\n%s\n", count,
                         qPrintable(log.join(QLatin1Char('\n'))));
            return 1;
        }
        return 0;
    });
}
