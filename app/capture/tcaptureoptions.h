#pragma once
// The capture columns' options of one client (table KVR_BEWOPT) as the
// capture frame builds its input panel from them and as a new row and a
// save ask for them: which fields are shown and in which order, with their
// captions, which must be filled and which a new row takes over.
//
// Read in one statement and kept: a row's carry-over and checks ask the
// copy instead of the server, so that a saved row costs no round trip for
// its options. The options change only in the settings dialog and by an
// import, after which the frame reads them again; another workstation's
// change is read at the frame's next reload.

#include <QList>
#include <QString>

class TIBSQL;

class TCaptureOptions
{
public:
    // One option row.
    struct TOption
    {
        QString FeldName; // trimmed
        QString Caption;
        bool Shown = false;       // EINTRAG other than 0: the field has an editor
        bool Required = false;    // EINGEBEN = 1
        bool CarriedOver = false; // UEBERNAHME = 1
    };

    // Reads the options of the client through Sql (its transaction
    // running), replacing what was read before; none for a client without
    // rows.
    void Read(TIBSQL &sql, qint64 mandantID);
    void Clear() { FOptions.clear(); }

    // Every option of the client in its order (FOLGE).
    const QList<TOption> &Options() const { return FOptions; }
    // False for a field without an option row.
    bool Required(const QString &feldName) const;
    bool CarriedOver(const QString &feldName) const;

private:
    // The first row of the field, as a look-up by name finds one.
    const TOption *Find(const QString &feldName) const;

    QList<TOption> FOptions;
};
