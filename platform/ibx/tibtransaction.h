#pragma once
// A transaction on one database.
//
// Params holds the transaction's parameter words, one per line, with or
// without the "isc_tpb_" prefix: read, write, read_committed, rec_version,
// no_rec_version, nowait, wait, concurrency, consistency.
//
// A transaction that is destroyed while active rolls back: nothing commits
// implicitly. Commit and rollback close the open cursors of the statements
// that ran in it (announced by Ending()); the retaining forms keep them.

#include <QObject>
#include <QStringList>

namespace Firebird { class ITransaction; }

class TIBDatabase;
class TIBSQL;

class TIBTransaction : public QObject
{
    Q_OBJECT
public:
    explicit TIBTransaction(QObject *owner = nullptr);
    ~TIBTransaction() override;

    TIBDatabase *DefaultDatabase() const { return FDatabase; }
    void SetDefaultDatabase(TIBDatabase *database);

    QStringList &Params() { return FParams; }
    const QStringList &Params() const { return FParams; }
    void SetParams(const QStringList &params) { FParams = params; }

    bool InTransaction() const { return FHandle != nullptr; }
    bool Active() const { return InTransaction(); }

    void StartTransaction();
    void Commit();
    void CommitRetaining();
    void Rollback();
    void RollbackRetaining();

    void CheckInTransaction() const;
    void CheckNotInTransaction() const;

    // For the access layer only.
    Firebird::ITransaction *Handle() const { return FHandle; }
    void RegisterStatement(TIBSQL *statement);
    void UnregisterStatement(TIBSQL *statement);
    void DatabaseDestroyed(TIBDatabase *database);
    // The connection is being dropped, perhaps because its server is gone:
    // lets the transaction go (after a last try to roll it back) without
    // raising; datasets on it close, unless they outlive the lost
    // attachment (Abandoning).
    void Abandon();

Q_SIGNALS:
    // Any commit, retaining or not, is about to reach the engine; lets an
    // observer see (or, in a test, disturb) the moment between the writes
    // and their commit.
    void Committing();
    // Commit or rollback (not the retaining forms) is about to end the
    // transaction; datasets on it close, since their cursors go away.
    void Ending();
    // Abandon is about to let the transaction go with its connection, before
    // Ending: a dataset that outlives the lost attachment keeps its rows.
    void Abandoning();

private:
    void CloseCursors();
    void Finish(bool commit);

    TIBDatabase *FDatabase = nullptr;
    QStringList FParams;
    Firebird::ITransaction *FHandle = nullptr;
    QList<TIBSQL *> FStatements;
};
