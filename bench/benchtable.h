#pragma once
// The table the dataset and grid figures work on: 16 columns of every kind
// the program uses, filled in one transaction.

#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <functional>

namespace BenchTable {

constexpr int Rows = 100000;

inline void Exec(TIBSQL &sql, const QString &text)
{
    sql.Close();
    sql.SetSQL(text);
    sql.ExecQuery();
}

// A started transaction on an open database with a statement on it; what is
// not committed is rolled back when it goes away.
struct Session
{
    explicit Session(TIBDatabase &db)
    {
        tr.SetDefaultDatabase(&db);
        tr.StartTransaction();
        sql.SetDatabase(&db);
        sql.SetTransaction(&tr);
    }

    TIBTransaction tr;
    TIBSQL sql;
};

inline void Fill(TIBDatabase &db)
{
    Session s(db);
    Exec(s.sql, QStringLiteral("CREATE TABLE BEWEGUNG (ID BIGINT NOT NULL PRIMARY KEY, MANDANTID BIGINT, "
                               "NAME VARCHAR(40), VORNAME VARCHAR(30), ORT VARCHAR(40), PLZ VARCHAR(10), "
                               "BETRAG NUMERIC(15,2), LOHN NUMERIC(15,2), FAKTOR NUMERIC(15,4), MENGE SMALLINT, "
                               "ANZAHL INTEGER, AKTIV SMALLINT, DATUM DATE, GEAENDERT TIMESTAMP, "
                               "WERT DOUBLE PRECISION, KENNUNG CHAR(4))"));
    s.tr.CommitRetaining();
    s.sql.SetSQL(QStringLiteral("INSERT INTO BEWEGUNG VALUES (:ID, :MANDANTID, :NAME, :VORNAME, :ORT, :PLZ, :BETRAG, "
                                ":LOHN, :FAKTOR, :MENGE, :ANZAHL, :AKTIV, :DATUM, :GEAENDERT, :WERT, :KENNUNG)"));
    const QDateTime stamp(QDate(2026, 12, 16), QTime(8, 30));
    for (int i = 1; i <= Rows; ++i) {
        s.sql.ParamByName(QStringLiteral("ID")).SetAsInt64(i);
        s.sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(1 + i % 7);
        s.sql.ParamByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Müller-Lüdenscheidt %1").arg(i));
        s.sql.ParamByName(QStringLiteral("VORNAME")).SetAsString(QStringLiteral("Jürgen"));
        s.sql.ParamByName(QStringLiteral("ORT")).SetAsString(QStringLiteral("Großenkneten"));
        s.sql.ParamByName(QStringLiteral("PLZ")).SetAsString(QString::number(10000 + i % 89999));
        s.sql.ParamByName(QStringLiteral("BETRAG")).SetAsNumeric(TNumeric{i * 137LL, 2});
        s.sql.ParamByName(QStringLiteral("LOHN")).SetAsNumeric(TNumeric{i * 29LL, 2});
        s.sql.ParamByName(QStringLiteral("FAKTOR")).SetAsNumeric(TNumeric{12500, 4});
        s.sql.ParamByName(QStringLiteral("MENGE")).SetAsInt64(i % 100);
        s.sql.ParamByName(QStringLiteral("ANZAHL")).SetAsInt64(i * 3);
        s.sql.ParamByName(QStringLiteral("AKTIV")).SetAsInt64(i % 2);
        s.sql.ParamByName(QStringLiteral("DATUM")).SetAsDate(QDate(2026, 1, 1).addDays(i % 365));
        s.sql.ParamByName(QStringLiteral("GEAENDERT")).SetAsDateTime(stamp.addSecs(i));
        s.sql.ParamByName(QStringLiteral("WERT")).SetAsDouble(i / 7.0);
        s.sql.ParamByName(QStringLiteral("KENNUNG")).SetAsString(QStringLiteral("K%1").arg(i % 100));
        s.sql.ExecQuery();
    }
    s.tr.Commit();
}

// Points the engine at private folders below Dir and creates, opens and
// fills the database there; prints how long the fill took.
inline void CreateAndFill(const QTemporaryDir &dir, TIBDatabase &db)
{
    QElapsedTimer clock;
    clock.start();
    QDir().mkpath(dir.filePath(QStringLiteral("lock")));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.filePath(QStringLiteral("lock"))));
    qputenv("FIREBIRD_TMP", QFile::encodeName(dir.path()));
    db.SetDatabaseName(dir.filePath(QStringLiteral("bench.fdb")));
    db.SetParams({QStringLiteral("USER 'SYSDBA'"), QStringLiteral("PASSWORD 'masterkey'"), QStringLiteral("PAGE_SIZE 8192"),
                  QStringLiteral("DEFAULT CHARACTER SET ISO8859_1")});
    db.CreateDatabase();
    db.Close();
    db.SetParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey"),
                  QStringLiteral("lc_ctype=ISO8859_1")});
    db.Open();
    Fill(db);
    std::printf("filled %d rows of 16 columns in %.2f s\n", Rows, double(clock.nsecsElapsed()) / 1e9);
}

// Runs Body on a freshly filled table in a private folder; a failure is
// printed. Gives the benchmark's exit code.
inline int Run(const std::function<void(TIBDatabase &)> &body)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    TIBDatabase db;
    try {
        CreateAndFill(dir, db);
        body(db);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}

// The window benchmarks draw offscreen unless a platform is asked for.
inline void UseOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace BenchTable
