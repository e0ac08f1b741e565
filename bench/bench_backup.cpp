// Backup figures: a client database with 200,000 movement rows in a
// temporary folder, backed up into the program's backup file at the
// compression levels 1, 2 and 3 with one compressing thread and with every
// core, and restored from it. The bare sides, in the same run, are the
// services backup and restore with no log and no checks (each warmed once);
// gbak -b and gbak -c of the same database are printed for comparison.
// Prints the times, the ratios against the goals and the sizes; run by hand.

#include "bench/benchclientdb.h"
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

void Ratio(const char *what, double seconds, double bare, double goal)
{
    std::printf("%-44s %7.3f s  ratio %5.2f  (goal <= %.1f)\n", what, seconds, seconds / bare, goal);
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
        Seconds([&] { return db.ServiceBackup(toolFile, nullptr); }, ok);
        const double bareBackup = Seconds([&] { return db.ServiceBackup(toolFile, nullptr); }, ok);
        std::printf("services backup (bare): %.3f s, tool file %.1f MiB\n", bareBackup,
                    MiB(QFileInfo(toolFile).size()));

        const QString container = dir.filePath(QStringLiteral("Sicherung.bak"));
        const int cores = QThread::idealThreadCount();
        for (const int level : {1, 2, 3}) {
            for (const int threads : {1, cores}) {
                db.SetCompressionThreads(threads);
                QFile::remove(container);
                const double seconds = Seconds(
                    [&] {
                        return db.Backup(container, TQORIbDb::bmAutomatic, 0, nullptr, false, level, &log, QString());
                    },
                    ok);
                const QByteArray what = QStringLiteral("Backup level %1, %2 thread(s), %3 MiB:")
                                            .arg(level)
                                            .arg(threads)
                                            .arg(MiB(QFileInfo(container).size()), 0, 'f', 1)
                                            .toLatin1();
                Ratio(what.constData(), seconds, bareBackup, BackupGoal);
            }
        }
        db.SetCompressionThreads(0);

        db.Close();
        const QString gbakFile = dir.filePath(QStringLiteral("gbak.fbk"));
        const double gbakBackup = Seconds([&] { return Gbak(db, {QStringLiteral("-b"), database, gbakFile}); }, ok);
        Ratio("gbak -b:", gbakBackup, bareBackup, BackupGoal);

        const QString restored = dir.filePath(QStringLiteral("bare.fdb"));
        BareRestore(db, toolFile, restored);
        const double bareRestore = Seconds([&] { return BareRestore(db, toolFile, restored); }, ok);
        std::printf("services restore (bare): %.3f s\n", bareRestore);
        const double restore =
            Seconds([&] { return db.Restore(container, rt_Default, 0, nullptr, QString(), true, 0, &log, QString()); },
                    ok);
        Ratio("Restore (backup file, proven, in place):", restore, bareRestore, RestoreGoal);
        const QString gbakRestored = dir.filePath(QStringLiteral("gbak.fdb"));
        const double gbakRestore =
            Seconds([&] { return Gbak(db, {QStringLiteral("-c"), gbakFile, gbakRestored}); }, ok);
        Ratio("gbak -c:", gbakRestore, bareRestore, RestoreGoal);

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
