#pragma once
// The capture frame's choice of an employee: the personnel number typed or
// picked, its look-up in the current client and month, the question about
// work still pending for the employee on show, and the opening of the new
// employee's rows and note.
//
// The rule of a number that is not found: it is refused where it was typed.
// While a row or note is typed, the employee on show, his rows and what was
// typed stay as they are; otherwise no employee's rows are open.
//
// Lives in the frame, which must outlive it; works on the frame's number
// edit, datasets and input panel, and leaves a row being typed by the
// frame's rules.

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class TIBSQL;
class TframeBewdat;
class TfrmMain;

class TEmployeeSwitch
{
public:
    TEmployeeSwitch(TframeBewdat &frame, TfrmMain &main);
    TEmployeeSwitch(const TEmployeeSwitch &) = delete;
    TEmployeeSwitch &operator=(const TEmployeeSwitch &) = delete;

    // The input check of the number edit.
    void edtPersonalNrFind(bool &Gefunden);
    // The employee of a personnel number in the current client and month,
    // as "Name, Vorname"; false when there is none. The employee dialog's own
    // find stays for the dialog: building one costs more than the switch.
    bool FindPersonalName(const QString &PersonalNr, QString &Name);
    // The pick list of the number edit's button.
    void edtPersonalNrButtonClick();
    // Rows, grid and actions open for input by the number the edit holds.
    void edtPersonalNrChange();
    // Puts a whole number into the edit and confirms it at once, as a choice
    // from the pick list does; false when the input check refused it. Such a
    // number is never one still being typed: panel, grid and actions take
    // the confirmation's outcome once instead of closing for the number set
    // and opening again for the number confirmed.
    bool EnterPersonalNr(const QString &PersonalNr);
    // Opens the rows and the note of a person. False for an empty number,
    // and for one that names no employee or (through SQL) several of them
    // in the client and month: then no employee's rows are open.
    bool OpenBewegdaten(const QString &PersonalNr);
    // No employee's rows open: the name, rows and note emptied, the input
    // panel closed; the grid keeps its columns.
    void ShowNoPerson();
    qint64 GetPersonalID(const QString &PersonalNr);
    // The employees of the number in the current client and month: at most
    // two, enough to tell one from several.
    QList<qint64> PersonalIDs(const QString &PersonalNr);
    // Runs Select (a statement with the parameters PERSONALNR, MANDANTID and
    // ABRMONAT) for the number in the current client and month; Row gets
    // each row found.
    void ReadPersonal(const QString &Select, const QString &PersonalNr, const std::function<void(TIBSQL &)> &Row);

    // The personnel number whose rows and note are open, empty for none.
    const QString &OpenPersonalNr() const { return FOpenPersonalNr; }
    // The key of the employee on show when the pick list was last opened.
    qint64 RememberedPersonalID() const { return FPersonalID; }

    // The rows and the note closed and opened again (for another employee,
    // or read anew) reach the frame's widgets as one change while it lives:
    // the frame's action rule, the grid's navigator, the look-up names and
    // the controls bound to the datasets' fields wait for its end, so that a
    // widget whose state or text ends as it began is not touched.
    class TSwitchHeld
    {
    public:
        explicit TSwitchHeld(TEmployeeSwitch &employeeSwitch);
        ~TSwitchHeld();
        TSwitchHeld(const TSwitchHeld &) = delete;
        TSwitchHeld &operator=(const TSwitchHeld &) = delete;

    private:
        TEmployeeSwitch &FSwitch;
    };
    // While a switch is held: true, and the frame's action rule runs at its
    // end. False once the rule may run now.
    bool HoldActions();
    // While a switch is held: true, and the name goes beside its number at
    // the switch's end.
    bool HoldLookupName(const QString &FieldName, const QString &text);

private:
    TframeBewdat &FFrame;
    TfrmMain &FMain;
    QString FOpenPersonalNr;
    qint64 FPersonalID = 0;
    int FSwitchHeld = 0;
    bool FActionsPending = false;
    // The look-up names set while the switch is held, by field name.
    QHash<QString, QString> FPendingNames;
    // EnterPersonalNr is setting the number it confirms.
    bool FNumberEntering = false;
};
