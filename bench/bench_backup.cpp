// Backup figures: a client database with 200,000 movement rows in a
// temporary folder, backed up into the program's backup file with its test
// restore, as every backup the clerk starts runs it, at the compression
// levels 1, 2 and 3 with every core (and level 3 with one compressing
// thread and without the test restore), and restored from it with the
// check before the restore, as the restore dialog runs it. The baselines do
// the same work by the cheapest means: the services backup followed by a
// services restore of its file into a scratch database, and the services
// restore into a new file (also followed by the validation of that file,
// which the program's proof includes); gbak -b and gbak -c of the same
// database are set against the services backup and restore alone, and the
// packing of the tool file alone with its processor time. Every
// figure is five rounds, the program's run and the baseline in turn, as
// single runs vary by half on a shared machine; prints the machine's load,
// for each figure the minimum, median and maximum of both sides, the ratio
// of the medians against its goal and the spread of the rounds' ratios, and
// the sizes; run by hand, and with `taskset -c 0,1` for two cores.

#include "bench/benchclientdb.h"
#include "bench/benchfigures.h"
#include "bench/benchtable.h"
#include "bench/benchservices.h"
#include "framework/db/database/servicetasks.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/tibrestoreservice.h"
#include "platform/ibx/tibvalidationservice.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using BenchServices::BareRestore;
using BenchServices::BareValidate;

using BenchTable::Exec;
using BenchClientDb::MiB;
using BenchClientDb::Rows;
using BenchClientDb::Seconds;

constexpr double BackupGoal = 1.3;
constexpr double RestoreGoal = 1.3;
// gbak against the services manager, and the backup without its test.
constexpr double ToolGoal = 1.5;

void PrintLoad(const char *when)
{
    std::printf("uptime %s: ", when);
    std::fflush(stdout);
    std::system("uptime");
}

qint64 CountRows(TQORIbDb &db)
{
    BenchTable::Session s(db);
    Exec(s.sql, QStringLiteral("SELECT COUNT(*) FROM KVR_BEWDAT"));
    const qint64 count = s.sql.Field(0).AsInt64();
    s.sql.Close();
    s.tr.Commit();
    return count;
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

        PrintLoad("before");
        QStringList log;
        bool ok = true;
        const QString toolFile = dir.filePath(QStringLiteral("bare.fbk"));
        const QString scratch = dir.filePath(QStringLiteral("scratch.fdb"));
        const auto bareBackup = [&] { return db.ServiceBackup(toolFile, nullptr); };
        const auto bareRestore = [&] { return BareRestore(db, toolFile, scratch); };
        const auto bareBackupRestore = [&] { return bareBackup() && bareRestore(); };
        Seconds(bareBackupRestore, ok);
        std::printf("%d rounds per figure, the baseline first in each\n", Rounds);
        BenchFigures::PrintHeading("backup / services backup + restore (s)");

        const QString container = dir.filePath(QStringLiteral("Sicherung.bak"));
        const int cores = QThread::idealThreadCount();
        QStringList sizes;
        struct TConfig
        {
            int Level;
            int Threads;
            bool Validate;
        };
        const TConfig configs[] = {{1, cores, true}, {2, cores, true}, {3, cores, true}, {3, 1, true}};
        for (const TConfig &config : configs) {
            db.SetCompressionThreads(config.Threads);
            const TRounds rounds = Alternate(
                [&] {
                    QFile::remove(container);
                    return db.Backup(container, TQORIbDb::bmAutomatic, 0, nullptr, config.Validate, config.Level,
                                     &log, QString());
                },
                bareBackupRestore, ok);
            PrintGoal(QStringLiteral("Backup, tested, level %1, %2 thread(s)").arg(config.Level).arg(config.Threads),
                      rounds, BackupGoal);
            sizes << QStringLiteral("level %1, %2 thread(s) %3 MiB")
                         .arg(config.Level)
                         .arg(config.Threads)
                         .arg(MiB(QFileInfo(container).size()), 0, 'f', 1);
        }
        db.SetCompressionThreads(0);
        BenchFigures::PrintHeading("backup / services backup (s)");
        PrintGoal(QStringLiteral("Backup, untested, level 3, %1 thread(s)").arg(cores),
                  Alternate(
                      [&] {
                          QFile::remove(container);
                          return db.Backup(container, TQORIbDb::bmAutomatic, 0, nullptr, false, 3, &log, QString());
                      },
                      bareBackup, ok),
                  ToolGoal);

        // Where the tested backup's time goes: the packing of the tool file
        // alone, beside the services backup that makes the file, and the
        // processor time the packing takes on all its threads.
        BenchFigures::PrintHeading("packing alone / services backup (s)");
        for (const int level : {2, 3}) {
            std::vector<double> processor;
            const TRounds rounds = Alternate(
                [&] {
                    QFile::remove(container);
                    const std::clock_t start = std::clock();
                    const bool done =
                        db.PackBackup(toolFile, container, 0, nullptr, level, &log, QString(), TQORIbDb::bmAutomatic);
                    processor.push_back(double(std::clock() - start) / CLOCKS_PER_SEC);
                    return done;
                },
                bareBackup, ok);
            const QByteArray figure =
                QStringLiteral("Packing alone, level %1, %2 thread(s)").arg(level).arg(cores).toUtf8();
            BenchFigures::Print(figure.constData(), rounds.Program, rounds.Baseline);
            std::printf("  processor time of the packing, median %.2f s\n", BenchFigures::SpreadOf(processor).Median);
        }

        db.Close();
        const QString gbakFile = dir.filePath(QStringLiteral("gbak.fbk"));
        PrintGoal(QStringLiteral("gbak -b"),
                  Alternate([&] { return Gbak(db, {QStringLiteral("-b"), database, gbakFile}); }, bareBackup, ok),
                  ToolGoal);

        // The container of the last figure (level 3) is restored.
        BenchFigures::PrintHeading("restore / services restore, new file (s)");
        std::vector<double> validations;
        const TRounds restores = Alternate(
            [&] { return db.Restore(container, rt_Default, 0, nullptr, QString(), true, 2, &log, QString()); },
            [&] {
                const bool done = bareRestore();
                validations.push_back(Seconds([&] { return BareValidate(db, scratch); }, ok));
                return done;
            },
            ok);
        TRounds checked = restores;
        for (std::size_t i = 0; i < validations.size(); ++i)
            checked.Baseline[i] += validations[i];
        PrintGoal(QStringLiteral("Restore, checked, in place, / + validation"), checked, RestoreGoal);
        PrintGoal(QStringLiteral("Restore, checked, in place"), restores, RestoreGoal);
        const QString gbakRestored = dir.filePath(QStringLiteral("gbak.fdb"));
        PrintGoal(QStringLiteral("gbak -c"),
                  Alternate(
                      [&] {
                          QFile::remove(gbakRestored);
                          return Gbak(db, {QStringLiteral("-c"), gbakFile, gbakRestored});
                      },
                      bareRestore, ok),
                  ToolGoal);
        std::printf("sizes: tool file %.1f MiB, backup file %s\n", MiB(QFileInfo(toolFile).size()),
                    qPrintable(sizes.join(QStringLiteral(", "))));
        PrintLoad("after");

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
