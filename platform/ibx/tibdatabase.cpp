/*
 * Holds one attachment to a Firebird database and the lists of transactions and statements that
 * depend on it. Connecting and creating both end in Attach, which builds the parameter block,
 * opens the handle and settles the SQL dialect with the server. Closing runs the other way:
 * transactions and statements let go first, then the handle is detached. Detach reports errors to
 * its caller, while ForceClose gives everything up without asking the server to finish the work.
 * Transactions and statements must register here to be included in this.
 */
#include "platform/ibx/tibdatabase.h"

#include "platform/ibx/fbapi.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/ansistring.h"

#include <QRegularExpression>

#include <algorithm>

using namespace ibx;

namespace {

// Adds the "name=value" connection lines to a parameter block.
void AddConnectParams(Xpb &dpb, const QStringList &params)
{
    static const QHash<QString, unsigned char> tags = {
        {QStringLiteral("user_name"), isc_dpb_user_name},
        {QStringLiteral("password"), isc_dpb_password},
        {QStringLiteral("lc_ctype"), isc_dpb_lc_ctype},
        {QStringLiteral("sql_role_name"), isc_dpb_sql_role_name},
    };
    AddParamLines(dpb, params, tags, QStringLiteral("Unbekannter Verbindungsparameter \"%1\"."));
}

QString UnquoteSql(const QString &text)
{
    // Within an SQL literal a quote is written twice: it''s becomes it's.
    QString inner = text;
    inner.replace(QStringLiteral("''"), QStringLiteral("'"));
    return inner;
}

// Adds the creation lines (USER '...', PASSWORD '...', PAGE_SIZE n,
// DEFAULT CHARACTER SET cs) to a parameter block.
void AddCreateParams(Xpb &dpb, const QStringList &params)
{
    // The inner group takes a doubled quote as part of the value, so only a single quote ends it.
    // The anchors refuse a line with anything after the closing quote.
    static const QRegularExpression user(QStringLiteral("^\\s*USER\\s+'((?:[^']|'')*)'\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression password(QStringLiteral("^\\s*PASSWORD\\s+'((?:[^']|'')*)'\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The equals sign is optional: "PAGE_SIZE 8192" and "PAGE_SIZE = 8192" both give 8192.
    static const QRegularExpression pageSize(QStringLiteral("^\\s*PAGE_SIZE\\s*=?\\s*(\\d+)\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression charset(QStringLiteral("^\\s*DEFAULT\\s+CHARACTER\\s+SET\\s+(\\w+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString &line : params) {
        // Blank lines are skipped; any other line that fits none of the four patterns stops the
        // creation before the server is called.
        if (line.trimmed().isEmpty())
            continue;
        QRegularExpressionMatch m;
        if ((m = user.match(line)).hasMatch())
            dpb.Bytes(isc_dpb_user_name, Ansi::Encode(UnquoteSql(m.captured(1))));
        else if ((m = password.match(line)).hasMatch())
            dpb.Bytes(isc_dpb_password, Ansi::Encode(UnquoteSql(m.captured(1))));
        else if ((m = pageSize.match(line)).hasMatch())
            dpb.Int(isc_dpb_page_size, m.captured(1).toInt());
        else if ((m = charset.match(line)).hasMatch())
            dpb.Bytes(isc_dpb_set_db_charset, m.captured(1).toLatin1());
        else
            throw EIBClientError(QStringLiteral("Unbekannter Parameter \"%1\" beim Anlegen der Datenbank.").arg(line.trimmed()));
    }
}

} // namespace

TIBDatabase::TIBDatabase(QObject *owner)
    : QObject(owner)
{
}

TIBDatabase::~TIBDatabase()
{
    if (Connected()) {
        try {
            Detach();
        } catch (const Exception &) {
            // The process is tearing the connection down; the engine has
            // already rolled back what it could not finish.
        }
    }
    // Transactions and statements may outlive this object, so each is told that it is gone. The
    // loops walk the live lists, so these calls must not register or unregister anything.
    for (TIBTransaction *t : std::as_const(FTransactions))
        t->DatabaseDestroyed(this);
    for (TIBSQL *s : std::as_const(FStatements))
        s->DatabaseDestroyed(this);
}

void TIBDatabase::SetDatabaseName(const QString &name)
{
    // Assigning the name it already has is allowed while connected; a different one would no
    // longer match the open attachment.
    if (name != FDatabaseName)
        CheckInactive();
    FDatabaseName = name;
}

bool TIBDatabase::UnicodeConnection() const
{
    // The first lc_ctype line decides; without one the connection does not count as Unicode.
    for (const QString &line : FParams) {
        const ParamLine param = SplitParamLine(line);
        const QString value = param.Value.trimmed();
        if (param.Name == QLatin1String("lc_ctype"))
            return value.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0
                   || value.compare(QLatin1String("UNICODE_FSS"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

void TIBDatabase::SetSQLDialect(int dialect)
{
    if (dialect < 1 || dialect > 3)
        throw EIBClientError(QStringLiteral("Ungültiger SQL-Dialekt %1.").arg(dialect));
    FSQLDialect = dialect;
}

int TIBDatabase::DBSQLDialect() const
{
    CheckActive();
    return FDBSQLDialect;
}

void TIBDatabase::SetDefaultTransaction(TIBTransaction *transaction)
{
    // A transaction that already has a default database keeps it.
    FDefaultTransaction = transaction;
    if (transaction && !transaction->DefaultDatabase())
        transaction->SetDefaultDatabase(this);
}

void TIBDatabase::SetConnected(bool value)
{
    // Setting the present state again fires no events. An exception from a Before handler or from
    // the work itself leaves the After handler uncalled.
    if (value == Connected())
        return;
    if (value) {
        if (BeforeConnect)
            BeforeConnect(this);
        DoConnect();
        if (AfterConnect)
            AfterConnect(this);
    } else {
        if (BeforeDisconnect)
            BeforeDisconnect(this);
        DoDisconnect();
        if (AfterDisconnect)
            AfterDisconnect(this);
    }
}

void TIBDatabase::CheckActive() const
{
    if (!Connected())
        throw EIBClientError(QStringLiteral("Die Datenbank ist nicht geöffnet."));
}

void TIBDatabase::CheckInactive() const
{
    if (Connected())
        throw EIBClientError(QStringLiteral("Die Datenbank ist bereits geöffnet."));
}

void TIBDatabase::DoConnect()
{
    CheckInactive();
    Attach(false);
}

void TIBDatabase::DoDisconnect()
{
    Detach();
}

void TIBDatabase::CreateDatabase()
{
    // Does not pass through SetConnected, so the connect events do not fire for a new database.
    CheckInactive();
    Attach(true);
}

void TIBDatabase::Attach(bool create)
{
    if (FDatabaseName.isEmpty())
        throw EIBClientError(QStringLiteral("Es ist kein Datenbankname angegeben."));
    Xpb dpb(Firebird::IXpbBuilder::DPB);
    // Both cases read the same FParams but in different notations: a "lc_ctype=UTF8" line is fine
    // for attaching and refused when creating.
    if (create)
        AddCreateParams(dpb, FParams);
    else
        AddConnectParams(dpb, FParams);
    dpb.Int(isc_dpb_sql_dialect, FSQLDialect);

    const QByteArray name = FDatabaseName.toLocal8Bit();
    FHandle = Call([&](Status &st) {
        return create ? Provider()->createDatabase(&st, name.constData(), dpb.Length(), dpb.Buffer())
                      : Provider()->attachDatabase(&st, name.constData(), dpb.Length(), dpb.Buffer());
    });

    const unsigned char items[] = {isc_info_db_sql_dialect, isc_info_end};
    unsigned char answer[32] = {};
    // The attachment already exists here, so a failed query must close it again; otherwise the
    // caller would get an exception and still be connected.
    try {
        Call([&](Status &st) { FHandle->getInfo(&st, sizeof items, items, sizeof answer, answer); });
    } catch (...) {
        Detach();
        throw;
    }
    // A dialect-1 database of old servers may not answer the item at all.
    FDBSQLDialect = 1;
    // The answer is the item code, a two-byte length with the low byte first, then the value.
    // Length bytes 1 and 0 give len 1, and answer[3] is the dialect.
    if (answer[0] == isc_info_db_sql_dialect) {
        const int len = answer[1] | (answer[2] << 8);
        FDBSQLDialect = len > 0 ? answer[3] : 1;
    }
    // The client dialect is only ever lowered: 3 against a dialect 1 database becomes 1, and stays
    // so for later connections.
    if (FDBSQLDialect < FSQLDialect)
        FSQLDialect = FDBSQLDialect;
}

void TIBDatabase::Detach()
{
    if (!FHandle)
        return;
    // The server refuses to detach while transactions are active, so open work is rolled back
    // first. If a rollback throws, FHandle is still set and the database stays connected.
    for (TIBTransaction *t : std::as_const(FTransactions)) {
        if (t->InTransaction())
            t->Rollback();
    }
    for (TIBSQL *s : std::as_const(FStatements))
        s->FreeHandle();
    // From here on Connected is false, whatever the detach call brings.
    Firebird::IAttachment *handle = FHandle;
    FHandle = nullptr;
    try {
        Call([&](Status &st) { handle->detach(&st); });
    } catch (...) {
        handle->release();
        throw;
    }
}

void TIBDatabase::ForceClose()
{
    // For a connection that may be dead: errors from detaching are swallowed, and the object ends
    // up disconnected.
    if (!FHandle)
        return;
    // The statements first, so that no dataset closing with its
    // transaction asks the server about a cursor.
    const QList<TIBSQL *> statements = FStatements;
    for (TIBSQL *s : statements)
        s->FreeHandle();
    // A copy, because abandoning a transaction can close datasets, whose cleanup may change the
    // registered lists during the loop.
    const QList<TIBTransaction *> transactions = FTransactions;
    for (TIBTransaction *t : transactions)
        t->Abandon();
    Firebird::IAttachment *handle = FHandle;
    FHandle = nullptr;
    try {
        Call([&](Status &st) { handle->detach(&st); });
    } catch (const Exception &) {
        // A failed detach leaves the reference with us, so it is released here.
        handle->release();
    }
}

void TIBDatabase::Ping()
{
    CheckActive();
    Call([&](Status &st) { FHandle->ping(&st); });
}

void TIBDatabase::KeyDrawn(const QString &generator, qint64 key)
{
    // A generator not seen before starts at 0. Keys reported out of order do no harm: 7 followed
    // by 5 leaves 7.
    qint64 &highest = FDrawnKeys[generator];
    highest = std::max(highest, key);
}

void TIBDatabase::RegisterTransaction(TIBTransaction *transaction)
{
    // Registering twice keeps one entry, so closing handles each transaction once.
    if (!FTransactions.contains(transaction))
        FTransactions.append(transaction);
}

void TIBDatabase::UnregisterTransaction(TIBTransaction *transaction)
{
    FTransactions.removeAll(transaction);
    // The default must go too, or it would point to a transaction that no longer belongs here.
    if (FDefaultTransaction == transaction)
        FDefaultTransaction = nullptr;
}

void TIBDatabase::RegisterStatement(TIBSQL *statement)
{
    if (!FStatements.contains(statement))
        FStatements.append(statement);
}

void TIBDatabase::UnregisterStatement(TIBSQL *statement)
{
    FStatements.removeAll(statement);
}
