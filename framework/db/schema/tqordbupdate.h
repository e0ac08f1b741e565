#pragma once
// The schema scripts of one database and the version they bring it to, with
// the name of the generator that stores that version in the database.
//
// A holder serves the databases it is registered with; several holders may
// serve one database, each with its own generator, and DependentGenerators
// names the holders that must run before this one. Both sides keep lists
// with reusable empty slots, and registering on one side registers on the
// other.

#include <QList>
#include <QObject>
#include <QStringList>

class TQORIbDb;

class TQORDBUpdate : public QObject
{
    Q_OBJECT
public:
    explicit TQORDBUpdate(QObject *owner = nullptr);

    ~TQORDBUpdate() override;

    TQORIbDb *DefaultDatabase() const { return FDefaultDatabase; }
    // Unregisters from the old database, registers with the new one.
    void SetDefaultDatabase(TQORIbDb *database);

    QStringList &ProcScript() { return FProcScript; }
    void SetProcScript(const QStringList &lines) { FProcScript = lines; }
    QStringList &SqlScript() { return FSqlScript; }
    void SetSqlScript(const QStringList &lines) { FSqlScript = lines; }
    QStringList &UpdateScript() { return FUpdateScript; }
    void SetUpdateScript(const QStringList &lines) { FUpdateScript = lines; }

    // Stored as an identifier of the default database's dialect (3 without
    // one): trimmed; in dialect 1 upper-cased; otherwise a quoted name loses
    // its quotes (doubled quotes inside become one) and keeps its case, any
    // other name is upper-cased.
    QString GeneratorVersionName() const { return FGeneratorVersionName; }
    void SetGeneratorVersionName(const QString &name);

    int DatabaseVersion() const { return FDatabaseVersion; }
    void SetDatabaseVersion(int version) { FDatabaseVersion = version; }

    QStringList &DependentGenerators() { return FDependentGenerators; }

    // Copies scripts, names, version and the database list; the default
    // database and the generator name are taken as they are.
    void Assign(const TQORDBUpdate &source);

    int AddDatabase(TQORIbDb *database);
    int IndexOfDatabase(const TQORIbDb *database) const;
    void RemoveDatabase(int index);
    void RemoveAllDatabases();
    const QList<TQORIbDb *> &Databases() const { return FDatabases; }

    // The value of the version generator; 0 without a name or a generator.
    qint64 GetCurrentVersion(TQORIbDb &database);
    // Creates the generator when needed and sets it; nothing without a name.
    void StoreVersion(TQORIbDb &database, qint64 version);

private:
    TQORIbDb *FDefaultDatabase = nullptr;
    QList<TQORIbDb *> FDatabases;
    QStringList FProcScript;
    QStringList FSqlScript;
    QStringList FUpdateScript;
    QString FGeneratorVersionName;
    int FDatabaseVersion = 0;
    QStringList FDependentGenerators;
};
