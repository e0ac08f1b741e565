/*
 * Queries MON$ATTACHMENTS over the caller's own connection, inside one short read transaction, and
 * builds one German line per row in the order of the attachment ids.
 */
#include "framework/db/backupdialogs/otherattachments.h"

#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/tibsql.h"

QStringList OtherAttachments(TQORIbDb &database)
{
    QStringList others;
    // The engine's own attachments (garbage collector, cache writer) carry
    // the system flag and are nobody's session.
    RunInShortTransaction(&database, SetReadTransactionParams, [&](TIBSQL &sql) {
        // current_connection is the id of the connection that runs this very query, so the
        // caller's own session drops out of the result.
        sql.SetSQL(QStringLiteral("select MON$USER, MON$REMOTE_ADDRESS, MON$REMOTE_PROCESS from MON$ATTACHMENTS "
                                  "where MON$SYSTEM_FLAG = 0 and MON$ATTACHMENT_ID <> current_connection "
                                  "order by MON$ATTACHMENT_ID"));
        sql.ExecQuery();
        for (; !sql.Eof(); sql.Next()) {
            // Trimming removes the blanks that pad fixed-width columns; without it a blank address
            // or program would not count as empty below.
            const QString user = sql.Field(0).AsString().trimmed();
            const QString address = sql.Field(1).AsString().trimmed();
            const QString process = sql.Field(2).AsString().trimmed();
            QString line = QStringLiteral("Benutzer %1").arg(user);
            // An empty address is read as a local session: user MEIER without address or program
            // gives "Benutzer MEIER auf diesem Rechner".
            line += address.isEmpty() ? QStringLiteral(" auf diesem Rechner")
                                      : QStringLiteral(" von Rechner %1").arg(address);
            if (!process.isEmpty())
                line += QStringLiteral(" (Programm %1)").arg(process);
            others.append(line);
        }
    });
    return others;
}
