#pragma once
// Fresh embedded databases for the tests.

#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "tests/support/testcredentials.h"
#include "tests/support/testenv.h"

#include <QStringList>

namespace DbTest {

// Creates a new, empty database file of the given dialect in a fresh folder
// (or at Path) and returns its path; nothing stays attached.
inline QString NewDatabaseFile(int dialect = 3, QString path = QString())
{
    if (path.isEmpty())
        path = TestEnv::NewDir(QStringLiteral("db")) + QStringLiteral("/test.fdb");
    TIBDatabase db;
    db.SetDatabaseName(path);
    db.SetSQLDialect(dialect);
    db.SetParams(CreateParams());
    db.CreateDatabase();
    db.Close();
    return path;
}

// A plain connection to a database (a file, or a name on a server with the
// server's Params) with one active write transaction and a statement on
// both; what it has not committed is rolled back when it goes away.
struct Session
{
    explicit Session(const QString &path, int dialect = 3, const QStringList &params = ConnectParams())
    {
        db.SetDatabaseName(path);
        db.SetSQLDialect(dialect);
        db.SetParams(params);
        db.Open();
        tr.SetDefaultDatabase(&db);
        tr.SetParams({QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
        tr.StartTransaction();
        sql.SetDatabase(&db);
        sql.SetTransaction(&tr);
    }

    void Exec(const QString &text)
    {
        sql.Close();
        sql.SetSQL(text);
        sql.ExecQuery();
    }

    // The first column of the first row of a query.
    qint64 Int64(const QString &query)
    {
        Exec(query);
        const qint64 value = sql.Field(0).AsInt64();
        sql.Close();
        return value;
    }

    TIBDatabase db;
    TIBTransaction tr;
    TIBSQL sql;
};

// The first column of the first row of a query, in a session of its own.
inline qint64 Value(const QString &path, const QString &query, const QStringList &params = ConnectParams())
{
    Session s(path, 3, params);
    return s.Int64(query);
}

// Runs one statement in a session of its own and commits it.
inline void Exec(const QString &path, const QString &statement, const QStringList &params = ConnectParams())
{
    Session s(path, 3, params);
    s.Exec(statement);
    s.tr.Commit();
}

// Creates table T (ID, NAME) with Rows rows, "Zeile 1" and on, in the
// database at Path.
inline void CreateRowsTable(const QString &path, int rows, const QStringList &params = ConnectParams())
{
    Session s(path, 3, params);
    s.Exec(QStringLiteral("create table T (ID integer not null primary key, NAME varchar(20))"));
    s.tr.Commit();
    s.tr.StartTransaction();
    for (int i = 1; i <= rows; ++i)
        s.Exec(QStringLiteral("insert into T values (%1, 'Zeile %1')").arg(i));
    s.tr.Commit();
}

// A new database file with table T of Rows rows; its path.
inline QString DatabaseWithRows(int rows)
{
    const QString path = NewDatabaseFile();
    CreateRowsTable(path, rows);
    return path;
}

} // namespace DbTest
