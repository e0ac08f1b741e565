// Dataset figures: a 16-column table of 100,000 rows in a temporary
// database, opened and fetched completely through a TIBQuery (rows per
// second, resident memory per buffered row) and, beside it, read with the
// prepared statement alone: a loop that walks the engine's row buffer and
// converts nothing. The bare loop also sums the bytes the values occupy in
// their own width (a VARCHAR its actual length), the data's size a buffered
// row is measured against. Prints its figures and the goals; run by hand.

#include "bench/benchtable.h"
#include "framework/db/database/qoributils.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibquery.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/win/utf8locale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

using BenchTable::Rows;
using BenchTable::Exec;

qint64 ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}


const QString Select = QStringLiteral("SELECT * FROM BEWEGUNG ORDER BY ID");

struct BareRun
{
    int Rows = 0;
    qint64 DataBytes = 0;
    double Seconds = 0;
};

BareRun BareLoop(TIBDatabase &db, TIBTransaction &tr)
{
    TIBSQL sql;
    sql.SetDatabase(&db);
    sql.SetTransaction(&tr);
    BareRun run;
    QElapsedTimer clock;
    clock.start();
    Exec(sql, Select);
    const int columns = sql.FieldCount();
    for (; !sql.Eof(); sql.Next()) {
        for (int i = 0; i < columns; ++i) {
            int length = 0;
            if (sql.RawValue(i, &length))
                run.DataBytes += length;
        }
        ++run.Rows;
    }
    run.Seconds = double(clock.nsecsElapsed()) / 1e9;
    return run;
}

struct DatasetRun
{
    int Rows = 0;
    double Seconds = 0;
    qint64 KiBBefore = 0; // resident memory before the open and with every row buffered
    qint64 KiBAfter = 0;
};

DatasetRun DatasetLoop(TIBDatabase &db, TIBTransaction &tr)
{
    TIBQuery query;
    query.SetDatabase(&db);
    query.SetTransaction(&tr);
    query.SetSQL(Select);
    DatasetRun run;
    run.KiBBefore = ResidentKiB();
    QElapsedTimer clock;
    clock.start();
    query.Open();
    query.FetchAll();
    run.Seconds = double(clock.nsecsElapsed()) / 1e9;
    run.KiBAfter = ResidentKiB();
    run.Rows = query.RecordCount();
    query.Close();
    return run;
}

// Rounds of both sides, alternated; each side's best round counts, as the
// machine's noise only ever adds time.
constexpr int Rounds = 5;
constexpr double TimeGoal = 1.3;
constexpr double MemoryGoal = 1.5;

} // namespace

int main(int argc, char **argv)
{
    UseUtf8Locale();
    QCoreApplication app(argc, argv);
    return BenchTable::Run([&](TIBDatabase &db) {
        TIBTransaction tr;
        tr.SetDefaultDatabase(&db);
        SetReadTransactionParams(tr);
        tr.StartTransaction();

        BareLoop(db, tr); // warms the page cache for both sides
        BareRun bare;
        DatasetRun dataset;
        DatasetRun first; // the process's first buffered rows: what they took of memory
        for (int round = 0; round < Rounds; ++round) {
            const BareRun b = BareLoop(db, tr);
            const DatasetRun d = DatasetLoop(db, tr);
            if (round == 0)
                first = d;
            if (round == 0 || b.Seconds < bare.Seconds)
                bare = b;
            if (round == 0 || d.Seconds < dataset.Seconds)
                dataset = d;
        }
        tr.Commit();

        const double ratio = dataset.Seconds / bare.Seconds;
        const double dataPerRow = double(bare.DataBytes) / bare.Rows;
        const double bytesPerRow = double(first.KiBAfter - first.KiBBefore) * 1024.0 / first.Rows;
        std::printf("best of %d alternated rounds on %d cores\n", Rounds, QThread::idealThreadCount());
        std::printf("bare statement loop (row buffer only): %d rows in %.3f s, %.0f rows/s\n", bare.Rows,
                    bare.Seconds, bare.Rows / bare.Seconds);
        std::printf("TIBQuery open + FetchAll: %d rows in %.3f s, %.0f rows/s\n", dataset.Rows, dataset.Seconds,
                    dataset.Rows / dataset.Seconds);
        std::printf("time ratio dataset / bare loop: %.2f (goal <= %.1f)\n", ratio, TimeGoal);
        std::printf("resident memory: %lld KiB before, %lld KiB after, %.0f bytes per row for %.0f bytes of data: "
                    "%.2fx (goal <= %.1fx)\n",
                    first.KiBBefore, first.KiBAfter, bytesPerRow, dataPerRow, bytesPerRow / dataPerRow, MemoryGoal);
    });
}
