#pragma once
// Fresh embedded databases for the tests.

#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "tests/support/testenv.h"

#include <QStringList>

namespace DbTest {

inline QStringList ConnectParams()
{
    return {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey"),
            QStringLiteral("lc_ctype=ISO8859_1")};
}

// Creates a new, empty database file of the given dialect in a fresh folder
// (or at Path) and returns its path; nothing stays attached.
inline QString NewDatabaseFile(int dialect = 3, QString path = QString())
{
    if (path.isEmpty())
        path = TestEnv::NewDir(QStringLiteral("db")) + QStringLiteral("/test.fdb");
    TIBDatabase db;
    db.SetDatabaseName(path);
    db.SetSQLDialect(dialect);
    db.SetParams({QStringLiteral("USER 'SYSDBA'"), QStringLiteral("PASSWORD 'masterkey'"),
                  QStringLiteral("PAGE_SIZE 4096 "), QStringLiteral("DEFAULT CHARACTER SET ISO8859_1 ")});
    db.CreateDatabase();
    db.Close();
    return path;
}

// A plain connection to a database file with one active write transaction
// and a statement on both; what it has not committed is rolled back when it
// goes away.
struct Session
{
    explicit Session(const QString &path, int dialect = 3)
    {
        db.SetDatabaseName(path);
        db.SetSQLDialect(dialect);
        db.SetParams(ConnectParams());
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

} // namespace DbTest
