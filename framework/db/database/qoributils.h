#pragma once
// Free routines over statements and transactions: existence tests against
// the system tables, generators, reading one 64-bit value, record keys,
// SQL literals and WHERE clauses, transaction presets.
//
// The statement routines report a failing statement to the user (text and
// SQL, the SQL also on the clipboard) and raise the same exception again.
// Identifiers (table, generator and column names) are joined into the SQL
// text: they must come from the program itself, never from user input.
// Values are quoted as literals.

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class TIBDatabase;
class TIBSQL;
class TIBTransaction;

// Column type codes of the system tables used by the literal routines.
enum TSQLFieldType { ftNone = 0, ftSQLDate = 12, ftSQLTime = 13, ftSQLTimeStamp = 35 };

void ShowSQLError(const QString &operation, const QString &message, const QString &sql);

// Whether the routines below report a failing statement before raising it
// again. The checks of a connect stay quiet: their failure fails the
// connect, and whoever connects tells the user once, in his words.
enum class TSQLReport { Shown, Quiet };

bool IBExists(TIBSQL &sql, const QString &table, const QString &condition, TSQLReport report = TSQLReport::Shown);
bool GeneratorExists(TIBSQL &sql, const QString &name, TSQLReport report = TSQLReport::Shown);
void CreateGenerator(TIBSQL &sql, const QString &name, TSQLReport report = TSQLReport::Shown);
void SetGenerator(TIBSQL &sql, const QString &name, qint64 value, TSQLReport report = TSQLReport::Shown);
// Conditions: one text (a whole clause) or pairs of "COLUMN =" and value.
bool IBReadInt64(TIBSQL &sql, const QString &table, const QString &field, qint64 &value,
                 const QVariantList &conditions = {});
qint64 GenID(TIBSQL &sql, const QString &name, int step);
// Runs in a short read transaction of its own; a generator moves outside
// every transaction, so a key is spent even when the caller rolls back.
qint64 GenIDNewTransaction(TIBDatabase *database, const QString &name, int step);
qint64 GetNextID(TIBDatabase *database);

void SetReadTransactionParams(TIBTransaction &transaction);
void SetWriteTransactionParams(TIBTransaction &transaction);
bool IsReadOnlyTransaction(const TIBTransaction &transaction);

// Runs Work with a statement on Database in a short transaction of its own,
// whose parameters Preset sets (one of the two presets above): committed
// when Work returns; when Work throws, the transaction rolls back and the
// exception goes on to the caller.
void RunInShortTransaction(TIBDatabase *database, void (*preset)(TIBTransaction &),
                           const std::function<void(TIBSQL &)> &work);

QString QuotedSQLStr(const QString &text);
// A name as the engine stores it: blanks around it removed; in dialect 1
// upper-cased; otherwise a quoted name loses its quotes (a doubled quote
// inside becomes one) and keeps its letter case, any other is upper-cased.
QString NormalizeIdentifier(const QString &name, int dialect);
// The name as an identifier of SQL text: in dialect 3 quoted, so that any
// stored name is taken exactly.
QString QuotedIdentifier(const QString &storedName, int dialect);
QString VarRecToStr(const QVariant &element);
QString VarRecToSQL(const QVariant &element, int fieldType = ftNone);
QString VariantToSQL(const QVariant &value, int fieldType = ftNone);
QString BuildWhere(const QVariantList &conditions);
