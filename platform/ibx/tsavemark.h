#pragma once
// The mark a save leaves on the server, so that what became of it can be
// read back when the answer to its commit was lost.
//
// Every save of a record runs, in the statement that writes the record, an
// UPDATE OR INSERT of this workstation's row in the settings table VALUELIST
// (section "SPEICHERMARKE", one row per workstation, overwritten at each
// save) with the number of the saving transaction (CURRENT_TRANSACTION), and
// hands that number back with the record. Nobody else writes the row, so
// after a lost answer it holds that number exactly when the save's commit
// went through. The record itself tells the rest: Firebird keeps with every
// record the number of the transaction that wrote its current version
// (RDB$RECORD_VERSION). So, for the record saved by transaction T:
//   mark is not T                      -> not stored;
//   mark is T, record's version is T   -> stored as written, unchanged since;
//   mark is T, another version         -> stored, changed by another since;
//   mark is T, no record               -> stored, deleted by another since.
// A save whose own statement got no answer has no number: its transaction
// never reached its commit, and nothing of it is stored.
//
// The mark costs no exchange with the server of its own: it goes inside the
// statement that writes the record, and reading an outcome is one select.
// The workstation is told apart by a digest of the host's name and the
// folder of its settings (one program per folder runs at a time).

#include <QString>

class TIBSQL;

class TSaveMark
{
public:
    enum class TOutcome { StoredUnchanged, StoredChanged, Deleted, NotStored };

    // Workstation: at most 64 characters (see WorkstationOf).
    explicit TSaveMark(QString workstation);

    // The mark's name for the host and the settings folder Home.
    static QString WorkstationOf(const QString &home);
    const QString &Workstation() const { return FWorkstation; }

    // The statement (no parameters, no end mark) that leaves the mark in
    // the transaction that runs it; a save runs it inside its own statement.
    QString WriteStatement() const;
    // What became of the save by transaction Saved (0: its statement got no
    // answer) of record ID of Table (a table, not a view). Sql: on the
    // database, in a transaction that sees what is committed now.
    TOutcome Outcome(TIBSQL &sql, const QString &table, qint64 id, qint64 saved) const;

private:
    QString FWorkstation;
};
