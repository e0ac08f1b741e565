#pragma once
// "Abrechnungsmonat": the month an export writes, chosen from the newest
// accounting months of the database (at most 11, newest first and chosen;
// the months are shared by all clients). Each entry keeps its month's first
// day as item data. Without any month only "Abbrechen" is left.
//
// "Übernehmen" keeps the chosen month and year and the ID of its row, and
// stores that ID as "EXPMONAT" (it stays stored when the file dialog is then
// cancelled); the export takes the ID kept here, so a workstation that
// writes the setting meanwhile changes nothing. A month that was deleted
// after the list was read keeps the ID 0: the export then writes neither
// employees nor movement rows. Each read runs in a short transaction of its
// own.

#include "framework/forms/tbasisdialogpnl.h"

class QComboBox;
class QGroupBox;
class TQORIbDb;

class TfrmExport_Monat : public TBasisDialogPnl
{
    Q_OBJECT

public:
    // Database stays the caller's.
    TfrmExport_Monat(QWidget *owner, TQORIbDb *database);

    // The month taken over (1 to 12), its year and its row's ID; 0 until
    // "Übernehmen".
    int Monat() const { return FMonat; }
    int Jahr() const { return FJahr; }
    qint64 MonatID() const { return FMonatID; }

    QGroupBox *GroupBox1;
    QComboBox *cbAbrMonat;

protected:
    void btnUebernehmenClick() override;

private:
    void FormCreate();

    TQORIbDb *FDatabase;
    int FMonat = 0;
    int FJahr = 0;
    qint64 FMonatID = 0;
};
