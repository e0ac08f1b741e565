#pragma once
// The registry of disc-writing engines: one process-wide list of entries
// (name, engine class). Engine modules register themselves; the program
// itself registers none, so the list stays empty and the backup dialog
// offers no disc target.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class TqorBurnEngine;

// An engine class: how to make an engine for a writing component.
struct TBurnEngineClass
{
    std::function<TqorBurnEngine *(QObject *owner, const TBurnEngineClass *engineClass)> Create;
};

struct TBurnMasterEntry
{
    QString Name;
    const TBurnEngineClass *Class = nullptr;
};

class TBurnMasterList
{
public:
    void Register(const QString &name, const TBurnEngineClass *engineClass);
    // Deletes every entry of the class.
    void UnregisterClass(const TBurnEngineClass *engineClass);
    int Count() const { return int(FEntries.size()); }
    bool IsEmpty() const { return FEntries.isEmpty(); }

    // The entry of Name (letter case ignored), else nullptr.
    const TBurnMasterEntry *Find(const QString &name) const;
    // Raises Exception "Kein entsprechender BurnMaster: "<name>"" when none.
    const TBurnMasterEntry &FindOrRaise(const QString &name) const;
    // An empty name means the default engine (none is named in this
    // program): a name, or an empty registry, goes to FindOrRaise;
    // otherwise the first entry.
    const TBurnMasterEntry &FindBurnMaster(const QString &name) const;

    // The engine asked for by an empty name; empty in this program.
    static QString DefaultBurnMasterName() { return QString(); }

private:
    QList<TBurnMasterEntry> FEntries;
};

// The one registry of the process.
TBurnMasterList &BurnMasterList();
