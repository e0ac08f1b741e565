#pragma once
// The look-up of a number the clerk types into the capture frame's
// cost-centre, cost-unit or wage-type editor: the row of exactly that number
// in the client, with what the frame shows and stores of it. One statement
// per table, kept prepared by the data module on its read transaction, so
// that a typed number costs one exchange with the server and builds no
// dialog. With two rows of a number in the client the first one the engine
// finds is taken, as the dialogs' own find takes it.

#include <QString>

class TCaptureLookup
{
public:
    // Where a kind of number is: its table and number column, and whether
    // the row is a wage type (which brings its booking kind, processing code
    // and factor along).
    struct TTable
    {
        const char *Table;
        const char *Column;
        bool WageType;
    };

    struct TRow
    {
        qint64 ID = 0;
        QString Nummer;
        QString Bezeichnung;
        // Of a wage type only; the factor scaled by 100.
        QString Buchart;
        QString Verarbkz;
        qint64 Faktor = 0;
    };

    // The row of Nummer (in its stored form) in the client; false when there
    // is none, also for a text longer than MaxLength, which no number of the
    // table can be.
    static bool Find(const TTable &table, const QString &nummer, int maxLength, qint64 mandantID, TRow &row);
};
