#pragma once
// The import of an exchange file from the payroll product into the current
// client: cost units, cost centres, wage types, capture-column options, the
// employees of one accounting month and their movement rows.
//
// Import reads the whole file first (a file that cannot be read or is not
// well-formed is refused before the database is touched), then works in one
// write transaction: it checks the employer number, the version and the
// accounting month (asking the host when the file's month differs from the
// current one), runs the six record importers, and asks the host whether to
// keep what they would create and update. Only "Importieren" commits; every
// other end (a failed check, a cancelled question, "Abbrechen", an error of
// any record) rolls everything back. The one thing that stays is a month
// row FindOrCreateMonat made for the file's month: it is committed at once
// in a transaction of its own.
//
// Unknown cost-centre, cost-unit and wage-type numbers leave the reference
// empty; each is listed as a warning beside the tasks before the question.
//
// At the end, whatever happened, the transaction is gone, the cursor is
// the one before the import and the progress handler has got 0.
//
// One importer serves one Import at a time; it lives on the user-interface
// thread.

#include "exchange/xml/texchangereader.h"
#include "framework/messages/tmessagelist.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class IImportHost;
class TIBSQL;
class TIBTransaction;
class TQORIbDb;
class TWaitCursor;

class TXMLImport
{
public:
    // Gets the running count of processed records; 0 at the end.
    using TProgressEvent = std::function<void(int count)>;

    explicit TXMLImport(IImportHost &host);
    ~TXMLImport();
    TXMLImport(const TXMLImport &) = delete;
    TXMLImport &operator=(const TXMLImport &) = delete;

    // The client database; set before Import.
    TQORIbDb *Database() const { return FDatabase; }
    void SetDatabase(TQORIbDb *database) { FDatabase = database; }

    // Nothing is called while no handler is set.
    void SetOnProgress(TProgressEvent handler) { FOnProgress = std::move(handler); }

    // The whole import of FileName. Reports its own refusals (employer
    // number, version) and its success; any other failure (a file that is
    // not well-formed, a value that does not convert, a database error)
    // raises after everything has been rolled back.
    void Import(const QString &fileName);

    // The tasks and warnings of the last import.
    const TMessageList &Messages() const { return FMessages; }

    // The working state of the last import: the client and the month the
    // data went to, whether movement rows kept the file's dates, the first
    // day of the month chosen in the month question.
    qint64 MandantID() const { return FMandantID; }
    qint64 MonatID() const { return FMonatID; }
    bool UseFileDates() const { return FUseFileDates; }
    QDate MonatDatum() const { return FMonatDatum; }
    int ProcessedCount() const { return FProcessedCount; }

private:
    // Prepared once per import, on first use.
    enum TStatement {
        stFindKostentraeger,
        stInsertKostentraeger,
        stUpdateKostentraeger,
        stFindKostenstelle,
        stInsertKostenstelle,
        stUpdateKostenstelle,
        stFindLohnart,
        stInsertLohnart,
        stUpdateLohnart,
        stFindBewopt,
        stInsertBewopt,
        stUpdateBewopt,
        stFindPersonal,
        stInsertPersonal,
        stUpdatePersonal,
        stInsertBewegdaten,
        stCount
    };

    // What became of one record.
    enum TOutcome { Created, Updated, Skipped };

    // The words of a kind's summary lines.
    struct TKindWords
    {
        const char *Record; // the record elements' name
        const char *One;    // after the count 1
        const char *Many;   // after any other count
        const char *Key;    // the field that holds the record's number
    };

    // Numbers that named no row, in the order they first came, with how
    // many records went without the reference.
    class TUnknownNumbers
    {
    public:
        // Unknown: "Unbekannte Lohnart"; Without: "Lohnart", as in "ohne
        // Lohnart".
        TUnknownNumbers(const char *unknown, const char *without);
        // Passes ID on; notes Number when it named no row. A blank number
        // names none on purpose.
        qint64 Note(const QString &number, qint64 id);
        // "Unbekannte Lohnart 9999: 2 Bewegdaten ohne Lohnart" for each
        // number, as warnings.
        void Report(TMessageList &messages, const TKindWords &words) const;

    private:
        QString FUnknown;
        QString FWithout;
        QHash<QString, int> FIndex;
        std::vector<std::pair<QString, int>> FCounts;
    };

    void ReadSettings();
    void RunImport();
    void CleanUp();
    void DoProgress(int count);
    int CountNodes() const;

    bool CheckBetriebsNummer();
    bool CheckVersion();
    bool CheckAbrechnungsmonat();
    qint64 FindOrCreateMonat(QString month, const QString &year);
    void SetDefaultAbrechnungsmonat();
    QDate GetImportMonatDatum() const;
    QDate ReadMonat(qint64 id) const;
    bool AskTasks();
    void Commit();

    // The common frame of the record importers: Work for every record of
    // the kind, the summary lines afterwards (also when Work raised). A
    // record that Work refuses ends the import with a message that names
    // the kind, the record's line and number and, where one is to blame,
    // the field.
    void ImportRecords(const TKindWords &words, const std::function<TOutcome(const TExchangeRecord &)> &work);
    // Runs an importer's insert (ID 0: a new row of the client) or update
    // of row ID, marked as imported.
    TOutcome Write(TIBSQL &sql, qint64 id);
    void ImportKostentraeger();
    void ImportKostenstellen();
    // Cost units and cost centres alike: a number (Field) and a name,
    // matched by number within the client.
    void ImportKosten(const TKindWords &words, const QString &field, TStatement find, TStatement insert,
                      TStatement update);
    void ImportLohnarten();
    void ImportBewegdatenoptionen();
    void ImportPersonal();
    void ImportBewegdaten();

    qint64 FindKostentraegerID(const QString &number);
    qint64 FindKostenstelleID(const QString &number);
    qint64 FindLohnartID(const QString &code);
    qint64 FindPersonalID(const QString &personalNr);
    // Each number is looked up once per import; the answer is kept until
    // the import inserts a row of that number (Forget), as the import's
    // transaction sees its own rows. A number longer than its column names
    // no row.
    qint64 FindID(TStatement statement, const QString &param, const QString &value);
    void Forget(TStatement statement, const QString &value);

    TIBSQL &Statement(TStatement statement);

    IImportHost &FHost;
    TQORIbDb *FDatabase = nullptr;
    TProgressEvent FOnProgress;
    TMessageList FMessages;

    // One import's file, transaction, statements and cursor; the
    // statements go before the transaction.
    TExchangeFile FFile;
    std::unique_ptr<TIBTransaction> FTransaction;
    std::array<std::unique_ptr<TIBSQL>, stCount> FStatements;
    std::array<QHash<QString, qint64>, stCount> FFoundIDs;
    std::unique_ptr<TWaitCursor> FWaitCursor;

    qint64 FMandantID = 0;
    qint64 FMonatID = 0;
    QString FImpPersonaldaten;
    QString FFileBetriebsNummer;
    int FFileVersion = 0;
    bool FUseFileDates = true;
    QDate FMonatDatum;
    int FProcessedCount = 0;
};
