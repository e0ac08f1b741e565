#pragma once
// "Personal": the employees of the main window's current client in its
// current accounting month (an employee row belongs to one client and one
// month). Execute maintains them; SelectPersonal is the capture frame's
// pick list (the caller may set Query()->SetFilter("AKTIV = 1") before);
// FindPersonalNr its look-up of a personnel number. Each use gets a fresh
// dialog, created with the main window and freed by the caller.
//
// The form checks the social-insurance number (CheckVSNR) and the tax
// identification number (CheckSteuerID); both are pure functions, so the
// capture frame and the tests may call them without a dialog. A personnel
// number is unique per client and month.
//
// Imported employees (IMPORTIERT = 1) can be saved only while the setting
// DATEN_PERSONALDATEN is "1", read once when the dialog is made; with it
// on, "Übernehmen" waits for a change. A saved row counts as captured here
// (IMPORTIERT = 0).
//
// Deleting an employee removes his movement rows in the same commit; a
// refused delete (notes still refer to him) rolls both back, so nothing is
// lost. The capture frame is asked about its pending row before, and
// rebuilt after the commit, when it shows that employee.
//
// A pick (place, district and postcode, birth place, country, nationality,
// name parts) writes all its fields or none: a text longer than its field
// is refused with the field's message before anything changes.
//
// The form does not remember its window placement.

#include "app/masterdata/tmasterdatadialog.h"
#include "framework/edits/teditex.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

class QGroupBox;
class QObject;
class QTabWidget;
class TDBEditEx;
class TfrmOrte;
class TQORDBEdit;
class TQORIBQueryDialog;

class TfrmPersonal : public TMasterDataDialog
{
    Q_OBJECT

public:
    explicit TfrmPersonal(TfrmMain &main);

    // Maintenance of the current month's employees; without a current
    // month the user is told to create one first and nothing opens.
    bool Execute();
    // A pick, positioned on the capture frame's employee; true when one was
    // taken over (the Selected results), else they are 0 and empty.
    bool SelectPersonal();
    // Whether the current client has an employee with exactly this number
    // in the current month; the Selected results are his, or 0 and empty.
    bool FindPersonalNr(const QString &PersonalNr);

    QString SelectedPersonalNr() const { return FSelectedPersonalNr; }
    QString SelectedName() const { return FSelectedName; }
    QString SelectedVorname() const { return FSelectedVorname; }

    // The current month's first day as "dd.MM.yyyy"; empty when the month
    // row is gone.
    QString GetAbrMonatText();

    // The German social-insurance number of an employee of the given gender
    // ("männlich"/"weiblich") and birth date (as text). Blanks are ignored.
    // Adds its findings to List; true when it added none.
    static bool CheckVSNR(const QString &vsnr, const QString &geschlecht, const QString &geburtsdatum,
                          TMessageList &list);
    // The tax identification number, judged in the accounting month that
    // begins on AbrMonat (before 2011 it may not start with 1, 2 or 3).
    // Adds the first finding to List; true when there is none.
    static bool CheckSteuerID(const QString &steuerID, const QDate &abrMonat, TMessageList &list);

    void DlgLoeschen() override;
    void DlgUebernehmen() override;

    void actUebernehmenUpdate();
    // Rows of the main window's current client and month.
    void ibdsPersonalFilterRecord(TDataSet *DataSet, bool &Accept) const;
    // "Herr" for an empty Anrede, "männlich" for an empty gender.
    static void ibdsPersonalANREDEGetText(TField *Sender, QString &Text, bool DisplayText);
    static void ibdsPersonalGESCHLECHTGetText(TField *Sender, QString &Text, bool DisplayText);
    void edtNzusatzButtonClick();
    void edtNvorsatzButtonClick();
    void edtNationalitaetButtonClick();
    void edtLandButtonClick();
    void edtOrtButtonClick();
    void edtGebortButtonClick();
    void edtNationalitaetExit();
    void edtLandExit();

    QTabWidget *pcPersonal;
    QGroupBox *gbName;
    QGroupBox *gbAnschrift;
    QGroupBox *gbVersicherung;
    QGroupBox *gbSteuer;
    QGroupBox *gbSV;
    TQORDBEdit *edtPersonalNr;
    TDBComboBox *cbAktiv;
    TQORDBEdit *edtAnrede;
    TQORDBEdit *edtTitel;
    TDBEditEx *edtNzusatz;
    TDBEditEx *edtNvorsatz;
    TQORDBEdit *edtName;
    TQORDBEdit *edtVorname;
    TDBEditEx *edtNationalitaet;
    TQORDBEdit *edtStrasse;
    TQORDBEdit *edtHausnummer;
    TDBEditEx *edtLand;
    TQORDBEdit *edtPLZ;
    TDBEditEx *edtOrt;
    TQORDBEdit *edtOrtsteil;
    TQORDBEdit *edtZusatz;
    TQORDBEdit *edtTelefon;
    TDBEditEx *edtGebDatum;
    TDBComboBox *cbGeschlecht;
    TQORDBEdit *edtGebName;
    TQORDBEdit *edtVSNR;
    TDBEditEx *edtGebort;
    TQORDBEdit *edtSteuerID;
    TDBEditEx *edtEintritt;

    // The lookup lists of the name affixes, nationality and country.
    TQORIBQueryDialog *ibdsNamenszusatz;
    TQORIBQueryDialog *ibdsVorsatzwort;
    TQORIBQueryDialog *ibdsNationalitaet;
    TQORIBQueryDialog *ibdsLand;

protected:
    void Checks(TMessageList &list) override;
    void NewRecord(TDataSet &dataSet) override;
    void btnUebernehmenClick() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateFields();
    void CreateControls();
    void CreateNameGroup();
    void CreateAnschriftGroup();
    void CreateVersicherungGroup();
    void CreateLookUpLists();
    TDBEditEx *NewEditEx(const char *objectName, const QString &field, TDropDownTyp kind = ddSelf);
    // A lookup list of this form on its transaction, in select mode; its
    // take-over keeps Column of the row taken.
    TQORIBQueryDialog *NewLookUpList(const char *objectName, const QString &table, const QString &title,
                                     const QString &column);
    bool UebernehmenAllowed() const;
    // The abbreviation "d"/"D" of an edit left by the user, replaced by Full.
    void ExpandAbbreviation(TDBEditEx *edit, const QString &full);
    // Picked texts by field name.
    using TPicked = QList<std::pair<QString, QString>>;
    // A lookup list on the employee's Field, located on its value; a row
    // taken over writes Column into it, anything else keeps it.
    void PickFromList(TQORIBQueryDialog *list, const QString &column, const QString &field);
    // The places list; a place taken over goes into the fields Values
    // names.
    void PickOrt(const std::function<TPicked(const TfrmOrte &)> &values);
    // Writes a pick into the row, all of it or nothing: a text longer than
    // its field is refused (EDatabaseError) before any field changes.
    void TakePicked(const TPicked &values);
    // The current month's first day; invalid when the row is gone.
    QDate AbrMonat();
    void ClearSelection();

    bool FDatenPersonaldaten = false;
    QString FPickedValue;
    QString FSelectedPersonalNr;
    QString FSelectedName;
    QString FSelectedVorname;
};
