/*
 * Builds the SQL that records a save's transaction number in VALUELIST, and the select that later
 * reads it back. Both use the same section and workstation key, so Outcome finds the row that
 * WriteStatement left. Outcome then compares the mark and the record's version with the number of
 * the save in question.
 */
#include "platform/ibx/tsavemark.h"

#include "platform/ibx/sqlparams.h"
#include "platform/ibx/tibsql.h"

#include <QCryptographicHash>
#include <QSysInfo>

namespace {

const QString Section = QStringLiteral("SPEICHERMARKE");

QString Literal(const QString &text)
{
    QString quoted = text;
    // A quote inside the text is doubled: O'Neil becomes 'O''Neil'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

TSaveMark::TSaveMark(QString workstation)
    : FWorkstation(std::move(workstation))
{
}

QString TSaveMark::WorkstationOf(const QString &home)
{
    // The line break keeps host and folder apart: "ab" with "c" and "a" with "bc" give different
    // digests.
    const QByteArray source = QSysInfo::machineHostName().toUtf8() + '\n' + home.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(source, QCryptographicHash::Md5).toHex().toUpper());
}

QString TSaveMark::WriteStatement() const
{
    return QStringLiteral("UPDATE OR INSERT INTO VALUELIST (SECTION, IDENT, DATA) VALUES (%1, %2, CURRENT_TRANSACTION) "
                          "MATCHING (SECTION, IDENT)")
        .arg(Literal(Section), Literal(FWorkstation));
}

TSaveMark::TOutcome TSaveMark::Outcome(TIBSQL &sql, const QString &table, qint64 id, qint64 saved) const
{
    if (saved == 0)
        return TOutcome::NotStored;
    // RDB$DATABASE holds exactly one row, so a row comes back even when the mark or the record is
    // absent; the absent one reads as NULL.
    sql.SetSQL(QStringLiteral("SELECT (SELECT DATA FROM VALUELIST WHERE SECTION = %1 AND IDENT = %2), "
                              "(SELECT RDB$RECORD_VERSION FROM %3 WHERE ID = :ID) FROM RDB$DATABASE")
                   .arg(Literal(Section), Literal(FWorkstation), QuotedIdentifier(table)));
    sql.ParamByName(QStringLiteral("ID")).SetAsInt64(id);
    sql.ExecQuery();
    const bool committed = !sql.Field(0).IsNull() && sql.Field(0).AsString().trimmed() == QString::number(saved);
    const bool present = !sql.Field(1).IsNull();
    const qint64 version = present ? sql.Field(1).AsInt64() : 0;
    sql.Close();
    // The mark decides first: without it the record's state tells nothing about this save.
    if (!committed)
        return TOutcome::NotStored;
    if (!present)
        return TOutcome::Deleted;
    return version == saved ? TOutcome::StoredUnchanged : TOutcome::StoredChanged;
}
