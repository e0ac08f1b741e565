#pragma once
// What the clerk typed into the capture frame while the server went away:
// the row and the note being typed are kept before the connection goes, and
// put back once rows and note are open on the new connection, by what became
// of a save whose answer was lost (its save mark tells it). A failure while
// they are put back keeps them for the next renewal. Meanwhile the datasets
// stay on show as they were (they outlive the lost connection, also a
// failure while they are read anew), and what the clerk types on into them
// goes back too.
//
// Lives in the frame, which must outlive it.

#include "platform/vcl/tkeptrecord.h"

#include <QString>
#include <QStringList>

class TIBDataSet;
class TframeBewdat;

class TKeptWork
{
public:
    using TTyped = TKeptRecord;
    using TTypedValue = TKeptRecord::TValue;

    explicit TKeptWork(TframeBewdat &frame);
    TKeptWork(const TKeptWork &) = delete;
    TKeptWork &operator=(const TKeptWork &) = delete;

    // Before a save and every action that needs the server: a connection
    // whose server went away and is back is made anew (the data module),
    // and the rows and note are opened again with what was typed in the
    // state it had. False when the server does not answer yet (the clerk
    // was told); what was typed stays.
    bool RenewConnection();
    // Whether a copy of typed work waits to go back into its dataset (a
    // renewal failed while reopening).
    bool KeptWaiting() const;
    // The frame's part in a renewal of the connection: what is typed is
    // kept before the connection goes, and put back once rows and note are
    // open on the new connection.
    void KeepTyped();
    void ReopenKept();

    // A kept row or note the clerk changed counts as pending work.
    bool RowModified() const { return FKeptRow.Modified; }
    bool NoteModified() const { return FKeptNote.Modified; }
    // The kept copies are dropped with the work they stand for.
    void DropRow() { FKeptRow = TTyped(); }
    void DropNote() { FKeptNote = TTyped(); }

    // What the clerk is told of a kept record that was stored already.
    struct TKeptTexts
    {
        QString Stored;
        QString ChangedMeanwhile;
    };
    // Puts Typed back into DataSet, just opened again, by what became of the
    // save by transaction Saved (0: none reached its commit) as the mark
    // tells it (TSaveMark), telling the clerk into Told: not stored, a new
    // record goes back as new (with a key of its own when saved: its own
    // may be another's by now), an edited one as an edit of the values the
    // clerk changed (what another workstation changed in the other fields
    // stays); stored, it is told, and shown as stored now (also what another
    // workstation changed since); deleted since, it is told and its values go
    // back as a new record. True when values went back after the clerk was
    // told: they wait for him to save them again.
    // Compared names the fields the clerk types; Table is the record's.
    static bool PutBack(TIBDataSet &dataSet, TTyped &typed, qint64 saved, const QString &table,
                        const QStringList &compared, const TKeptTexts &texts, QStringList &told);

private:
    // Opens rows and note of the employee on show again and puts the kept
    // work back (PutBack), telling the clerk what was stored already.
    void PutBackKept();
    // Until the clerk's action that renewed the connection has ended: what
    // was put back after he was told waits for his next save.
    void HoldSavesUntilSeen();

    TframeBewdat &FFrame;
    // What the row and the note held when the connection was lost, until
    // it is back in its dataset.
    TTyped FKeptRow;
    TTyped FKeptNote;
    // The transactions of their saves whose commits failed (see
    // TIBCustomDataSet::UncertainSave).
    qint64 FKeptRowSave = 0;
    qint64 FKeptNoteSave = 0;
    // Saves wait for the clerk's next action (HoldSavesUntilSeen).
    bool FSavesHeld = false;
};
