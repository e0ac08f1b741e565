#pragma once
// The program's settings: section "EINSTELLUNG" of the settings store on the
// client database (stored as "KVREINSTELLUNG", shared by every client of
// that database). Every key the program reads or writes is listed here with
// the value a new database is seeded with; a key missing from the store
// reads as that value, so an older database behaves like a new one.
//
// Every value is text. A flag is on only when its value is exactly "1";
// flags are written as "1" or "0". Row IDs are written as decimal text,
// empty meaning none.

#include <QString>

class TIBValueList;

namespace KvrEinstellung {

inline const QString Section = QStringLiteral("EINSTELLUNG");

// In the order of the seed rows.
enum Key {
    Mandant,              // current client, KVR_MANDANTEN.ID
    Abrechnungsmonat,     // current accounting month, KVR_MONAT.ID
    Passwortabfrage,      // flag: login at start-up
    Passwort,             // MD5 digest of the login password, empty = none set
    ExpKtr,               // flags: record kinds the export writes
    ExpKst,
    ExpLohnarten,
    ExpPersonaldaten,
    ExpBewegdaten,
    ExpBenachrichtigungen,
    ExpMonat,             // month of the last export, KVR_MONAT.ID
    ImpKtr,               // flags: import only active rows of a kind
    ImpKst,
    ImpLohnarten,
    ImpPersonaldaten,
    ImpBewegdaten,
    DatenKtr,             // flags: imported rows of a kind stay editable
    DatenKst,
    DatenLohnarten,
    DatenPersonaldaten,
    DatenBewegdaten,
    ButtonSpeichern,      // flag: save button in the input panel
    BewdatAutodatensatz,  // flag: append the next row after the automatic save
    KeyCount
};

// The key as stored ("EXP_KTR").
QString KeyName(Key key);
// The seed value of the key, also what a missing key reads as.
QString DefaultValue(Key key);

// The flag rule: on only for exactly "1".
bool IsOn(const QString &value);
// The rule for a flag that guards the program (the login): off only for
// exactly "0" or nothing, so that a damaged value never switches it off.
bool IsGuardOn(const QString &value);

QString ReadString(TIBValueList &store, Key key);
bool ReadFlag(TIBValueList &store, Key key);
// A row ID setting; 0 when it is empty or no number.
qint64 ReadId(TIBValueList &store, Key key);
qint64 IdFromText(const QString &value);

void WriteString(TIBValueList &store, Key key, const QString &value);
void WriteFlag(TIBValueList &store, Key key, bool on);
void WriteId(TIBValueList &store, Key key, qint64 id);

} // namespace KvrEinstellung
