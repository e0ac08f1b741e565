#include "app/capture/tcapturelookup.h"

#include "app/start/tdmdaten.h"
#include "platform/ibx/tibsql.h"

bool TCaptureLookup::Find(const TTable &table, const QString &nummer, int maxLength, qint64 mandantID, TRow &row)
{
    row = TRow();
    // The engine would refuse a longer parameter instead of finding nothing.
    if (nummer.isEmpty() || nummer.size() > maxLength)
        return false;
    // The table and column are the program's own, never input; the text of
    // each table is always the same, so the data module prepares it once.
    QString query = QStringLiteral("SELECT ID, %1, BEZEICHNUNG").arg(QLatin1String(table.Column));
    if (table.WageType)
        query += QStringLiteral(", BUCHART, VERARBKZ, FAKTOR");
    query += QStringLiteral(" FROM %1 WHERE %2 = :NUMMER AND MANDANTID = :MANDANTID")
                 .arg(QLatin1String(table.Table), QLatin1String(table.Column));
    bool found = false;
    dmDaten->Read(query, [&](TIBSQL &sql) {
        sql.ParamByName(QStringLiteral("NUMMER")).SetAsString(nummer);
        sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(mandantID);
        sql.ExecQuery();
        if (sql.Eof())
            return;
        found = true;
        row.ID = sql.Field(0).AsInt64();
        row.Nummer = sql.Field(1).AsString();
        row.Bezeichnung = sql.Field(2).AsString();
        if (table.WageType) {
            row.Buchart = sql.Field(3).AsString();
            row.Verarbkz = sql.Field(4).AsString();
            row.Faktor = sql.Field(5).AsNumeric(2).Value;
        }
    });
    return found;
}
