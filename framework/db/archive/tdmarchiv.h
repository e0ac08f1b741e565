#pragma once
// The data module of the document archive: its own database (kind 4,
// version generator "VERSION", schema version 9) with a write and a read
// transaction and a statement on each.
//
// The caller sets the database's name and connection parameters
// ("user_name=...", "password=...", "lc_ctype=...") before ConnectArchive.

#include <QObject>

class TIBSQL;
class TIBTransaction;
class TQORIbDb;

class TdmArchiv : public QObject
{
    Q_OBJECT

public:
    explicit TdmArchiv(QObject *owner = nullptr);

    TQORIbDb *dbArchiv;
    TIBTransaction *trWrite;
    TIBTransaction *trRead;
    TIBSQL *qWrite;
    TIBSQL *qRead;

    // Opens the archive database. Only a local file that does not exist is
    // created (8192-byte pages, the character set of "lc_ctype") and opened;
    // its schema is built by the update on connect. Any other failure to
    // open raises the server's message and creates nothing. A failed
    // creation raises Exception with the open error, two "\r" and the
    // creation error.
    void ConnectArchive();

    static QStringList SchemaScript();
    static QStringList UpdateScript();
};
