// Dataset figures: a 16-column table of 100,000 rows in a temporary
// database, opened and fetched completely through a TIBQuery (rows per
// second, resident memory per buffered row) and, beside it, read with a bare
// statement loop. Prints its figures; run by hand.

#include "bench/benchtable.h"
#include "framework/db/database/qoributils.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibquery.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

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

double BareLoop(TIBDatabase &db, TIBTransaction &tr, int *rows)
{
    TIBSQL sql;
    sql.SetDatabase(&db);
    sql.SetTransaction(&tr);
    QElapsedTimer clock;
    clock.start();
    Exec(sql, Select);
    int n = 0;
    for (; !sql.Eof(); sql.Next())
        ++n;
    *rows = n;
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchTable::Run([&](TIBDatabase &db) {
        QElapsedTimer clock;

        TIBTransaction tr;
        tr.SetDefaultDatabase(&db);
        SetReadTransactionParams(tr);
        tr.StartTransaction();

        int bareRows = 0;
        BareLoop(db, tr, &bareRows); // warms the page cache for both runs
        const double bare = BareLoop(db, tr, &bareRows);

        TIBQuery query;
        query.SetDatabase(&db);
        query.SetTransaction(&tr);
        query.SetSQL(Select);
        const qint64 before = ResidentKiB();
        clock.restart();
        query.Open();
        query.FetchAll();
        const double fetched = double(clock.nsecsElapsed()) / 1e9;
        const qint64 after = ResidentKiB();
        const int rows = query.RecordCount();

        std::printf("bare statement loop: %d rows in %.3f s, %.0f rows/s\n", bareRows, bare, bareRows / bare);
        std::printf("TIBQuery open + FetchAll: %d rows in %.3f s, %.0f rows/s\n", rows, fetched, rows / fetched);
        std::printf("time ratio dataset / bare loop: %.2f\n", fetched / bare);
        std::printf("resident memory: %lld KiB before, %lld KiB after, %.0f bytes per row\n", before, after,
                    double(after - before) * 1024.0 / rows);
        query.Close();
        tr.Commit();
    });
}
