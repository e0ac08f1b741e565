#pragma once
// One SQL statement on a database and a transaction.
//
// Parameters are named in the text (":NAME", case-insensitive); a name used
// twice takes one value. ExecQuery runs the statement; for a SELECT it opens
// the cursor and fetches the first row, so Eof() tells at once whether any
// row came back, Fields hold the current row and Next() moves on. The
// statement stays prepared until its text, database or transaction changes.
// The transaction must be active: the statement never starts one itself.
//
// A fetch only fills the engine's row buffer; a column becomes a Field value
// when Field or FieldByName is asked for it (blobs are read at
// the fetch, while its transaction is sure to be there). A TIBXSQLVAR
// reference therefore shows the row of the call that gave it.

#include "platform/ibx/tibxsqlvar.h"

#include <QObject>
#include <QVector>

#include <memory>
#include <vector>

class TIBDatabase;
class TIBTransaction;

class TIBSQL : public QObject
{
    Q_OBJECT
public:
    // What the engine says a prepared statement is.
    enum TIBSQLTypes { SQLUnknown, SQLSelect, SQLInsert, SQLUpdate, SQLDelete, SQLDDL, SQLGetSegment,
                       SQLPutSegment, SQLExecProcedure, SQLStartTransaction, SQLCommit, SQLRollback,
                       SQLSelectForUpdate, SQLSetGenerator };

    explicit TIBSQL(QObject *owner = nullptr);
    ~TIBSQL() override;

    TIBDatabase *Database() const { return FDatabase; }
    void SetDatabase(TIBDatabase *database);
    TIBTransaction *Transaction() const { return FTransaction; }
    void SetTransaction(TIBTransaction *transaction);

    QString SQL() const { return FSQL; }
    void SetSQL(const QString &sql);
    // Off: the text goes to the engine as written (":x" stays, as PSQL needs).
    bool ParamCheck() const { return FParamCheck; }
    void SetParamCheck(bool value);

    void Prepare();
    bool Prepared() const { return FImpl != nullptr; }
    TIBSQLTypes SQLType();
    // The engine's plan of the statement (prepared when needed), as the
    // engine writes it: "PLAN (T INDEX (...))"; empty when it has none.
    QString Plan();

    void ExecQuery();
    bool Open() const { return FCursorOpen; }
    bool Eof() const { return FEof; }
    // Fetches the next row; at the end Eof() becomes true and Fields keep
    // the last row.
    void Next();
    void Close();
    // Rows that the last insert, update or delete touched. Asked of the
    // server only when wanted (a round trip of its own over the network),
    // while the statement is neither executed again nor freed.
    qint64 RowsAffected() const;

    int ParamCount();
    TIBXSQLVAR &Param(int index);
    TIBXSQLVAR &ParamByName(const QString &name);

    int FieldCount();
    TIBXSQLVAR &Field(int index);
    TIBXSQLVAR &FieldByName(const QString &name);
    // -1 when there is no such column.
    int FieldIndex(const QString &name);
    // The current row's value of column Index as the engine delivered it, for
    // readers that convert on their own: nullptr for NULL, else its bytes (a
    // VARCHAR's text without its length word; a blob's id), their count in
    // *Length. Valid until the next fetch.
    const char *RawValue(int index, int *length) const;

    // For the access layer only.
    void FreeHandle();
    void DatabaseDestroyed(TIBDatabase *database);
    void TransactionDestroyed(TIBTransaction *transaction);

private:
    struct Impl;
    void CheckReady() const;
    void Fetch();
    void DecodeField(int index);
    TIBXSQLVAR &DecodedField(int index);

    TIBDatabase *FDatabase = nullptr;
    TIBTransaction *FTransaction = nullptr;
    QString FSQL;
    bool FParamCheck = true;
    std::unique_ptr<Impl> FImpl;
    QVector<TIBXSQLVAR> FParams;
    QVector<int> FParamSlots; // engine position -> index in FParams
    QVector<TIBXSQLVAR> FFields;
    std::vector<bool> FPending; // per column: the row buffer holds a value not decoded yet
    bool FCursorOpen = false;
    bool FEof = true;
    mutable qint64 FRowsAffected = 0;
    // The last execute touched rows the server has not been asked about.
    mutable bool FRowsAffectedAsked = true;
};
