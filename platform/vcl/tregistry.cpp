/*
 * Offers registry-style keys and typed values on top of QSettings: a key becomes a group path, a
 * value a tagged text below it. OpenKey sets the path and the flags that the value methods then
 * work with, and CloseKey resets them. Without an open key values count as missing and writes
 * throw. The typed readers compare the tag first and throw when the value is of another type.
 */
#include "platform/vcl/tregistry.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>

// A value is stored as text: a type tag, ":" and the data, in the notation of
// registry export files ("sz:Text", "dword:0000000a", "hex:0a00ff").
namespace {

const QString tagString = QStringLiteral("sz:");
const QString tagInteger = QStringLiteral("dword:");
const QString tagBinary = QStringLiteral("hex:");

QString GroupPath(const QString &key)
{
    QString path = key;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

TRegDataType TypeOf(const QString &stored)
{
    if (stored.startsWith(tagString))
        return TRegDataType::rdString;
    if (stored.startsWith(tagInteger))
        return TRegDataType::rdInteger;
    if (stored.startsWith(tagBinary))
        return TRegDataType::rdBinary;
    // Text without a known tag has no type, so the typed readers refuse it.
    return TRegDataType::rdUnknown;
}

const QString &TagOf(TRegDataType type)
{
    switch (type) {
    case TRegDataType::rdInteger:
        return tagInteger;
    case TRegDataType::rdBinary:
        return tagBinary;
    default:
        return tagString;
    }
}

} // namespace

TRegistry::TRegistry(const QString &fileName)
    : FSettings(fileName.isEmpty()
                    ? std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                  QStringLiteral("QOR-Software"))
                    : std::make_unique<QSettings>(fileName, QSettings::NativeFormat))
{
    // Only the user's own store counts, not the system-wide defaults.
    FSettings->setFallbacksEnabled(false);
}

// QSettings writes its pending changes when it is destroyed, so values set since the last CloseKey
// are still stored.
TRegistry::~TRegistry() = default;

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    // Closing first means that a failed open leaves no key open, not the previous one.
    CloseKey();
    // With canCreate only the store has to be writable. Nothing is written here: a new key exists
    // only once it holds a value.
    if (canCreate ? !FSettings->isWritable() : !KeyExists(key))
        return false;
    FCurrentPath = GroupPath(key);
    FKeyOpen = true;
    FReadOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString &key)
{
    if (!OpenKey(key, false))
        return false;
    // Set after OpenKey, which resets the flag.
    FReadOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    // Writes pending changes out and takes in what other processes have changed in the store.
    FSettings->sync();
    FCurrentPath.clear();
    FKeyOpen = false;
    FReadOnly = false;
}

bool TRegistry::KeyExists(const QString &key) const
{
    const QString path = GroupPath(key);
    // The root counts as existing even in an empty store.
    if (path.isEmpty())
        return true;
    // The group is a state of the shared settings object. Without the matching endGroup the full
    // paths from ValueKey would be looked up below it.
    FSettings->beginGroup(path);
    // allKeys also lists the settings of nested groups, so a key that has only subkeys with values
    // exists.
    const bool exists = !FSettings->allKeys().isEmpty();
    FSettings->endGroup();
    return exists;
}

QString TRegistry::ValueKey(const QString &name) const
{
    // At the root the name stands alone, without a leading slash.
    return FCurrentPath.isEmpty() ? name : FCurrentPath + QLatin1Char('/') + name;
}

bool TRegistry::ValueExists(const QString &name) const
{
    return FKeyOpen && FSettings->contains(ValueKey(name));
}

TRegDataType TRegistry::GetDataType(const QString &name) const
{
    if (!ValueExists(name))
        return TRegDataType::rdUnknown;
    return TypeOf(FSettings->value(ValueKey(name)).toString());
}

bool TRegistry::DeleteValue(const QString &name)
{
    // Reports a read-only or missing value by its result, whereas Store throws.
    if (FReadOnly || !ValueExists(name))
        return false;
    FSettings->remove(ValueKey(name));
    return true;
}

QString TRegistry::StoredData(const QString &name, TRegDataType type) const
{
    // A missing value has the type rdUnknown and throws here too.
    if (GetDataType(name) != type)
        throw ERegistryException(QStringLiteral("Ungültiger Datentyp für '%1'").arg(name));
    // Cuts the tag off: "sz:Text" leaves "Text".
    return FSettings->value(ValueKey(name)).toString().mid(TagOf(type).size());
}

void TRegistry::Store(const QString &name, const QString &text)
{
    if (!FKeyOpen || FReadOnly)
        throw ERegistryException(QStringLiteral("Fehler beim Setzen der Daten für '%1'").arg(name));
    FSettings->setValue(ValueKey(name), text);
}

void TRegistry::WriteString(const QString &name, const QString &value)
{
    Store(name, tagString + value);
}

QString TRegistry::ReadString(const QString &name) const
{
    // Only strings have this default; a missing integer or binary value throws in StoredData.
    if (!ValueExists(name))
        return QString();
    return StoredData(name, TRegDataType::rdString);
}

void TRegistry::WriteInteger(const QString &name, qint32 value)
{
    // The cast to unsigned gives negative numbers their 32-bit pattern: -1 is stored as
    // "dword:ffffffff", 10 as "dword:0000000a".
    Store(name, tagInteger + QStringLiteral("%1").arg(quint32(value), 8, 16, QLatin1Char('0')));
}

qint32 TRegistry::ReadInteger(const QString &name) const
{
    bool ok = false;
    // Parsed as unsigned because ffffffff exceeds the signed range; the cast at the end turns it
    // back into -1.
    const quint32 value = StoredData(name, TRegDataType::rdInteger).toUInt(&ok, 16);
    if (!ok)
        throw ERegistryException(QStringLiteral("Ungültiger Datentyp für '%1'").arg(name));
    return qint32(value);
}

void TRegistry::WriteBool(const QString &name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

bool TRegistry::ReadBool(const QString &name) const
{
    return ReadInteger(name) != 0;
}

void TRegistry::WriteBinaryData(const QString &name, const QByteArray &data)
{
    Store(name, tagBinary + QString::fromLatin1(data.toHex()));
}

QByteArray TRegistry::ReadBinaryData(const QString &name) const
{
    const QString hex = StoredData(name, TRegDataType::rdBinary);
    // fromHex skips characters that are not hex digits, so damaged data would come back shortened
    // without an error. "abc" fails for its odd length; empty data passes and gives an empty
    // array.
    const bool wellFormed = hex.size() % 2 == 0 && std::all_of(hex.cbegin(), hex.cend(), [](QChar c) {
        const char16_t u = c.toLower().unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f');
    });
    if (!wellFormed)
        throw ERegistryException(QStringLiteral("Ungültiger Datentyp für '%1'").arg(name));
    return QByteArray::fromHex(hex.toLatin1());
}
