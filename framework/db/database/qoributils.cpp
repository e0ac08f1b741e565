/*
 * Builds SQL text from names, values and conditions and runs it on statements the caller passes
 * in. SetText and ExecReported carry each such query: the old cursor is closed, the text replaced,
 * the statement executed, and a failure goes on to the caller. Key drawing is layered: GenID reads
 * GEN_ID through IBReadInt64, and GenIDNewTransaction wraps GenID in RunInShortTransaction.
 * Literals come from VarRecToSQL for the conditions of BuildWhere and from VariantToSQL for single
 * values; the two round numbers differently. Only RunInShortTransaction commits, and only the
 * transaction it made itself.
 */
#include "framework/db/database/qoributils.h"

#include "framework/messages/dbrefusal.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/core/qorsysutils.h"
#include "platform/ibx/sqlparams.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/ansistring.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/fieldformat.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// Runs the statement that Sql holds; a failure is reported and raised again.
// A refusal the clerk can understand (the server gone, a row another
// workstation holds) is not reported here: whoever handles it tells him in
// German, once.
void ExecReported(TIBSQL &sql, const QString &operation, TSQLReport report = TSQLReport::Shown)
{
    // The exception leaves just as it was raised, with no error box and no change to the
    // clipboard.
    if (report == TSQLReport::Quiet) {
        sql.ExecQuery();
        return;
    }
    try {
        sql.ExecQuery();
    } catch (const Exception &e) {
        if (DbRefusalOf(e) == TDbRefusal::Other)
            ShowSQLError(operation, e.Message(), sql.SQL());
        throw;
    }
}

void SetText(TIBSQL &sql, const QString &text)
{
    // The caller's statement may still have a cursor open from its last query, so it is closed
    // before its text changes.
    sql.Close();
    sql.SetSQL(text);
}

QString DateLiteral(const QDateTime &value, int fieldType)
{
    switch (fieldType) {
    case ftSQLDate:
        return SQLDate(value.date());
    case ftSQLTime:
        return SQLTime(value.time());
    case ftSQLTimeStamp:
        return SQLTimeStamp(value);
    // Both callers test IsDateType first, so they never get this empty text.
    default:
        return QString();
    }
}

bool IsDateType(int fieldType)
{
    return fieldType == ftSQLDate || fieldType == ftSQLTime || fieldType == ftSQLTimeStamp;
}

bool IsText(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::QString || t == QMetaType::QChar || t == QMetaType::QByteArray || t == QMetaType::Char;
}

// QVariant's own text of an 8-bit integer is a character, not digits.
QString IntegerText(const QVariant &v)
{
    // Unsigned values keep their own branch: one above 9223372036854775807 would turn negative
    // through toLongLong.
    switch (v.typeId()) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(v.toULongLong());
    default:
        return QString::number(v.toLongLong());
    }
}

QString PointDecimal(QString text)
{
    // A single number has at most one decimal comma, so replacing the first is enough.
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text[comma] = QLatin1Char('.');
    return text;
}

} // namespace

void ShowSQLError(const QString &operation, const QString &message, const QString &sql)
{
    ErrorDlgDetails(QStringLiteral("Fehler bei SQL Befehl ") + operation + QStringLiteral("\r\n") + sql, message);
    // Runs after the call that shows the error, and replaces whatever the user had on the
    // clipboard.
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(sql);
}

bool IBExists(TIBSQL &sql, const QString &table, const QString &condition, TSQLReport report)
{
    // RDB$DATABASE holds exactly one row, so the count is 1 when at least one row of the table
    // matches and 0 when none does. Either way there is a row to read afterwards.
    SetText(sql, QStringLiteral("select Count(*) from RDB$DATABASE where EXISTS (select * from ") + table
                     + QStringLiteral(" WHERE ") + condition + QStringLiteral(")"));
    ExecReported(sql, QStringLiteral("IBExists"), report);
    const bool exists = sql.Field(0).AsInteger() != 0;
    sql.Close();
    return exists;
}

// Finds user generators only, whose system flag is 0 or NULL. Both sides are upper-cased, so the
// letter case of the name does not matter.
bool GeneratorExists(TIBSQL &sql, const QString &name, TSQLReport report)
{
    return IBExists(sql, QStringLiteral("RDB$GENERATORS"),
                    QStringLiteral("(RDB$SYSTEM_FLAG = 0 OR RDB$SYSTEM_FLAG is NULL) AND UPPER(RDB$GENERATOR_NAME) = ")
                        + QuotedSQLStr(Ansi::UpperCase(name)),
                    report);
}

