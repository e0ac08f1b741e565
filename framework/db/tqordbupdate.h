#pragma once
// The schema scripts of one database and the version they bring it to, with
// the name of the generator that stores that version in the database.

#include <QObject>
#include <QStringList>

class TQORIbDb;

class TQORDBUpdate : public QObject
{
    Q_OBJECT
public:
    explicit TQORDBUpdate(QObject *owner = nullptr);

    TQORIbDb *DefaultDatabase() const { return FDefaultDatabase; }
    void SetDefaultDatabase(TQORIbDb *database) { FDefaultDatabase = database; }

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

    // Copies scripts, names and version; the generator name unchanged.
    void Assign(const TQORDBUpdate &source);

private:
    TQORIbDb *FDefaultDatabase = nullptr;
    QStringList FProcScript;
    QStringList FSqlScript;
    QStringList FUpdateScript;
    QString FGeneratorVersionName;
    int FDatabaseVersion = 0;
    QStringList FDependentGenerators;
};
