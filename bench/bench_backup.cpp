// Backup figures: a client database with 200,000 movement rows in a
// temporary folder, backed up into the program's backup file (compression
// levels 3 and 2) and restored from it, each beside the bare services backup
// and restore of the same database in the same run. Prints the times, their
// ratios and the sizes; run by hand.

#include "app/start/tdmdaten.h"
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

constexpr int Rows = 200000;
constexpr int People = 100;

// A run by hand has nobody to answer: a message is printed and gets the
// answer Enter would give.
class TPrintedMsgDlg : public IQORMsgDlg
{
public:
    int Execute() override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(Text()));
        return DefaultButton() != 0 ? DefaultButton() : CommonButtons().testFlag(cbYes) ? mrYes : mrOk;
    }
};

// One accounting month, a few employees and the movement rows, in one
// transaction.
void Fill(TQORIbDb &db)
{
    BenchTable::Session s(db);
    Exec(s.sql, QStringLiteral("INSERT INTO KVR_MONAT (ID, ABRECHMONAT) VALUES (1, '2026-12-01')"));
    for (int p = 1; p <= People; ++p)
        Exec(s.sql, QStringLiteral("INSERT INTO KVR_PERSONAL (ID, PERSONALNR, NAME, VORNAME, ABRMONAT, MANDANTID) "
                                   "VALUES (%1, '%1', 'Müller', 'Jürgen', 1, 1)")
                        .arg(p));
    s.sql.SetSQL(QStringLiteral("INSERT INTO KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, "
                                "ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, UEBERSTUNDENZUSCHLAG, MANDANTID) "
                                "VALUES (:ID, :PERSONALNUMMER, 1, :ANFANGSDATUM, :ENDDATUM, :ARBEITSTAGE, "
                                ":ARBEITSSTUNDEN, :VERGUETUNG, :UEBERSTUNDEN, :ZUSCHLAG, 1)"));
    const QDate month(2026, 12, 1);
    for (int i = 1; i <= Rows; ++i) {
        s.sql.ParamByName(QStringLiteral("ID")).SetAsInt64(1000 + i);
        s.sql.ParamByName(QStringLiteral("PERSONALNUMMER")).SetAsInt64(1 + i % People);
        s.sql.ParamByName(QStringLiteral("ANFANGSDATUM")).SetAsDate(month.addDays(i % 28));
        s.sql.ParamByName(QStringLiteral("ENDDATUM")).SetAsDate(month.addDays(i % 28 + 2));
        s.sql.ParamByName(QStringLiteral("ARBEITSTAGE")).SetAsNumeric(TNumeric{100 + i % 2000, 2});
        s.sql.ParamByName(QStringLiteral("ARBEITSSTUNDEN")).SetAsNumeric(TNumeric{800 + i % 977, 2});
        s.sql.ParamByName(QStringLiteral("VERGUETUNG")).SetAsNumeric(TNumeric{i * 37LL % 500000, 2});
        s.sql.ParamByName(QStringLiteral("UEBERSTUNDEN")).SetAsNumeric(TNumeric{i % 300, 2});
        s.sql.ParamByName(QStringLiteral("ZUSCHLAG")).SetAsNumeric(TNumeric{i % 25 * 100, 2});
        s.sql.ExecQuery();
    }
    s.tr.Commit();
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

double Seconds(const std::function<bool()> &work, bool &ok)
{
    QElapsedTimer clock;
    clock.start();
    ok = work() && ok;
    return double(clock.nsecsElapsed()) / 1e9;
}

double MiB(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    for (const char *sub : {"data", "config", "lock", "work"})
        QDir().mkpath(dir.filePath(QString::fromLatin1(sub)));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.filePath(QStringLiteral("lock"))));
    qputenv("FIREBIRD_TMP", QFile::encodeName(dir.filePath(QStringLiteral("work"))));
    qputenv("TMPDIR", QFile::encodeName(dir.filePath(QStringLiteral("work"))));
    QApplication app(argc, argv);
    ProgramDirName = QStringLiteral("QOR-Kolvarendaten");
    MsgDlgFactory = [] { return std::make_unique<TPrintedMsgDlg>(); };

    try {
        TdmDaten dm;
        TQORIbDb &db = *dm.dbMandant;
        if (!db.Connected()) {
            std::fprintf(stderr, "no client database: %s\n", qPrintable(dm.LastError()));
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        Fill(db);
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
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