// The name is not quoted, so the engine stores it in upper case. The caller's transaction has to
// be committed for the generator to stay.
void CreateGenerator(TIBSQL &sql, const QString &name, TSQLReport report)
{
    SetText(sql, QStringLiteral("CREATE GENERATOR ") + name);
    ExecReported(sql, QStringLiteral("CREATE GENERATOR"), report);
}

// Sets the last value given out, not the next one: after 100, GenID with step 1 returns 101.
void SetGenerator(TIBSQL &sql, const QString &name, qint64 value, TSQLReport report)
{
    SetText(sql, QStringLiteral("SET GENERATOR ") + name + QStringLiteral(" TO ") + QString::number(value));
    ExecReported(sql, QStringLiteral("SET GENERATOR"), report);
}

bool IBReadInt64(TIBSQL &sql, const QString &table, const QString &field, qint64 &value, const QVariantList &conditions)
{
    QString text = QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table;
    const QString where = BuildWhere(conditions);
    if (!where.isEmpty())
        text += QLatin1Char('\n') + where;
    SetText(sql, text);
    ExecReported(sql, QStringLiteral("IBReadInt64"));
    const bool found = !sql.Eof();
    // Without a matching row the caller's value stays as it was, so false and a preset default
    // work together. Of several rows only the first is read.
    if (found)
        value = sql.Field(0).AsInt64();
    sql.Close();
    return found;
}

qint64 GenID(TIBSQL &sql, const QString &name, int step)
{
    qint64 value = 0;
    // Selecting from the one-row table evaluates GEN_ID exactly once; a table with more rows would
    // move the generator once for each row fetched.
    IBReadInt64(sql, QStringLiteral("RDB$DATABASE"), QStringLiteral("GEN_ID(%1, %2)").arg(name).arg(step), value);
    // Step 0 only reads the current value and a negative step moves back, so neither is passed on
    // as a drawn key.
    if (step > 0 && sql.Database())
        sql.Database()->KeyDrawn(name, value);
    return value;
}

qint64 GenIDNewTransaction(TIBDatabase *database, const QString &name, int step)
{
    qint64 value = 0;
    // A read-only transaction is enough here, because moving a generator writes no record.
    RunInShortTransaction(database, SetReadTransactionParams, [&](TIBSQL &sql) { value = GenID(sql, name, step); });
    return value;
}

qint64 GetNextID(TIBDatabase *database)
{
    return GenIDNewTransaction(database, QStringLiteral("NEXTID"), 1);
}

void SetReadTransactionParams(TIBTransaction &transaction)
{
    // With rec_version a reader gets the last committed version of a row even while another
    // transaction has a newer, uncommitted one.
    transaction.SetParams({QStringLiteral("read"), QStringLiteral("read_committed"), QStringLiteral("rec_version")});
}

void SetWriteTransactionParams(TIBTransaction &transaction)
{
    // With nowait a row locked by another transaction fails at once instead of blocking the
    // program until the other side ends.
    transaction.SetParams({QStringLiteral("nowait"), QStringLiteral("read_committed"), QStringLiteral("rec_version")});
}

void RunInShortTransaction(TIBDatabase *database, void (*preset)(TIBTransaction &),
                           const std::function<void(TIBSQL &)> &work)
{
    // Declared before the statement, so that the statement lets go of it
    // first; leaving by an exception destroys it active, which rolls back.
    TIBTransaction transaction;
    // Database and parameters must be set before the start, since a running transaction keeps the
    // parameters it was started with.
    transaction.SetDefaultDatabase(database);
    preset(transaction);
    transaction.StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(database);
    sql.SetTransaction(&transaction);
    work(sql);
    // The cursor is closed while its transaction is still active, before the commit ends it.
    sql.Close();
    transaction.Commit();
}

