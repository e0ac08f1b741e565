#pragma once
// "Lohnarten": the wage types of the current client (KVR_LOHNART, listed
// through VW_KVR_LOHNART with the number and name of their cost centre and
// cost unit). The booking kind and processing code drive the wage formula.
//
// A wage-type number is stored right-aligned in ten characters, blanks in
// front ("1" is stored as "         1"; longer input keeps its first ten
// characters), and shown trimmed. It is given only for a new row and never
// changes afterwards; another row of the client with the same number is
// refused. The coded columns show their code in the list and a longer line
// in the form (LohnartCodes).
//
// Entry points: Execute maintains the list; SelectLohnart picks a wage type
// and FindLohnart looks one up by number in the current client. Both leave
// SelectedID and SelectedLohnart (the stored, padded number), and
// SelectedBezeichnung; 0 and empty when nothing was taken or found. Create
// the dialog with the main window, call one entry point, free it.
//
// The cost centre and cost unit on "Finanzen" are chosen through their own
// dialogs (button: the pick list, typing: the look-up by number); an unknown
// or empty number is refused by the edit and changes nothing.

#include "app/masterdata/tmasterdatadialog.h"

class QGroupBox;
class QTabWidget;
class TDBCodeBox;
class TDBComboBox;
class TDBEditEx;
class TField;
class TQORDBEdit;
class TQORDBLinkBox;

class TfrmLohnart : public TMasterDataDialog
{
    Q_OBJECT

public:
    explicit TfrmLohnart(TfrmMain &main);

    // Maintenance, on the wage type the capture frame remembers.
    bool Execute();
    // A pick, on the same row: true when a wage type was taken over.
    bool SelectLohnart();
    // The wage type of the current client with this number (padded to ten
    // characters first); true when there is one.
    bool FindLohnart(const QString &nummer);

    QString SelectedLohnart() const { return FSelectedLohnart; }
    QString SelectedBezeichnung() const { return FSelectedBezeichnung; }

    // The stored form of a typed number; empty for an empty text.
    static QString StoredNummer(const QString &nummer);

    void DlgAnlegen() override;
    void DlgBearbeiten() override;

    TQORDBEdit *edtLohnart;
    TQORDBEdit *edtBezeichnung;
    QTabWidget *pcLohnart;
    QWidget *tsBerechnung;
    QWidget *tsFinanzen;
    QGroupBox *gbAllgemein;
    QGroupBox *gbVersteuerung;
    QGroupBox *gbZuordnung;
    QGroupBox *gbFinanzen;
    TDBComboBox *cbBezugsart;
    TDBCodeBox *cbVerarbKZ;
    TDBCodeBox *cbBuchart;
    TQORDBEdit *edtFaktor;
    TQORDBLinkBox *cbVSVorschlagen;
    TQORDBEdit *edtVS;
    TQORDBLinkBox *cbLohnsatz;
    TDBCodeBox *cbVersteuerung;
    TQORDBLinkBox *cbPauschalStAN;
    TQORDBEdit *edtPauschalsatz;
    TQORDBLinkBox *cbSVPfl;
    TQORDBLinkBox *cbEinmalzahl;
    TDBEditEx *edtKostenstelle;
    TQORDBEdit *edtKstBezeichnung;
    TDBEditEx *edtKostentraeger;
    TQORDBEdit *edtKtrBezeichnung;

protected:
    void Checks(TMessageList &list) override;
    void NewRecord(TDataSet &dataSet) override;
    void showEvent(QShowEvent *event) override;

private:
    void CreateFields();
    void CreateControls();
    QWidget *CreateBerechnung();
    QWidget *CreateFinanzen();
    void FillVerarbKZ();
    void ConnectHandlers();

    // The texts of the number and the coded columns (list: as stored, the
    // number trimmed; form: the line of the code).
    static void ibdsLohnartLOHNARTGetText(TField *Sender, QString &Text, bool DisplayText);
    static void ibdsLohnartLOHNARTSetText(TField *Sender, const QString &Text);
    static void ibdsLohnartBUCHARTGetText(TField *Sender, QString &Text, bool DisplayText);
    static void ibdsLohnartBUCHARTSetText(TField *Sender, const QString &Text);
    static void ibdsLohnartVERSTEUERUNGGetText(TField *Sender, QString &Text, bool DisplayText);
    static void ibdsLohnartVERSTEUERUNGSetText(TField *Sender, const QString &Text);
    static void ibdsLohnartVERARBKZGetText(TField *Sender, QString &Text, bool DisplayText);
    static void ibdsLohnartVERARBKZSetText(TField *Sender, const QString &Text);

    void FormShow();
    void cbVersteuerungChange();
    void EnableFlatRate(bool enabled);
    void edtKostenstelleButtonClick();
    void edtKostenstelleFind(bool &Gefunden);
    void edtKostentraegerButtonClick();
    void edtKostentraegerFind(bool &Gefunden);

    QString FSelectedLohnart;
    QString FSelectedBezeichnung;
};
