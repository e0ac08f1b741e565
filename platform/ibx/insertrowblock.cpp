#include "platform/ibx/insertrowblock.h"

#include "platform/ibx/fbapi.h"
#include "platform/ibx/sqlparams.h"
#include "platform/ibx/tibsql.h"

namespace {

QString WithCharSet(const QString &type, const TIBXSQLVAR &var, const TCharSetName &charSetName)
{
    // The low byte is the character set, the high one its collation.
    const QString name = charSetName(var.CharSet() & 0xFF);
    return name.isEmpty() ? QString() : type + QStringLiteral(" CHARACTER SET ") + name;
}

// The declaration of a variable that holds what Var describes, exactly as
// wide; empty for a kind the block cannot declare.
QString TypeText(const TIBXSQLVAR &var, const TCharSetName &charSetName)
{
    const int scale = -var.SQLScale();
    switch (var.SQLType()) {
    case SQL_SHORT:
        return scale > 0 ? QStringLiteral("NUMERIC(4, %1)").arg(scale) : QStringLiteral("SMALLINT");
    case SQL_LONG:
        return scale > 0 ? QStringLiteral("NUMERIC(9, %1)").arg(scale) : QStringLiteral("INTEGER");
    case SQL_INT64:
        return scale > 0 ? QStringLiteral("NUMERIC(18, %1)").arg(scale) : QStringLiteral("BIGINT");
    case SQL_FLOAT:
        return QStringLiteral("FLOAT");
    case SQL_DOUBLE:
        return QStringLiteral("DOUBLE PRECISION");
    case SQL_TYPE_DATE:
        return QStringLiteral("DATE");
    case SQL_TYPE_TIME:
        return QStringLiteral("TIME");
    case SQL_TIMESTAMP:
        return QStringLiteral("TIMESTAMP");
    case SQL_BOOLEAN:
        return QStringLiteral("BOOLEAN");
    case SQL_TEXT:
        return WithCharSet(QStringLiteral("CHAR(%1)").arg(var.MaxTextLength()), var, charSetName);
    case SQL_VARYING:
        return WithCharSet(QStringLiteral("VARCHAR(%1)").arg(var.MaxTextLength()), var, charSetName);
    case SQL_BLOB:
        return var.SQLSubType() == 1 ? WithCharSet(QStringLiteral("BLOB SUB_TYPE 1"), var, charSetName)
                                     : QStringLiteral("BLOB SUB_TYPE %1").arg(var.SQLSubType());
    default:
        return QString();
    }
}

// A statement as a part of the block: each parameter ":NAME" becomes the
// block's variable, quoted as it is declared (a name such as POSITION or
// DATE is a reserved word inside the block), comments go (a line comment at
// the end would swallow what the block puts behind the statement), literals
// and quoted identifiers stay as written, and a closing ";" goes.
QString AsBlockPart(const QString &sql)
{
    QString text = RewriteSQL(
                       sql,
                       [](const QString &name) -> QString {
                           // Upper-cased as the statement's own parameters are named.
                           return name.isEmpty() ? QStringLiteral("?")
                                                 : QLatin1Char(':') + QuotedIdentifier(name.toUpper());
                       },
                       [](QStringView) { return QStringLiteral(" "); })
                       .trimmed();
    while (text.endsWith(QLatin1Char(';')))
        text = text.chopped(1).trimmed();
    return text;
}

} // namespace

TInsertRowBlock InsertRowBlock(TIBSQL &insert, TIBSQL &refresh, const TInsertRowKey &key,
                               const TCharSetName &charSetName, const QString &mark)
{
    TInsertRowBlock block;
    QStringList inputs;
    for (TIBSQL *sql : {&insert, &refresh}) {
        for (int i = 0; i < sql->ParamCount(); ++i) {
            const TIBXSQLVAR &param = sql->Param(i);
            if (param.Name().isEmpty())
                return {};
            if (block.Params.contains(param.Name()))
                continue;
            const QString type = TypeText(param, charSetName);
            if (type.isEmpty())
                return {};
            block.Params << param.Name();
            inputs << QStringLiteral("%1 %2 = ?").arg(QuotedIdentifier(param.Name()), type);
        }
    }
    if (!key.Param.isEmpty() && !block.Params.contains(key.Param))
        return {};
    QStringList outputs = {QStringLiteral("\"ROW$KEY\" BIGINT"), QStringLiteral("\"ROW$FOUND\" SMALLINT")};
    QStringList into;
    for (int i = 0; i < refresh.FieldCount(); ++i) {
        const QString type = TypeText(refresh.Field(i), charSetName);
        if (type.isEmpty())
            return {};
        const QString name = QuotedIdentifier(QStringLiteral("ROW$%1").arg(i + 1));
        outputs << name + QLatin1Char(' ') + type;
        into << QLatin1Char(':') + name;
    }

    if (!mark.isEmpty()) {
        block.TransactionColumn = TInsertRowBlock::FirstRowColumn + refresh.FieldCount();
        outputs << QStringLiteral("\"ROW$TRANSACTION\" BIGINT");
    }

    QString body;
    if (!key.Param.isEmpty()) {
        const QString param = QuotedIdentifier(key.Param);
        body += QStringLiteral("  IF (%1 IS NULL) THEN\n  BEGIN\n    %1 = GEN_ID(%2, %3);\n    \"ROW$KEY\" = %1;\n  END\n")
                    .arg(param, key.Generator)
                    .arg(key.IncrementBy);
    }
    body += QStringLiteral("  ") + AsBlockPart(insert.SQL()) + QStringLiteral(";\n");
    if (!mark.isEmpty())
        body += QStringLiteral("  %1;\n  \"ROW$TRANSACTION\" = CURRENT_TRANSACTION;\n").arg(mark);
    // The first row, as the refresh on its own takes it.
    body += QStringLiteral("  \"ROW$FOUND\" = 0;\n  FOR %1 INTO %2 DO\n  BEGIN\n    \"ROW$FOUND\" = 1;\n    LEAVE;\n  END\n"
                           "  SUSPEND;\n")
                .arg(AsBlockPart(refresh.SQL()), into.join(QStringLiteral(", ")));
    const QString declared = inputs.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(inputs.join(QStringLiteral(", ")));
    block.Text = QStringLiteral("EXECUTE BLOCK%1\nRETURNS (%2)\nAS\nBEGIN\n%3END")
                     .arg(declared, outputs.join(QStringLiteral(", ")), body);
    return block;
}