bool IsReadOnlyTransaction(const TIBTransaction &transaction)
{
    for (const QString &line : transaction.Params()) {
        // The whole entry is compared, so "read_committed", which the write preset also contains,
        // does not count as read-only.
        if (line.compare(QLatin1String("read"), Qt::CaseInsensitive) == 0
            || line.compare(QLatin1String("isc_tpb_read"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString QuotedSQLStr(const QString &text)
{
    QString doubled = text;
    // Doubling keeps a quote inside the literal: O'Neil becomes 'O''Neil'.
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString VarRecToStr(const QVariant &element)
{
    if (!element.isValid() || element.isNull())
        return QString();
    if (element.canConvert<QString>())
        return element.toString();
    return QString();
}

QString VarRecToSQL(const QVariant &element, int fieldType)
{
    if (!element.isValid())
        return VariantToSQL(element, ftNone);
    if (element.typeId() == QMetaType::Bool)
        return element.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (FieldFormat::IsIntegerVariant(element))
        return IntegerText(element);
    if (IsText(element))
        return QuotedSQLStr(element.toString());
    if (element.typeId() == QMetaType::Double || element.typeId() == QMetaType::Float) {
        const double v = element.toDouble();
        // For a date column the number counts days and becomes a date, time or timestamp literal.
        // BuildWhere passes ftNone, so there it stays a plain number.
        if (IsDateType(fieldType))
            return DateLiteral(FieldFormat::DaysToDateTime(v), fieldType);
        // Keeps up to 15 significant digits, so 12.3456 stays 12.3456, where VariantToSQL would
        // write 12.35.
        return PointDecimal(QString::number(v, 'g', 15));
    }
    if (element.userType() == qMetaTypeId<TNumeric>())
        return element.value<TNumeric>().ToString();
    return VariantToSQL(element, ftNone);
}

QString VariantToSQL(const QVariant &value, int fieldType)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (FieldFormat::IsIntegerVariant(value))
        return IntegerText(value);
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double v = value.toDouble();
        if (IsDateType(fieldType))
            return DateLiteral(FieldFormat::DaysToDateTime(v), fieldType);
        return PointDecimal(QString::number(v, 'f', 2));
    }
    if (value.userType() == qMetaTypeId<TNumeric>()) {
        const TNumeric n = value.value<TNumeric>();
        // Brought to four decimals whatever scale it came with; VarRecToSQL writes it at its own
        // scale.
        return TNumeric{n.Rescaled(4), 4}.ToString();
    }
    if (value.typeId() == QMetaType::QDate)
        return SQLDate(value.toDate());
    if (value.typeId() == QMetaType::QTime)
        return SQLTime(value.toTime());
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        // 1899-12-30 is day zero of the VCL's date values and stands for "no date", midnight for
        // "no time". So 1899-12-30 08:15 gives a time literal, 2024-05-01 00:00 a date literal,
        // and day zero at midnight NULL.
        const bool noDate = dt.date() == QDate(1899, 12, 30);
        const bool noTime = dt.time() == QTime(0, 0);
        if (noDate && noTime)
            return QStringLiteral("NULL");
        if (noDate)
            return SQLTime(dt.time());
        if (noTime)
            return SQLDate(dt.date());
        return SQLTimeStamp(dt);
    }
    if (IsText(value))
        return QuotedSQLStr(value.toString());
    return QString();
}

QString BuildWhere(const QVariantList &conditions)
{
    if (conditions.isEmpty())
        return QString();
    if (conditions.size() == 1) {
        const QString text = VarRecToStr(conditions.first());
        if (text.isEmpty())
            return QString();
        // The keyword is looked for from the second character, so " WHERE ID = 1" counts as a
        // complete clause, while "ID = 1" gets the keyword put in front.
        if (text.mid(1, 6) == QLatin1String("WHERE "))
            return QLatin1Char(' ') + text;
        return QStringLiteral(" WHERE ") + text;
    }
    QString result = QStringLiteral(" WHERE ");
    for (int i = 0; i < conditions.size(); i += 2) {
        if (i > 0)
            result += QStringLiteral(" AND ");
        // Text and value are joined without a blank: "ID =", 5, "NAME =", "x" gives " WHERE ID =5
        // AND NAME ='x'". With an odd count the last text stands alone, as "B IS NULL" can.
        result += VarRecToStr(conditions.at(i));
        if (i + 1 < conditions.size())
            result += VarRecToSQL(conditions.at(i + 1), ftNone);
    }
    return result;
}

QString NormalizeIdentifier(const QString &name, int dialect)
{
    QString value = name.trimmed();
    if (dialect != 1 && value.startsWith(QLatin1Char('"'))) {
        // The outer quotes go first, then doubled ones are merged. The other way round, """" (a
        // name that is one quote) would end up empty.
        value = value.mid(1, value.size() - 2);
        value.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return value;
    }
    return Ansi::UpperCase(value);
}

QString QuotedIdentifier(const QString &storedName, int dialect)
{
    // Dialect 1 has no quoted identifiers; double quotes delimit strings there.
    return dialect == 1 ? storedName : QuotedIdentifier(storedName);
}
