/*
 * Fills the information tree with facts about a database and carries out two support actions on
 * it. FillInfo shows the server version and database name first and goes on to attachments and
 * file details only when connected. The monitoring tables are looked up with RelationExists before
 * they are queried, and their rows come through ForEachRow. GetVersionGeneratorValue serves both
 * the tree and EditVersion, which writes the generator and may start the schema update. Restart
 * works through the service interface with the database connection closed.
 */
#include "framework/db/info/tqorinfoibdb.h"

#include "framework/core/qorformatsettings.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribconfigservice.h"
#include "framework/db/database/tqoribdatabaseinfo.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/info/tinfotree.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/exception.h"

#include <functional>

namespace {

const QString UnknownGenerator = QStringLiteral("Der Versionsgeneratorname ist unbekannt.");

// The transaction of the information queries: reads a stable picture and
// ends with the query.
void SetReadInfoTransactionParams(TIBTransaction &transaction)
{
    transaction.SetParams({QStringLiteral("read"), QStringLiteral("consistency")});
}

void SetWriteInfoTransactionParams(TIBTransaction &transaction)
{
    // Sees the latest committed record versions and reports a lock conflict at once instead of
    // waiting for the other transaction.
    transaction.SetParams({QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
}

// Runs Query in Transaction and hands every row to Row.
void ForEachRow(TIBDatabase *database, TIBTransaction &transaction, const QString &query,
                const std::function<void(TIBSQL &)> &row)
{
    // The caller starts the transaction beforehand and ends it afterwards. Row runs while the
    // cursor stands on the current record, so it has to read its fields before it returns. An
    // empty result never calls it, and an exception from the query or from Row goes on to the
    // caller.
    TIBSQL sql;
    sql.SetDatabase(database);
    sql.SetTransaction(&transaction);
    sql.SetSQL(query);
    sql.ExecQuery();
    while (!sql.Eof()) {
        row(sql);
        sql.Next();
    }
    sql.Close();
}

QString YesNo(bool value)
{
    return value ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

QString DateTimeText(const QDateTime &value)
{
    // The date follows the program's format settings; the time has a fixed 24-hour form.
    return value.toString(FormatSettings().ShortDateFormat + QStringLiteral(" hh:mm:ss"));
}

} // namespace

TQORInfoIbDb::TQORInfoIbDb(TQORIbDb *database, QObject *owner)
    : QObject(owner), FDatabase(database)
{
}

QString TQORInfoIbDb::DatabaseName() const
{
    return FDatabase->DatabaseName();
}

void TQORInfoIbDb::FillInfo(TInfoTree &tree, QTreeWidgetItem *node)
{
    // These two rows come before the connection test, so a closed database still shows them.
    tree.AddInfoNode(node, inkBullet, FDatabase->GetServerVersion(), QStringLiteral("Serverversion"));
    tree.AddInfoNode(node, inkBullet, FDatabase->DatabaseName(), QStringLiteral("Datenbank"));
    if (!FDatabase->Connected()) {
        tree.AddInfoNode(node, inkCancel, QStringLiteral("nicht verbunden"), QStringLiteral("Verbindung"));
        return;
    }
    // Tested here as well, because GetVersionGeneratorValue opens an error dialog when no
    // generator is named; for the tree the row is simply left out.
    if (!FDatabase->GeneratorVersionName().trimmed().isEmpty())
        tree.AddInfoNode(node, inkBullet, QString::number(GetVersionGeneratorValue()), QStringLiteral("DB-Version"));
    FillAttachments(tree, node);
    FillDatabaseDetails(tree, node);
}

bool TQORInfoIbDb::RelationExists(TIBTransaction &transaction, const QString &relation)
{
    // Runs inside the caller's started transaction and leaves it open for the query that follows.
    // The name is compared as stored in the system table, so it has to be passed in upper case for
    // ordinary tables.
    TIBSQL sql;
    sql.SetDatabase(FDatabase);
    sql.SetTransaction(&transaction);
    sql.SetSQL(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NAME"));
    sql.ParamByName(QStringLiteral("NAME")).SetAsString(relation);
    sql.ExecQuery();
    const bool exists = !sql.Eof() && sql.Field(0).AsInt64() > 0;
    sql.Close();
    return exists;
}

void TQORInfoIbDb::FillAttachments(TInfoTree &tree, QTreeWidgetItem *node)
{
    // The count comes from the database component and not from the query below, so it is shown
    // even when the monitoring table is absent. Its node becomes the parent of the user nodes.
    QTreeWidgetItem *count =
        tree.AddInfoNode(node, inkFolder, QString::number(FDatabase->GetUserCount()), QStringLiteral("Benutzeranzahl"));
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(FDatabase);
    SetReadInfoTransactionParams(transaction);
    transaction.StartTransaction();
    if (!RelationExists(transaction, QStringLiteral("MON$ATTACHMENTS")))
        return;
    // Only the users' attachments: the engine lists its own as well, which
    // the user count leaves out.
    int n = 0;
    try {
        // The handler reads the fields by position, so the order of the SELECT list matters: 4 is
        // the timestamp and 5 the process, although the tree shows the process first.
        ForEachRow(FDatabase, transaction,
                   QStringLiteral("SELECT MON$USER, MON$REMOTE_PROTOCOL, MON$REMOTE_ADDRESS, MON$REMOTE_PID, "
                                  "MON$TIMESTAMP, MON$REMOTE_PROCESS FROM MON$ATTACHMENTS "
                                  "WHERE MON$SYSTEM_FLAG = 0"),
                   [&](TIBSQL &sql) {
                       // Counts up before use, so the first row becomes "Benutzer 1". Each user
                       // gets a folder of its own with six entries below it.
                       QTreeWidgetItem *user =
                           tree.AddInfoNode(count, inkFolder, QString(), QStringLiteral("Benutzer %1").arg(++n));
                       tree.AddInfoNode(user, inkBullet, sql.Field(0).AsString().trimmed(), QStringLiteral("Benutzer"));
                       tree.AddInfoNode(user, inkBullet, sql.Field(1).AsString().trimmed(), QStringLiteral("Protokoll"));
                       tree.AddInfoNode(user, inkBullet, sql.Field(2).AsString().trimmed(), QStringLiteral("Adresse"));
                       tree.AddInfoNode(user, inkBullet, sql.Field(3).IsNull() ? QString() : sql.Field(3).AsString(),
                                        QStringLiteral("ProzessID"));
                       tree.AddInfoNode(user, inkBullet, sql.Field(5).AsString().trimmed(), QStringLiteral("Prozess"));
                       tree.AddInfoNode(user, inkBullet, DateTimeText(sql.Field(4).AsDateTime()),
                                        QStringLiteral("Datum\\Zeit"));
                   });
    } catch (const Exception &) {
        // A server whose monitoring table lacks these columns shows the
        // count without rows.
    }
    // Also reached after a caught exception, so the transaction ends whether or not the query
    // worked.
    transaction.Commit();
}

void TQORInfoIbDb::FillDatabaseDetails(TInfoTree &tree, QTreeWidgetItem *node)
{
    QTreeWidgetItem *other = tree.AddInfoNode(node, inkFolder, QString(), QStringLiteral("Sonstiges"));
    TqorIBDatabaseInfo *info = FDatabase->GetDatabaseInfo();
    // Takes caption before value, the reverse of AddInfoNode's order, and puts each row under the
    // same folder.
    const auto add = [&](const QString &caption, const QString &value) {
        tree.AddInfoNode(other, inkBullet, value, caption);
    };
    // The server type found from the ODS version is used as an index into ServerTypes, so the two
    // have to stay in step.
    add(QStringLiteral("ODS-Version"), QStringLiteral("%1.%2 (%3)")
                                           .arg(info->ODSMajorVersion())
                                           .arg(info->ODSMinorVersion())
                                           .arg(QString::fromLatin1(ServerTypes[info->GetServerTypeByODS()].Name)));
    add(QStringLiteral("SQL-Dialekt"), QString::number(info->DBSQLDialect()));
    add(QStringLiteral("Sweep Interval"), QString::number(info->SweepInterval()));
    add(QStringLiteral("Nur Lesen"), YesNo(info->ReadOnly()));
    add(QStringLiteral("Forced Writes"), YesNo(info->ForcedWrites()));
    QDateTime created;
    // The row is left out when no creation date can be had.
    if (info->GetCreationDate(created))
        add(QStringLiteral("Erstellt"), DateTimeText(created));
    // Kept in 64 bits because SizeInMegabytes multiplies the two, and the product soon exceeds 32
    // bits.
    const qint64 pageSize = info->PageSize();
    const qint64 pages = info->Allocation();
    add(QStringLiteral("Seitengröße"), QString::number(pageSize));
    add(QStringLiteral("Seitenzahl"), QString::number(pages));
    add(QStringLiteral("Größe (MB)"), SizeInMegabytes(pageSize, pages));

    TIBTransaction transaction;
    transaction.SetDefaultDatabase(FDatabase);
    SetReadInfoTransactionParams(transaction);
    transaction.StartTransaction();
    if (!RelationExists(transaction, QStringLiteral("MON$DATABASE")))
        return;
    try {
        // The CASE expressions turn the numeric states into text on the server; a state without a
        // branch gives null. As above, the handler depends on the column order.
        ForEachRow(FDatabase, transaction,
                   QStringLiteral("SELECT "
                                  "case when mon$shutdown_mode = 0 then 'Online' "
                                  "when mon$shutdown_mode = 1 then 'Multi-user' "
                                  "when mon$shutdown_mode = 2 then 'Single-user' "
                                  "when mon$shutdown_mode = 3 then 'Full' "
                                  "end as ShutdownMode, "
                                  "case when mon$backup_state = 0 then 'Normal' "
                                  "when mon$backup_state = 1 then 'Stalled' "
                                  "when mon$backup_state = 2 then 'Merge' "
                                  "end as BackupState "
                                  "FROM mon$database"),
                   [&](TIBSQL &sql) {
                       add(QStringLiteral("Shutdown Mode"), sql.Field(0).AsString().trimmed());
                       add(QStringLiteral("Backup State"), sql.Field(1).AsString().trimmed());
                   });
    } catch (const Exception &) {
        // Without the monitoring columns the two rows are left out.
    }
    transaction.Commit();
}

QString TQORInfoIbDb::SizeInMegabytes(qint64 pageSize, qint64 pages)
{
    // The product is formed in 64-bit integers before it becomes a double. For example, 8192 bytes
    // times 600000 pages is 4915200000 bytes, which gives 4687.5 and the text "4687.50".
    // QString::number writes a point whatever the locale, so replacing it with the program's
    // decimal separator is enough.
    const double megabytes = double(pageSize * pages) / 1024.0 / 1024.0;
    return QString::number(megabytes, 'f', 2).replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
}

QString TQORInfoIbDb::QuotedGeneratorName() const
{
    // An identifier cannot be bound as a query parameter, so the name goes into the SQL text. It
    // is first normalized and then quoted, both for the same dialect, so that the statement names
    // the generator as the database stores it.
    const int dialect = FDatabase->SQLDialect();
    return QuotedIdentifier(NormalizeIdentifier(FDatabase->GeneratorVersionName(), dialect), dialect);
}

qint64 TQORInfoIbDb::GetVersionGeneratorValue()
{
    // EditVersion and FillInfo test this themselves; the test here covers direct callers of this
    // public method.
    if (FDatabase->GeneratorVersionName().trimmed().isEmpty()) {
        ErrorDlg(UnknownGenerator);
        return 0;
    }
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(FDatabase);
    SetReadTransactionParams(transaction);
    transaction.StartTransaction();
    qint64 value = 0;
    // GEN_ID with a step of 0 returns the current value without changing it. RDB$DATABASE holds
    // exactly one row, so the handler runs once.
    ForEachRow(FDatabase, transaction,
               QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(QuotedGeneratorName()),
               [&value](TIBSQL &sql) { value = sql.Field(0).AsInt64(); });
    transaction.Commit();
    return value;
}

// Asks for a new schema version, starting from the current one, and writes it to the generator.
// The number is capped at DatabaseVersion(): with 42 there, typing 50 writes 42 and typing 40
// writes 40. Cancelling the dialog or giving unusable input ends the method before anything is
// written.
void TQORInfoIbDb::EditVersion()
{
    if (FDatabase->GeneratorVersionName().trimmed().isEmpty()) {
        ErrorDlg(UnknownGenerator);
        return;
    }
    QString text = QString::number(GetVersionGeneratorValue());
    if (!InputDlg(QStringLiteral("Datenbankversion setzen"), QStringLiteral("DB-Version"), text, 0, QChar(), 0, 0, 0))
        return;
    bool number = false;
    qint64 version = text.trimmed().toLongLong(&number);
    // Text that is no whole number joins the negative case, so both get the same message.
    if (!number)
        version = -1;
    if (version < 0) {
        ErrorDlg(QStringLiteral("Die DB-Version muss eine positive Zahl sein."));
        return;
    }
    // The program cannot run on a schema newer than it knows.
    version = qMin<qint64>(version, FDatabase->DatabaseVersion());
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(FDatabase);
    SetWriteInfoTransactionParams(transaction);
    transaction.StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(FDatabase);
    sql.SetTransaction(&transaction);
    sql.SetSQL(QStringLiteral("SET GENERATOR %1 TO %2").arg(QuotedGeneratorName()).arg(version));
    sql.ExecQuery();
    sql.Close();
    // Committed before the update question, so that UpdateDatabase finds the new version and no
    // open transaction from here.
    transaction.Commit();

    // The question appears only when exactly one user is counted; with others connected the new
    // version is written but no update is offered.
    if (FDatabase->GetUserCount() == 1 && YesNoDlg(QStringLiteral("Wollen Sie jetzt das Datenbankupdate durchführen ?")))
        FDatabase->UpdateDatabase(true);
}

// Shuts the database down, brings it online again if the user agrees, and reopens it. Each stage
// reports its own failure and the method carries on, so a failed shutdown still leads to the
// online question and to the attempt to reopen.
void TQORInfoIbDb::Restart()
{
    TqorIBConfigService service;
    FDatabase->ConfigureService(service);
    // The own connection is closed before the shutdown, so it does not count among the connections
    // to be ended.
    FDatabase->Close();
    try {
        service.Attach();
        service.Shutdown(2, 0, 0);
    } catch (const Exception &e) {
        ErrorDlg(e.Message());
    }
    // Outside the try block, so it runs after a failure too; the same service object is attached
    // again below.
    service.Detach();
    if (YesNoDlg(QStringLiteral("Datenbank wieder online bringen ?"))) {
        try {
            service.Attach();
            service.BringOnline(0);
        } catch (const Exception &e) {
            ErrorDlg(e.Message());
        }
        service.Detach();
    }
    // Tried even when the user declined to bring the database online; if the server then refuses
    // the connection, the error is shown and the database stays closed.
    try {
        FDatabase->Open();
    } catch (const Exception &e) {
        ErrorDlg(e.Message());
    }
}
