/*
 * Reads the foreign keys of one table into a map when it is constructed, then decides value by
 * value whether a key may be imported. The single statement FSql serves the catalogue query, the
 * client-column checks and the row lookups, so each use sets its text, binds, executes, reads and
 * closes before the next may begin.
 */
#include "framework/db/list/timportkeyfilter.h"

#include "framework/db/database/qoributils.h"
#include "platform/vcl/ansistring.h"

namespace {

const QString ClientColumn = QStringLiteral("MANDANTID");

} // namespace

TImportKeyFilter::TImportKeyFilter(TIBDatabase *database, TIBTransaction *transaction, const QString &tableName)
{
    FSql.SetDatabase(database);
    FSql.SetTransaction(transaction);
    // Pairs the index segments of both constraints by position, so a key over two columns yields
    // two rows. The names are trimmed because the system tables pad them with blanks.
    FSql.SetSQL(QStringLiteral(
        "select trim(s.rdb$field_name), trim(u.rdb$relation_name), trim(us.rdb$field_name) "
        "from rdb$relation_constraints c "
        "join rdb$ref_constraints r on r.rdb$constraint_name = c.rdb$constraint_name "
        "join rdb$relation_constraints u on u.rdb$constraint_name = r.rdb$const_name_uq "
        "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
        "join rdb$index_segments us on us.rdb$index_name = u.rdb$index_name "
        "and us.rdb$field_position = s.rdb$field_position "
        "where c.rdb$constraint_type = 'FOREIGN KEY' and c.rdb$relation_name = :TABLE_NAME"));
    FSql.ParamByName(QStringLiteral("TABLE_NAME")).SetAsString(Ansi::UpperCase(tableName.trimmed()));
    FSql.ExecQuery();
    QMap<QString, TReference> found;
    for (; !FSql.Eof(); FSql.Next())
        found.insert(FSql.Field(0).AsString(), {FSql.Field(1).AsString(), FSql.Field(2).AsString(), false});
    FSql.Close();
    // A second pass, because HasClientColumn reuses FSql and would end the result set while it is
    // still being read.
    for (auto it = found.begin(); it != found.end(); ++it)
        it->HasClient = HasClientColumn(it->Table);
    FReferences = found;
}

bool TImportKeyFilter::HasClientColumn(const QString &table)
{
    FSql.SetSQL(QStringLiteral("select count(*) from rdb$relation_fields "
                               "where rdb$relation_name = :TABLE_NAME and rdb$field_name = :FIELD_NAME"));
    FSql.ParamByName(QStringLiteral("TABLE_NAME")).SetAsString(table);
    FSql.ParamByName(QStringLiteral("FIELD_NAME")).SetAsString(ClientColumn);
    FSql.ExecQuery();
    const bool has = FSql.Field(0).AsInt64() > 0;
    FSql.Close();
    return has;
}

bool TImportKeyFilter::Keeps(const QString &fieldName, const QString &value, const QVariant &mandantId)
{
    const auto it = FReferences.constFind(Ansi::UpperCase(fieldName));
    // Only a non-blank key into a table with a client column, for a row that has a client, costs a
    // query; the rest passes at once.
    if (it == FReferences.constEnd() || !it->HasClient || mandantId.isNull() || value.trimmed().isEmpty())
        return true;
    // Identifiers cannot be bound as parameters, so they are quoted into the text; key and client
    // are bound.
    FSql.SetSQL(QStringLiteral("select count(*) from %1 where %2 = :KEY_VALUE and %3 = :CLIENT_ID")
                    .arg(QuotedIdentifier(it->Table, 3), QuotedIdentifier(it->Column, 3),
                         QuotedIdentifier(ClientColumn, 3)));
    // The text " 42 " is bound as the number 42, while "A7" fails the conversion and is bound as
    // trimmed text.
    bool isNumber = false;
    const qint64 key = value.trimmed().toLongLong(&isNumber);
    if (isNumber)
        FSql.ParamByName(QStringLiteral("KEY_VALUE")).SetAsInt64(key);
    else
        FSql.ParamByName(QStringLiteral("KEY_VALUE")).SetAsString(value.trimmed());
    FSql.ParamByName(QStringLiteral("CLIENT_ID")).SetAsVariant(mandantId);
    FSql.ExecQuery();
    const bool keeps = FSql.Field(0).AsInt64() > 0;
    FSql.Close();
    return keeps;
}
