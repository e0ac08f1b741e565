#pragma once
// "Mandanten bearbeiten": the client companies of the database. The list
// picks the current client (EINSTELLUNG/MANDANT, shared by every
// workstation); the form edits one client.
//
// A new client gets its ten default capture columns in the same commit as
// its own row. Deleting a client removes its movement rows, wage types,
// employees, cost centres, cost units and capture columns together with the
// client row, in one commit: when any step fails (notes still refer to its
// employees) everything is rolled back and the client stays whole. The
// current-client setting is cleared only once the delete has committed.

#include "app/masterdata/tmasterdatadialog.h"

class TIBTransaction;

class TfrmMandant : public TMasterDataDialog
{
    Q_OBJECT

public:
    explicit TfrmMandant(TfrmMain &main);

    // The list in select mode, on the current client.
    bool Execute();

    // The German employer number: blanks are ignored, eight digits, a valid
    // range in the first three and the check digit. Adds the first finding
    // to the message list; true when there is none.
    bool CheckBBNR(const QString &Betriebsnummer);
    static int Quersumme(quint16 Zahl);
    // Deletes the client's dependent rows in the dialog's transaction
    // (started when needed); commits nothing.
    void DeleteMandantDaten(qint64 MandantID);

    void DlgLoeschen() override;
    void DlgUebernehmen() override;

    // The capture columns of a new client, in FOLGE order.
    struct TDefaultOption
    {
        const char *Feldname;
        const char *Bezeichnung;
    };
    static const TDefaultOption DefaultOptions[10];
    // Inserts the ten default capture columns of a new client in Transaction
    // (on its default database, running); commits nothing.
    static void InsertDefaultOptions(TIBTransaction &transaction, qint64 mandantID);
    static const QStringList &Bundeslaender();

protected:
    void Checks(TMessageList &list) override;
    void SaveWithRow(bool inserted) override;

private:
    void CreateFields();
    void CreateControls();
};
