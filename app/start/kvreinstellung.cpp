/*
 * Maps each settings key to its stored name and default through one table, and converts between
 * stored text and flags or row IDs. The flag and ID functions go through ReadString and
 * WriteString, which look up the key's name in that table. No value is kept here: each call goes
 * to the store it is given.
 */
#include "app/start/kvreinstellung.h"

#include "framework/db/settings/tibvaluelist.h"

namespace KvrEinstellung {

namespace {

struct Entry
{
    Key key;
    const char *name;
    const char *defaultValue;
};

// The seed rows of a new database hold exactly these values.
constexpr Entry Entries[KeyCount] = {
    {Mandant, "MANDANT", ""},
    {Abrechnungsmonat, "ABRECHNUNGSMONAT", ""},
    {Passwortabfrage, "PASSWORTABFRAGE", "0"},
    {Passwort, "PASSWORT", ""},
    {ExpKtr, "EXP_KTR", "1"},
    {ExpKst, "EXP_KST", "1"},
    {ExpLohnarten, "EXP_LOHNARTEN", "1"},
    {ExpPersonaldaten, "EXP_PERSONALDATEN", "1"},
    {ExpBewegdaten, "EXP_BEWEGDATEN", "1"},
    {ExpBenachrichtigungen, "EXP_BENACHRICHTIGUNGEN", "1"},
    {ExpMonat, "EXPMONAT", "0"},
    {ImpKtr, "IMP_KTR", "0"},
    {ImpKst, "IMP_KST", "0"},
    {ImpLohnarten, "IMP_LOHNARTEN", "0"},
    {ImpPersonaldaten, "IMP_PERSONALDATEN", "0"},
    {ImpBewegdaten, "IMP_BEWEGDATEN", "0"},
    {DatenKtr, "DATEN_KTR", "0"},
    {DatenKst, "DATEN_KST", "0"},
    {DatenLohnarten, "DATEN_LOHNARTEN", "0"},
    {DatenPersonaldaten, "DATEN_PERSONALDATEN", "0"},
    {DatenBewegdaten, "DATEN_BEWEGDATEN", "1"},
    {ButtonSpeichern, "BUTTON_SPEICHERN", "0"},
    {BewdatAutodatensatz, "BEWDAT_AUTODATENSATZ", "1"},
};

// EntryOf uses the key as an index, so a row out of place would give one setting the name and
// default of another.
constexpr bool InKeyOrder()
{
    for (int i = 0; i < KeyCount; ++i)
        if (Entries[i].key != i)
            return false;
    return true;
}
// A forgotten row stops the build too: the array's tail is then zero-filled, and its key 0
// (Mandant) does not match the last index.
static_assert(InKeyOrder(), "one entry per key, in the order of the enumeration");

const Entry &EntryOf(Key key)
{
    Q_ASSERT(key >= 0 && key < KeyCount);
    return Entries[key];
}

} // namespace

QString KeyName(Key key)
{
    return QString::fromLatin1(EntryOf(key).name);
}

QString DefaultValue(Key key)
{
    return QString::fromLatin1(EntryOf(key).defaultValue);
}

bool IsOn(const QString &value)
{
    return value == QLatin1String("1");
}

bool IsGuardOn(const QString &value)
{
    // A damaged value such as "x" counts as on here, while IsOn takes it as off.
    return !value.isEmpty() && value != QLatin1String("0");
}

QString ReadString(TIBValueList &store, Key key)
{
    return store.ReadString(Section, KeyName(key), DefaultValue(key));
}

bool ReadFlag(TIBValueList &store, Key key)
{
    return IsOn(ReadString(store, key));
}

qint64 ReadId(TIBValueList &store, Key key)
{
    return IdFromText(ReadString(store, key));
}

qint64 IdFromText(const QString &value)
{
    qint64 id = 0;
    // Text that does not convert gives 0, whatever the attempt left in id.
    return TryStrToInt64(value, id) ? id : 0;
}

void WriteString(TIBValueList &store, Key key, const QString &value)
{
    store.WriteString(Section, KeyName(key), value);
}

void WriteFlag(TIBValueList &store, Key key, bool on)
{
    WriteString(store, key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void WriteId(TIBValueList &store, Key key, qint64 id)
{
    // An id of 0 is stored as "0", not as empty text; ReadId returns 0 for both.
    WriteString(store, key, QString::number(id));
}

} // namespace KvrEinstellung
