#pragma once
// Removing a database through its engine, for a name that no connection
// object of the program holds open.

#include <QString>
#include <QStringList>

// Attaches to DatabaseName with the connection lines Params (user_name,
// password, lc_ctype, sql_role_name) and drops the database, which deletes
// its file on the server. Raises EIBInterBaseError when the database cannot
// be opened or is in use.
void IBDropDatabase(const QString &databaseName, const QStringList &params);
