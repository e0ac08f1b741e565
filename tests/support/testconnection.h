#pragma once
// The program's database component on a test database.

#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/tibtransaction.h"
#include "tests/support/testdatabase.h"

namespace DbTest {

// A closed component on the database at Path with a write transaction as its
// default; connecting runs no schema update. Database may be a descendant
// that gives other media or drives.
template <typename Database = TQORIbDb>
struct BasicConnection
{
    explicit BasicConnection(const QString &path)
    {
        db.SetDatabaseName(path);
        db.SetParams(ConnectParams());
        db.SetUpdateOnConnect(false);
        SetWriteTransactionParams(tr);
        db.SetDefaultTransaction(&tr);
    }

    Database db;
    TIBTransaction tr;
};
using Connection = BasicConnection<>;

// The same for a client database of the program, so that the kind of
// database is stamped and checked as the program does it.
template <typename Database = TQORIbDb>
struct BasicClientConnection : BasicConnection<Database>
{
    explicit BasicClientConnection(const QString &path) : BasicConnection<Database>(path)
    {
        this->db.SetDatabaseNumber(3);
        this->db.SetProgramm(TQORIbDb::ProgrammKolvarendaten);
    }
};
using ClientConnection = BasicClientConnection<>;

} // namespace DbTest
