#pragma once
// A new row's insert, the drawing of its key and the reading back of the
// stored row as one statement, so that saving a row costs one exchange with
// the server instead of three.
//
// The statement is an EXECUTE BLOCK: its input parameters are the insert's
// and the refresh's named parameters (one per name, in order of appearance),
// typed as the engine described them when the two statements were prepared;
// inside, ":NAME" is that parameter, so both texts go in as written. It
// runs as the fetch of its one row: ROW$KEY (the key drawn, NULL when the row brought one or
// none is drawn), ROW$FOUND (1 when the refresh found the row) and then the
// refresh's columns in their order.

#include <QString>
#include <QStringList>

#include <functional>

class TIBSQL;
class TIBXSQLVAR;

struct TInsertRowBlock
{
    QString Text;       // empty: the statements cannot be joined
    QStringList Params; // the name of each input parameter, in order
    static constexpr int KeyColumn = 0;
    static constexpr int FoundColumn = 1;
    static constexpr int FirstRowColumn = 2;
    // With a mark: ROW$TRANSACTION, the saving transaction's number, after
    // the refresh's columns; -1 without.
    int TransactionColumn = -1;
};

struct TInsertRowKey
{
    QString Param;     // the insert's parameter that takes the key; empty: none drawn
    QString Generator; // as the engine names it, quoted where needed
    int IncrementBy = 1;
};

// The character set's name for its engine number; empty when unknown.
using TCharSetName = std::function<QString(int)>;

// Insert and Refresh prepared. Key.Param must be one of the insert's
// parameters when set. Empty Text when a parameter or column has a type the
// block cannot declare. Mark, when given, is a statement without parameters
// run after the insert (see TSaveMark); the block then also returns its
// transaction's number. Insert may be any statement that writes one row
// (an update, with no key).
TInsertRowBlock InsertRowBlock(TIBSQL &insert, TIBSQL &refresh, const TInsertRowKey &key,
                               const TCharSetName &charSetName, const QString &mark = QString());
