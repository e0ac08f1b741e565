/*
 * Runs one engine transaction whose state is FHandle: null means inactive. StartTransaction turns
 * the parameter words into a parameter block and obtains the handle; Commit and Rollback both go
 * through Finish, which announces the end, closes the registered statements' cursors and only then
 * calls the engine. Abandon and DatabaseDestroyed let the handle go when the connection does. A
 * database must be assigned before the start, and SetDefaultDatabase refuses to exchange it while
 * the transaction is active.
 */
#include "platform/ibx/tibtransaction.h"

#include "platform/ibx/fbapi.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibsql.h"

#include <QHash>

using namespace ibx;

namespace {

unsigned char TpbTag(const QString &word)
{
    static const QHash<QString, unsigned char> tags = {
        {QStringLiteral("read"), isc_tpb_read},
        {QStringLiteral("write"), isc_tpb_write},
        {QStringLiteral("read_committed"), isc_tpb_read_committed},
        {QStringLiteral("rec_version"), isc_tpb_rec_version},
        {QStringLiteral("no_rec_version"), isc_tpb_no_rec_version},
        {QStringLiteral("nowait"), isc_tpb_nowait},
        {QStringLiteral("wait"), isc_tpb_wait},
        {QStringLiteral("concurrency"), isc_tpb_concurrency},
        {QStringLiteral("consistency"), isc_tpb_consistency},
        {QStringLiteral("no_auto_undo"), isc_tpb_no_auto_undo},
    };
    // Case, surrounding blanks and the 8-character prefix don't matter: " ISC_TPB_NoWait " is
    // looked up as "nowait".
    QString key = word.trimmed().toLower();
    if (key.startsWith(QLatin1String("isc_tpb_")))
        key = key.mid(8);
    const auto it = tags.constFind(key);
    if (it == tags.constEnd())
        throw EIBClientError(QStringLiteral("Unbekannter Transaktionsparameter \"%1\".").arg(word.trimmed()));
    return it.value();
}

} // namespace

TIBTransaction::TIBTransaction(QObject *owner)
    : QObject(owner)
{
}

TIBTransaction::~TIBTransaction()
{
    if (InTransaction()) {
        // An Exception must not escape the destructor. Finish leaves FHandle set when the engine
        // call raises, so the handle still has to be released here.
        try {
            Rollback();
        } catch (const Exception &) {
            // The connection is gone; the engine rolls the work back itself.
            if (FHandle)
                FHandle->release();
            FHandle = nullptr;
        }
    }
    for (TIBSQL *s : std::as_const(FStatements))
        s->TransactionDestroyed(this);
    if (FDatabase)
        FDatabase->UnregisterTransaction(this);
}

void TIBTransaction::SetDefaultDatabase(TIBDatabase *database)
{
    if (database == FDatabase)
        return;
    // Reached only for a different database; assigning the current one again is accepted even
    // while active.
    CheckNotInTransaction();
    if (FDatabase)
        FDatabase->UnregisterTransaction(this);
    FDatabase = database;
    if (FDatabase)
        FDatabase->RegisterTransaction(this);
}

void TIBTransaction::CheckInTransaction() const
{
    if (!InTransaction())
        throw EIBClientError(QStringLiteral("Die Transaktion ist nicht aktiv."));
}

void TIBTransaction::CheckNotInTransaction() const
{
    if (InTransaction())
        throw EIBClientError(QStringLiteral("Die Transaktion ist bereits aktiv."));
}

void TIBTransaction::StartTransaction()
{
    CheckNotInTransaction();
    if (!FDatabase)
        throw EIBClientError(QStringLiteral("Der Transaktion ist keine Datenbank zugeordnet."));
    FDatabase->CheckActive();

    // An unknown word raises here, before the engine is called, so the transaction stays inactive.
    // Blank lines add no tag.
    Xpb tpb(Firebird::IXpbBuilder::TPB);
    for (const QString &word : std::as_const(FParams)) {
        if (!word.trimmed().isEmpty())
            tpb.Tag(TpbTag(word));
    }
    FHandle = Call([&](Status &st) { return FDatabase->Handle()->startTransaction(&st, tpb.Length(), tpb.Buffer()); });
}

void TIBTransaction::CloseCursors()
{
    // Iterates over a copy, so the loop stays valid should closing a statement change FStatements.
    const QList<TIBSQL *> statements = FStatements;
    for (TIBSQL *s : statements)
        s->Close();
}

void TIBTransaction::Finish(bool commit)
{
    CheckInTransaction();
    if (commit)
        Q_EMIT Committing();
    Q_EMIT Ending();
    CloseCursors();
    // If the engine refuses, the exception skips the reset of FHandle: the transaction still
    // counts as active and can be rolled back, though its cursors are already closed.
    Call([&](Status &st) {
        if (commit)
            FHandle->commit(&st);
        else
            FHandle->rollback(&st);
    });
    // commit and rollback release the interface on success
    FHandle = nullptr;
}

void TIBTransaction::Commit()
{
    Finish(true);
}

void TIBTransaction::Rollback()
{
    Finish(false);
}

void TIBTransaction::CommitRetaining()
{
    CheckInTransaction();
    Q_EMIT Committing();
    // FHandle is kept, so InTransaction() stays true and work goes on without a new
    // StartTransaction.
    Call([&](Status &st) { FHandle->commitRetaining(&st); });
}

void TIBTransaction::RollbackRetaining()
{
    CheckInTransaction();
    Call([&](Status &st) { FHandle->rollbackRetaining(&st); });
}

void TIBTransaction::RegisterStatement(TIBSQL *statement)
{
    if (!FStatements.contains(statement))
        FStatements.append(statement);
}

void TIBTransaction::UnregisterStatement(TIBSQL *statement)
{
    FStatements.removeAll(statement);
}

void TIBTransaction::Abandon()
{
    if (!FHandle)
        return;
    Q_EMIT Abandoning();
    Q_EMIT Ending();
    Firebird::ITransaction *handle = FHandle;
    // Cleared before the last rollback, so InTransaction() is already false whatever the engine
    // answers; the local copy carries the handle to its end.
    FHandle = nullptr;
    try {
        Call([&](Status &st) { handle->rollback(&st); });
    } catch (const Exception &) {
        // A server that lost the connection discards its work itself.
        handle->release();
    }
}

void TIBTransaction::DatabaseDestroyed(TIBDatabase *database)
{
    if (FDatabase != database)
        return;
    if (FHandle)
        FHandle->release();
    FHandle = nullptr;
    // Forgotten so that the destructor doesn't unregister from a database that no longer exists.
    FDatabase = nullptr;
}
