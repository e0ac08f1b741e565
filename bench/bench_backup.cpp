// Backup figures: a client database with 200,000 movement rows in a
// temporary folder, backed up into the program's backup file (compression
// levels 3 and 2) and restored from it, each beside the bare services backup
// and restore of the same database in the same run. Prints the times, their
// ratios and the sizes; run by hand.

#include "app/start/tdmdaten.h"
#include "bench/benchclientdb.h"
#include "bench/benchtable.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/messages/iqormsgdlg.h"
#include "framework/core/qorfolders.h"
#include "framework/messages/qormsgdlgtlb.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

using BenchTable::Exec;
using BenchClientDb::MiB;
using BenchClientDb::Rows;
using BenchClientDb::Seconds;

qint64 CountRows(TQORIbDb &db)
{
    BenchTable::Session s(db);
    Exec(s.sql, QStringLiteral("SELECT COUNT(*) FROM KVR_BEWDAT"));
    const qint64 count = s.sql.Field(0).AsInt64();
    s.sql.Close();
    s.tr.Commit();
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    return BenchClientDb::Run(argc, argv, [](TQORIbDb &db, const QTemporaryDir &dir) {
        QElapsedTimer clock;
        clock.start();
        BenchClientDb::Fill(db);
        std::printf("filled %d movement rows in %.2f s; database %.1f MiB\n", Rows, double(clock.nsecsElapsed()) / 1e9,
                    MiB(QFileInfo(db.DatabaseName()).size()));

        QStringList log;
        bool ok = true;
        const QString toolFile = dir.filePath(QStringLiteral("bare.fbk"));
        const QString container = dir.filePath(QStringLiteral("Sicherung.bak"));
        const double bareBackup = Seconds([&] { return db.ServiceBackup(toolFile, &log); }, ok);
        // Level 2 (zlib's default) beside the entries' default 3 (zlib's best),
        // which is what most of the time of a backup goes to.
        const QString container2 = dir.filePath(QStringLiteral("Sicherung2.bak"));
        const double backup2 =
            Seconds([&] { return db.Backup(container2, TQORIbDb::bmAutomatic, 0, nullptr, false, 2, &log, QString()); },
                    ok);
        const double backup =
            Seconds([&] { return db.Backup(container, TQORIbDb::bmAutomatic, 0, nullptr, false, 3, &log, QString()); },
                    ok);

        db.Close();
        const double bareRestore = Seconds([&] { return db.ServiceRestore(toolFile, &log, false, false); }, ok);
        const double restore =
            Seconds([&] { return db.Restore(container, rt_Default, 0, nullptr, QString(), true, 0, &log, QString()); },
                    ok);
        db.Open();
        const qint64 restored = CountRows(db);
        if (!ok || restored != Rows) {
            std::fprintf(stderr, "failed (%lld rows after the restore):\n%s\n", restored,
                         qPrintable(log.join(QLatin1Char('\n'))));
            return 1;
        }

        std::printf("services backup: %.3f s, tool file %.1f MiB\n", bareBackup, MiB(QFileInfo(toolFile).size()));
        std::printf("Backup (tool backup + backup file): %.3f s, backup file %.1f MiB (%.0f%% of the tool file)\n",
                    backup, MiB(QFileInfo(container).size()),
                    100.0 * double(QFileInfo(container).size()) / double(QFileInfo(toolFile).size()));
        std::printf("time ratio Backup / services backup: %.2f\n", backup / bareBackup);
        std::printf("Backup at compression level 2: %.3f s, backup file %.1f MiB, time ratio %.2f\n", backup2,
                    MiB(QFileInfo(container2).size()), backup2 / bareBackup);
        std::printf("services restore: %.3f s\n", bareRestore);
        std::printf("Restore (backup file + tool restore): %.3f s\n", restore);
        std::printf("time ratio Restore / services restore: %.2f\n", restore / bareRestore);
        return 0;
    });
}
