#pragma once
// Routines of the counted query.

#include <QString>

// A COUNT statement for servers without derived tables: "SELECT COUNT(*) "
// followed by Sql from its first FROM on. Quoted texts and parentheses
// before it are passed over; the FROM is taken wherever its four letters
// stand (so a column FROMDATE counts as one). Without a FROM the remainder
// is the last four characters; an empty text gives an empty text.
QString MakeCountSQL(const QString &sql);
