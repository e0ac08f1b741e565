#pragma once
// The monthly export: what was captured here for the current client goes
// into an exchange file for the payroll product. Only rows captured here
// (IMPORTIERT = 0) are written, never rows an exchange file brought: the
// client's cost units, cost centres and wage types, its employees and
// movement rows of the export month, and the notes of the current
// accounting month (whichever month is exported). Each record kind goes
// out only while its settings flag ("EXP_KTR" and its siblings) is on; a
// flag missing from the settings counts as on, as a new database seeds it.
//
// Export reads everything in one read transaction of its own, which ends
// with the export whatever happens, and writes the file through QSaveFile:
// the file appears only complete, and a failure (a database error, a text
// the file cannot hold, a disk that refuses) leaves no new file and an
// earlier file of that name as it was. Errors are raised; only success is
// reported ("Daten erfolgreich Exportiert!").

#include <QDate>
#include <QString>

#include <memory>

class TQORIbDb;

class TXMLExport
{
public:
    // What the main window holds: the current client and accounting month
    // (row IDs, 0 = none).
    struct TCurrent
    {
        qint64 MandantID = 0;
        qint64 AbrMonatID = 0;
    };

    // Database stays the caller's and must be connected during Export.
    TXMLExport(TQORIbDb *database, const TCurrent &current);
    ~TXMLExport();
    TXMLExport(const TXMLExport &) = delete;
    TXMLExport &operator=(const TXMLExport &) = delete;

    // Writes the file for the export month Month/Year, whose row in
    // KVR_MONAT is MonatID: the employees and movement rows of that row (of
    // none for 0), whatever the settings say meanwhile.
    void Export(const QString &fileName, int month, int year, qint64 monatID);

    // The name the file is saved under: ".xml" appended unless the name
    // holds ".xml" anywhere (letter case counts: "Mai.XML" gets it too).
    static QString ExportFileName(const QString &fileName);

private:
    struct TRun;

    void ExportKostentraeger();
    void ExportKostenstellen();
    void ExportLohnarten();
    void ExportPersonal();
    void ExportBewegdaten();
    void ExportBenachrichtigungen();

    // The texts and dates of rows by ID, empty (invalid) for none.
    QString GetBetriebsNummer();
    QString GetKostentraeger(qint64 id);
    QString GetKostenstelle(qint64 id);
    QString GetLohnart(qint64 id);
    QString GetPersonalNr(qint64 id);
    QDate GetAbrechmonat(qint64 id);

    TQORIbDb *FDatabase;
    TCurrent FCurrent;
    qint64 FMonatID = 0;
    // What one Export works with: its transaction, the document being
    // written, the statements prepared for it.
    std::unique_ptr<TRun> FRun;
};
