#pragma once
// "Erfassungsliste": the capture list of one accounting month for the
// current client. Every active employee with movement rows in the month
// gives a person row, its rows in the columns the client captures (each with
// its wage) and, when it has one, its note of the month.
//
// The rows are read once per preview into memory; NextRow walks them as the
// report asks for its lines, so the count behind the closing bottom line is
// the count of the rows printed. One read transaction lives as long as the
// dialog and is committed when it is freed.
//
// Create it, give it the personnel number and the client, exec() it, free it.

#include "app/report/tkvrfrxreport.h"
#include "framework/forms/tbasisdialogpnl.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QSpinBox;
class TIBDatabase;
class TIBSQL;
class TIBTransaction;

class TfrmErfassungsliste : public TBasisDialogPnl
{
    Q_OBJECT

public:
    // One capture option of the client: its field name and caption.
    struct TSpalte
    {
        QString FeldName;
        QString Bezeichnung;
    };
    // One row of the output view: column name (upper case) to value; dates
    // as QDate, numbers as double.
    using TZeile = QHash<QString, QVariant>;

    TfrmErfassungsliste(QWidget *owner, TIBDatabase *database);
    ~TfrmErfassungsliste() override;

    void SetPersonalNr(const QString &PersonalNr) { FPersonalNr = PersonalNr; }
    void SetMandantID(qint64 ID) { FMandantID = ID; }

    void actVorschauUpdate();
    void actVorschauExecute();

    // Finds the chosen month, lays the report out for the client's options
    // and reads the month's rows; false (after the message) when the month
    // does not exist. The report is then ready to prepare.
    bool ReadList();

    // Reads the client's options and lays the report out for them.
    void BuildLayout();
    // The layout for these options, in their order.
    void BuildColumns(const QList<TSpalte> &spalten);
    // The rows NextRow walks from the start.
    void SetRows(QList<TZeile> rows);
    // Fills the data band for the next printed line; false at the end.
    bool NextRow();

    TkvrfrxReport &Report() { return *FReport; }
    const QStringList &ColumnFields() const { return FColumnFields; }

    QComboBox *cbMonat;
    QSpinBox *sedtJahr;
    QGroupBox *rgPersonalauswahl;
    QRadioButton *rbAlle;
    QRadioButton *rbAktuell;
    QAction *actVorschau;
    TIBTransaction *ibtrErfassungsListe;
    TIBSQL *ibsqlSpalten;
    TIBSQL *ibsqlErfassungsliste;

protected:
    void btnUebernehmenClick() override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    // The ID of the chosen month in KVR_MONAT; -1 when there is none.
    qint64 FindMonat();
    void StartTransaction();
    void ReadRows(qint64 monatID);
    void PrintPersonRow();
    void PrintDataRow();
    void PrintNoteRow();
    void SetDataFrames(unsigned sides);
    QString DataText(const QString &feldName, const TZeile &zeile) const;

    std::unique_ptr<TkvrfrxReport> FReport;
    QStringList FColumnFields;
    qint64 FMandantID = -1;
    QString FPersonalNr;
    QString FCurrentPerson;
    QString FOpenNote;
    QList<TZeile> FRows;
    qsizetype FRowCount = 0;
    qsizetype FRowNo = 0;
    bool FLastWasData = true;
};
