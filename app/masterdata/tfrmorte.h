#pragma once
// The places "Ort" (table ORTE, shared by every client): postcode, place
// name, district and dialling code. Execute maintains them; SelectOrt picks
// one for an address or a birth place. A place needs its postcode and its
// name; LAND is never set here.
//
// The form keeps its window placement. Create it with the main window, call
// one entry point, free it.

#include "app/masterdata/tmasterdatadialog.h"

class QGroupBox;
class TQORDBEdit;

class TfrmOrte : public TMasterDataDialog
{
    Q_OBJECT

public:
    explicit TfrmOrte(TfrmMain &main);

    // Maintenance: every button but the take-over.
    bool Execute();
    // A pick: true when a place was taken over; the Selected results are
    // empty otherwise.
    bool SelectOrt();

    QString SelectedPLZ() const { return FSelectedPLZ; }
    QString SelectedOrtsname() const { return FSelectedOrtsname; }
    QString SelectedOrtsteil() const { return FSelectedOrtsteil; }
    // The place name once more, for a birth place (which takes no postcode).
    QString SelectedGeburtsort() const { return FSelectedGeburtsort; }

    QGroupBox *gbAllgemein;
    QGroupBox *gbSonstiges;
    TQORDBEdit *edtPLZ;
    TQORDBEdit *edtOrtsname;
    TQORDBEdit *edtOrtsteil;
    TQORDBEdit *edtVorwahl;

protected:
    void Checks(TMessageList &list) override;

private:
    void CreateFields();
    void CreateControls();

    QString FSelectedPLZ;
    QString FSelectedOrtsname;
    QString FSelectedOrtsteil;
    QString FSelectedGeburtsort;
};
