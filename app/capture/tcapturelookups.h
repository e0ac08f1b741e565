#pragma once
// The lookup editors of cost centre, cost unit and wage type in the capture
// frame's input panel: the pick (the editor's button opens the master-data
// dialog's pick list), the find (a typed number is checked when the editor
// is left through one kept statement, no dialog, and refused in place when
// it names nothing), and the names shown
// beside the three numbers of the row on show or being typed.
//
// Lives in the frame, which must outlive it; works on the frame's rows
// dataset and editors. A pick or find first makes a connection whose server
// went away and is back anew, as every action of the frame does.

#include "app/capture/tcapturelookup.h"
#include "app/capture/tnewrowread.h"

#include <QString>

class TDBEditEx;
class TIBSQL;
class TframeBewdat;
class TfrmMain;

class TCaptureLookups
{
public:
    TCaptureLookups(TframeBewdat &frame, TfrmMain &main);
    TCaptureLookups(const TCaptureLookups &) = delete;
    TCaptureLookups &operator=(const TCaptureLookups &) = delete;

    // Cost centre, cost unit and wage type have lookup editors.
    static bool IsLookupField(const QString &FieldName);
    // The button (pick) and the input check (find) of a lookup editor.
    void BindLookupEditor(TDBEditEx *edit, const QString &FieldName);

    // Kind "KST", "KTR" or "LOHNART"; the number in its stored form.
    QString LookupBezeichnung(const QString &Number, const QString &Kind);
    // The select list and, in Joins, the joins on the row aliased Row that
    // look its numbers up as LookupBezeichnung and the wage type's change
    // do (in the client of the parameter MANDANTID); TakeLookups puts what
    // they found into Read.
    static QString LookupsOfRow(const QString &Row, QString &Joins);
    static void TakeLookups(TIBSQL &Sql, TNewRowRead &Read);

    // The names beside the numbers of the current row, each looked up.
    void ShowLookupNames();
    // The names beside the new row's numbers: a number carried over from
    // the last row has the name Read found for it, any other is looked up.
    void ShowNewRowNames(const TNewRowRead &Read);
    void ClearLookupNames();

    // Pick (button) and find (input check) of the lookup editors.
    void edtKostenstelleClick();
    void edtKostenstelleFind(bool &Gefunden);
    void edtKostentraegerClick();
    void edtKostentraegerFind(bool &Gefunden);
    void edtLohnartClick();
    void edtLohnartFind(bool &Gefunden);

    // The current row's keys as they were when a pick list was last opened
    // (the pick lists position on them).
    qint64 RememberedLohnartID() const { return FLohnartID; }
    qint64 RememberedKostenstelleID() const { return FKostenstelleID; }
    qint64 RememberedKostentraegerID() const { return FKostentraegerID; }
    // The row a typed wage type's look-up found, while it is being stored
    // (the wage type's change takes its figures from it); nullptr otherwise.
    const TCaptureLookup::TRow *FoundLookup() const { return FFoundLookup; }

private:
    // Kind: the index of cost centre, cost unit or wage type in the table
    // of lookups.
    void PickLookup(int kind, qint64 &remembered);
    bool FindLookup(int kind);
    void StoreLookup(int kind, qint64 id, const QString &nummer);
    void ShowLookupName(int kind);

    TframeBewdat &FFrame;
    TfrmMain &FMain;
    qint64 FLohnartID = 0;
    qint64 FKostenstelleID = 0;
    qint64 FKostentraegerID = 0;
    const TCaptureLookup::TRow *FFoundLookup = nullptr;
};
