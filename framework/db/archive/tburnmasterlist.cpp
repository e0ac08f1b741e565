/*
 * Keeps engine classes in order of registration and looks them up by name. Register accepts
 * duplicate names, and Find returns the first match. Results point into the list, so they must not
 * be kept across a later Register or UnregisterClass.
 */
#include "framework/db/archive/tburnmasterlist.h"

#include "platform/vcl/exception.h"

void TBurnMasterList::Register(const QString &name, const TBurnEngineClass *engineClass)
{
    FEntries.append({name, engineClass});
}

void TBurnMasterList::UnregisterClass(const TBurnEngineClass *engineClass)
{
    FEntries.removeIf([engineClass](const TBurnMasterEntry &entry) { return entry.Class == engineClass; });
}

const TBurnMasterEntry *TBurnMasterList::Find(const QString &name) const
{
    for (const TBurnMasterEntry &entry : FEntries) {
        if (entry.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

const TBurnMasterEntry &TBurnMasterList::FindOrRaise(const QString &name) const
{
    const TBurnMasterEntry *entry = Find(name);
    if (!entry)
        throw Exception(QStringLiteral("Kein entsprechender BurnMaster: \"%1\"").arg(name));
    return *entry;
}

const TBurnMasterEntry &TBurnMasterList::FindBurnMaster(const QString &name) const
{
    const QString wanted = name.isEmpty() ? DefaultBurnMasterName() : name;
    // An empty name with an empty registry also goes to FindOrRaise, which throws; constFirst
    // therefore runs only on a list that has an entry.
    if (!wanted.isEmpty() || FEntries.isEmpty())
        return FindOrRaise(wanted);
    return FEntries.constFirst();
}

TBurnMasterList &BurnMasterList()
{
    static TBurnMasterList list;
    return list;
}
