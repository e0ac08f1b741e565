#pragma once
// The cost centres and the cost units of the current client: twin dialogs
// that differ only in names and texts, given by a TKind. Each row has a
// number (text of up to 10 characters, unique within the client), a name
// and the flag AKTIV; rows an import brought (IMPORTIERT = 1) are saved only
// while the kind's DATEN_ flag is on, and a save here marks the row as
// captured here.
//
// Entry points: Execute (maintenance), Select (a pick, positioned on the
// row the capture frame remembers; a caller may set Query()->SetFilter
// before, e.g. "AKTIV = 1") and Find (the row of exactly this number of the
// current client, active or not). The results stay 0 and empty until a row
// is taken over or found.
//
// One fresh dialog per use: create it with the main window, call one entry
// point, read the results, free it.

#include "app/masterdata/tmasterdatadialog.h"

class TDBComboBox;
class TQORDBEdit;

class TKostenDialog : public TMasterDataDialog
{
    Q_OBJECT

public:
    // What sets a cost-unit dialog apart from a cost-centre dialog.
    struct TKind
    {
        const char *FormName;        // objectName of the form
        const char *Caption;         // form caption
        const char *Table;           // KVR_KST
        const char *NumberColumn;    // KOSTENSTELLE
        const char *ListName;        // objectName of the list
        const char *NumberEdit;      // objectName of the number's edit
        const char *ListTitle;       // caption of the list window
        const char *NumberLabel;     // label and column title of the number
        const char *Missing;         // finding: no number
        const char *Taken;           // finding: the number belongs to another row
        const char *ErrorCaption;    // caption of the findings
        const char *DeleteQuestion;
        const char *InUseMessage;
        const char *InUseConstraints[2];
        KvrEinstellung::Key DatenKey;
        qint64 (TfrmMain::*Remembered)() const; // the capture frame's row
    };

    TKostenDialog(TfrmMain &main, const TKind &kind);

    // Maintenance: every list button but the take-over; no positioning.
    bool Execute();

    QString SelectedNummer() const { return FSelectedNummer; }
    QString SelectedBezeichnung() const { return FSelectedBezeichnung; }

    TDBComboBox *cbAktiv;
    TQORDBEdit *edtNummer;
    TQORDBEdit *edtBezeichnung;

protected:
    // A pick; true when a row was taken over.
    bool Select();
    // The row of exactly Nummer (not trimmed, not padded) of the current
    // client; true when there is one.
    bool Find(const QString &nummer);

    void Checks(TMessageList &list) override;

private:
    void CreateFields();
    void CreateControls();
    void SetResult(qint64 id, const QString &nummer, const QString &bezeichnung);

    const TKind &FKind;
    QString FSelectedNummer;
    QString FSelectedBezeichnung;
};
