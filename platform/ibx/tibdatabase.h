#pragma once
// A connection to one Firebird database.
//
// The database name is what the client library takes: a local path opens the
// file with the embedded engine, "host:path" or "host/port:path" reaches a
// server. Params holds the connection parameters as "name=value" lines
// (user_name, password, lc_ctype, sql_role_name); for CreateDatabase it holds
// the creation lines (USER 'name', PASSWORD 'secret', PAGE_SIZE n,
// DEFAULT CHARACTER SET cs), which travel in a parameter block, never in SQL
// text.
//
// Closing the connection rolls back every transaction that is still active:
// nothing is committed implicitly. ForceClose drops a connection that the
// server has lost.

#include <QObject>
#include <QStringList>

#include <functional>
#include <map>

namespace Firebird { class IAttachment; }

class TIBTransaction;
class TIBSQL;

class TIBDatabase : public QObject
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TIBDatabase *)>;

    explicit TIBDatabase(QObject *owner = nullptr);
    ~TIBDatabase() override;

    QString DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString &name);

    QStringList &Params() { return FParams; }
    const QStringList &Params() const { return FParams; }
    void SetParams(const QStringList &params) { FParams = params; }

    // Dialect the client asks for. After connecting to a database of a lower
    // dialect it is lowered to the database's, as the client library does.
    int SQLDialect() const { return FSQLDialect; }
    void SetSQLDialect(int dialect);
    // Dialect of the open database.
    int DBSQLDialect() const;

    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool value) { FLoginPrompt = value; }
    int IdleTimer() const { return FIdleTimer; }
    void SetIdleTimer(int value) { FIdleTimer = value; }

    TIBTransaction *DefaultTransaction() const { return FDefaultTransaction; }
    void SetDefaultTransaction(TIBTransaction *transaction);

    bool Connected() const { return FHandle != nullptr; }
    // Whether the connection's character set (lc_ctype) is UTF8.
    bool UnicodeConnection() const;
    void SetConnected(bool value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }
    // Closes the connection also when its server is gone, where Close fails:
    // cursors, transactions and the attachment are let go, whatever the
    // server answers or not (it rolls back the work of a connection it
    // lost). Raises nothing; no disconnect events run.
    void ForceClose();
    // Asks the server whether the connection still works; raises the
    // engine's error when it does not (its server went away, the network
    // is down). A lost connection stays lost: only a new one helps.
    void Ping();

    // The highest key handed out by each generator (named as in the SQL
    // that drew it) to this program, whatever connection it came through:
    // a server that crashes forgets steps that no commit followed, while
    // the program may still hold such a key for a row it has not saved.
    void KeyDrawn(const QString &generator, qint64 key);
    const std::map<QString, qint64> &DrawnKeys() const { return FDrawnKeys; }

    // Creates the database file from the creation lines in Params and leaves
    // the new database attached.
    void CreateDatabase();

    // Raise EIBClientError unless the connection is open / closed.
    void CheckActive() const;
    void CheckInactive() const;

    TNotifyEvent BeforeConnect;
    TNotifyEvent AfterConnect;
    TNotifyEvent BeforeDisconnect;
    TNotifyEvent AfterDisconnect;

    // For the access layer only.
    Firebird::IAttachment *Handle() const { return FHandle; }
    void RegisterTransaction(TIBTransaction *transaction);
    void UnregisterTransaction(TIBTransaction *transaction);
    void RegisterStatement(TIBSQL *statement);
    void UnregisterStatement(TIBSQL *statement);

protected:
    // The attach step; descendants add their checks around it.
    virtual void DoConnect();
    virtual void DoDisconnect();

private:
    void Attach(bool create);
    void Detach();

    QString FDatabaseName;
    QStringList FParams;
    int FSQLDialect = 3;
    int FDBSQLDialect = 0;
    bool FLoginPrompt = false;
    int FIdleTimer = 0;
    TIBTransaction *FDefaultTransaction = nullptr;
    Firebird::IAttachment *FHandle = nullptr;
    QList<TIBTransaction *> FTransactions;
    QList<TIBSQL *> FStatements;
    std::map<QString, qint64> FDrawnKeys;
};
