/*
 * Sets up the archive's database component with its transactions, statements and scripts, and
 * opens the database or creates it when its local file is missing. The constructor only wires the
 * objects together and stores both scripts in dbArchiv; nothing connects until ConnectArchive.
 * That method first tries a plain open. If it has to create the file, it swaps the connection
 * parameters for creation clauses for a moment, then puts them back and opens again, and this
 * second open brings in the schema.
 */
#include "framework/db/archive/tdmarchiv.h"

#include "framework/core/qorsysutils.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/exception.h"

#include <QFileInfo>

namespace {

// The structure of the archive database, in the schema script language: a
// line that creates something runs only when the object is missing.
const char *const SchemaLines[] = {
    "CREATE DOMAIN D_BEARBEITER AS VARCHAR(2) DEFAULT '##'",
    "CREATE DOMAIN D_BLOB_B     AS BLOB SUB_TYPE 0 SEGMENT SIZE 80",
    "CREATE DOMAIN D_GEAENDERT  AS TIMESTAMP DEFAULT 'NOW'",
    "CREATE DOMAIN D_INT_DEF_0  AS INTEGER DEFAULT 0 NOT NULL",
    "CREATE DOMAIN D_VC_1024    AS VARCHAR(1024)",
    "CREATE DOMAIN D_VC_255     AS VARCHAR(255)",
    "CREATE DOMAIN D_BIGINT     AS BIGINT",
    "CREATE DOMAIN D_BIGINT_NN  AS BIGINT NOT NULL",
    "",
    "CREATE GENERATOR NEXTID",
    "CREATE GENERATOR DOKUM_NR",
    "",
    "CREATE TABLE ARCHIV (ID D_BIGINT_NN)",
    "ALTER TABLE archiv ADD BESCHREIBUNG D_VC_1024",
    "ALTER TABLE archiv ADD BELEGART     D_INT_DEF_0",
    "ALTER TABLE archiv ADD PROGRAMM     D_INT_DEF_0",
    "ALTER TABLE archiv ADD BEARBEITER   D_BEARBEITER",
    "ALTER TABLE archiv ADD ERSTELLER    D_BEARBEITER",
    "ALTER TABLE archiv ADD GEAENDERT    D_GEAENDERT",
    "ALTER TABLE archiv ADD ERSTELLT     D_GEAENDERT",
    "ALTER TABLE archiv ADD CONSTRAINT PK_ARCHIV PRIMARY KEY (ID)",
    "CREATE INDEX I_ARCHIV_BESCHREIBUNG ON ARCHIV (BESCHREIBUNG)",
    "",
    "CREATE TABLE DATEIEN (ID D_BIGINT_NN)",
    "ALTER TABLE dateien ADD ARCHIVID     D_BIGINT_NN",
    "ALTER TABLE dateien ADD DATEINAME    D_VC_255",
    "ALTER TABLE dateien ADD DATEN        D_BLOB_B",
    "ALTER TABLE dateien ADD DATEIGROESSE D_BIGINT",
    "ALTER TABLE dateien ADD BEARBEITER   D_BEARBEITER",
    "ALTER TABLE dateien ADD GEAENDERT    D_GEAENDERT",
    "ALTER TABLE dateien ADD CONSTRAINT PK_DATEIEN PRIMARY KEY (ID)",
    "ALTER TABLE dateien ADD CONSTRAINT FK_DATEIEN_ARCHIV FOREIGN KEY (ARCHIVID) REFERENCES ARCHIV (ID) "
    "ON DELETE CASCADE ON UPDATE CASCADE",
    "CREATE UNIQUE INDEX I_DATEIEN_ARCHIV_NAME ON DATEIEN (ARCHIVID, DATEINAME)",
    "",
    "CREATE TABLE ATTRIBUTE (ID D_BIGINT_NN)",
    "ALTER TABLE attribute ADD ARCHIVID    D_BIGINT_NN",
    "ALTER TABLE attribute ADD BEZEICHNUNG D_VC_255",
    "ALTER TABLE attribute ADD WERT        D_VC_255",
    "ALTER TABLE attribute ADD BEARBEITER  D_BEARBEITER",
    "ALTER TABLE attribute ADD GEAENDERT   D_GEAENDERT",
    "ALTER TABLE attribute ADD CONSTRAINT PK_ATTRIBUTE PRIMARY KEY (ID)",
    "ALTER TABLE attribute ADD CONSTRAINT FK_ATTRIBUTE_ARCHIV FOREIGN KEY (ARCHIVID) REFERENCES ARCHIV (ID) "
    "ON DELETE CASCADE ON UPDATE CASCADE",
    "CREATE UNIQUE INDEX I_ATTRIBUTE_ARCHIV_BEZ ON ATTRIBUTE (ARCHIVID, BEZEICHNUNG)",
    "CREATE INDEX I_ATTRIBUTE_BEZ ON ATTRIBUTE (BEZEICHNUNG)",
};

// Sections 7 to 9: the creators and sizes of older archives, the keys as
// 64-bit numbers, and the document number past every stored file.
const char *const UpdateLines[] = {
    "7!",
    "UPDATE ARCHIV SET ERSTELLT = GEAENDERT WHERE ERSTELLT IS NULL!",
    "UPDATE ARCHIV SET ERSTELLER = BEARBEITER WHERE ERSTELLER IS NULL!",
    "UPDATE DATEIEN SET DATEIGROESSE = 0 WHERE DATEIGROESSE IS NULL!",
    "",
    "8!",
    "DROP INDEX I_DATEIEN_ARCHIV_NAME!",
    "DROP INDEX I_ATTRIBUTE_ARCHIV_BEZ!",
    "ALTER TABLE DATEIEN DROP CONSTRAINT FK_DATEIEN_ARCHIV!",
    "ALTER TABLE ATTRIBUTE DROP CONSTRAINT FK_ATTRIBUTE_ARCHIV!",
    "ALTER TABLE ARCHIV DROP CONSTRAINT PK_ARCHIV!",
    "ALTER TABLE DATEIEN DROP CONSTRAINT PK_DATEIEN!",
    "ALTER TABLE ATTRIBUTE DROP CONSTRAINT PK_ATTRIBUTE!",
    "ALTER TABLE ARCHIV ALTER COLUMN ID TYPE D_BIGINT_NN!",
    "ALTER TABLE DATEIEN ALTER COLUMN ID TYPE D_BIGINT_NN!",
    "ALTER TABLE DATEIEN ALTER COLUMN ARCHIVID TYPE D_BIGINT_NN!",
    "ALTER TABLE ATTRIBUTE ALTER COLUMN ID TYPE D_BIGINT_NN!",
    "ALTER TABLE ATTRIBUTE ALTER COLUMN ARCHIVID TYPE D_BIGINT_NN!",
    "ALTER TABLE ARCHIV ADD CONSTRAINT PK_ARCHIV PRIMARY KEY (ID)!",
    "ALTER TABLE DATEIEN ADD CONSTRAINT PK_DATEIEN PRIMARY KEY (ID)!",
    "ALTER TABLE ATTRIBUTE ADD CONSTRAINT PK_ATTRIBUTE PRIMARY KEY (ID)!",
    "ALTER TABLE DATEIEN ADD CONSTRAINT FK_DATEIEN_ARCHIV FOREIGN KEY (ARCHIVID) REFERENCES ARCHIV (ID) "
    "ON DELETE CASCADE ON UPDATE CASCADE!",
    "ALTER TABLE ATTRIBUTE ADD CONSTRAINT FK_ATTRIBUTE_ARCHIV FOREIGN KEY (ARCHIVID) REFERENCES ARCHIV (ID) "
    "ON DELETE CASCADE ON UPDATE CASCADE!",
    "CREATE UNIQUE INDEX I_DATEIEN_ARCHIV_NAME ON DATEIEN (ARCHIVID, DATEINAME)!",
    "CREATE UNIQUE INDEX I_ATTRIBUTE_ARCHIV_BEZ ON ATTRIBUTE (ARCHIVID, BEZEICHNUNG)!",
    "",
    "9!",
    "SELECT GEN_ID(DOKUM_NR, (SELECT MAX(ID) FROM DATEIEN)) FROM RDB$DATABASE!",
};

// N is deduced from the array, so a new script line needs no count to be updated. Neighbouring
// literals without a comma between them form one entry, as the two-part foreign key lines do; a
// comma forgotten elsewhere would merge two statements.
template <std::size_t N>
QStringList Lines(const char *const (&lines)[N])
{
    QStringList result;
    for (const char *line : lines)
        result << QString::fromUtf8(line);
    return result;
}

// The value of connection parameter Key ("key=value", letter case ignored).
QString ParamValue(const QStringList &params, const QString &key)
{
    for (const QString &line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without "=" or with nothing before it is skipped. Only the first "=" splits, so
        // "password=a=b" yields "a=b". The first matching key wins, and an absent key gives the
        // same empty result as an empty value.
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

} // namespace

TdmArchiv::TdmArchiv(QObject *owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("dmArchiv"));
    dbArchiv = new TQORIbDb(this);
    dbArchiv->setObjectName(QStringLiteral("dbArchiv"));
    trWrite = new TIBTransaction(this);
    trRead = new TIBTransaction(this);
    // Each statement gets its own transaction on the same database, so reading through qRead does
    // not depend on when trWrite commits or rolls back. The objects are children of this module
    // and are deleted with it.
    trWrite->SetDefaultDatabase(dbArchiv);
    SetWriteTransactionParams(*trWrite);
    trRead->SetDefaultDatabase(dbArchiv);
    SetReadTransactionParams(*trRead);
    qWrite = new TIBSQL(this);
    qWrite->SetDatabase(dbArchiv);
    qWrite->SetTransaction(trWrite);
    qRead = new TIBSQL(this);
    qRead->SetDatabase(dbArchiv);
    qRead->SetTransaction(trRead);

    dbArchiv->SetDefaultTransaction(trWrite);
    dbArchiv->SetDatabaseNumber(4);
    dbArchiv->SetGeneratorVersionName(QStringLiteral("VERSION"));
    // This number matches the last section of UpdateLines; a new section there needs it raised
    // too.
    dbArchiv->SetDatabaseVersion(9);
    dbArchiv->SetSqlScript(SchemaScript());
    dbArchiv->SetUpdateScript(UpdateScript());
}

// Tables start with ID alone and gain each further column by a separate ALTER TABLE, so an older
// table that lacks one column can be completed without touching the others. Domains come first
// because the columns use them, and ARCHIV precedes the tables whose foreign keys refer to it.
QStringList TdmArchiv::SchemaScript()
{
    return Lines(SchemaLines);
}

// A line with a bare number opens a section, and "!" ends each entry. Section 8 drops the foreign
// keys before the primary keys they refer to, changes the column types, then adds the keys in the
// opposite order. In section 9 GEN_ID adds the highest file ID to the generator: a generator at 5
// and a highest ID of 40 give 45.
QStringList TdmArchiv::UpdateScript()
{
    return Lines(UpdateLines);
}

// The file test looks at this machine's file system, so it says something only about a local
// database; for a server name it would report a missing file even when the database exists.
void TdmArchiv::ConnectArchive()
{
    // Declared outside the try block because the text is needed after the handler ends, both for
    // the plain failure and in front of a creation error.
    QString openError;
    try {
        dbArchiv->Open();
    } catch (const Exception &e) {
        openError = e.Message();
    }
    if (dbArchiv->Connected())
        return;
    // Only a missing local file may be answered with a new archive; a wrong
    // password or a damaged file must keep what is there.
    if (dbArchiv->GetProtocol() != ProtocolLocal || QFileInfo::exists(dbArchiv->DatabaseName()))
        throw Exception(openError);

    const QStringList connectParams = dbArchiv->Params();
    const QString user = ParamValue(connectParams, QStringLiteral("user_name"));
    const QString password = ParamValue(connectParams, QStringLiteral("password"));
    const QString charset = ParamValue(connectParams, QStringLiteral("lc_ctype"));
    try {
        // Creation takes SQL clauses instead of "key=value" lines, so the values are picked out of
        // the connection parameters and rebuilt, with user and password as quoted literals.
        QStringList create = {QStringLiteral("USER ") + QuotedSQLStr(user),
                              QStringLiteral("PASSWORD ") + QuotedSQLStr(password), QStringLiteral("PAGE_SIZE 8192")};
        if (!charset.isEmpty())
            create << QStringLiteral("DEFAULT CHARACTER SET ") + charset;
        dbArchiv->SetParams(create);
        dbArchiv->CreateDatabase();
        dbArchiv->Close();
        // The creation clauses are no connection parameters, so the saved list must be back in
        // place before Open.
        dbArchiv->SetParams(connectParams);
        dbArchiv->Open();
    } catch (const Exception &e) {
        // Without this a later ConnectArchive would find the creation clauses in Params and read
        // an empty user and password from them.
        dbArchiv->SetParams(connectParams);
        throw Exception(openError + QStringLiteral("\r\r") + e.Message());
    }
}
