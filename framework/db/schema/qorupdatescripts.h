#pragma once
// The runner of a schema's three scripts.
//
// SqlScript holds one structure statement per line. Before it runs, the
// runner reads which user objects exist; a statement that creates something
// runs only when its object is missing, one that drops or alters something
// only when it exists, everything else always. A CREATE TABLE line and the
// ALTER TABLE ... ADD lines of its further columns become one statement.
// UpdateScript holds numbered sections ("2!") of statements ended by "!";
// a section runs when it lies in the range From < section <= To.
// ProcScript holds statements ended by "!" (views, triggers, procedures)
// and runs completely every time.
//
// Every statement runs in the database's default transaction; a failing
// one is undone, logged and passed over, so one bad statement never stops
// an update. In a database that had a schema before (From above 0) the
// structure statements that added a missing object are logged as well.
// Statements that only change rows share one transaction until a statement
// of another kind or the end of their section (the engine's statement
// savepoint undoes a failing one alone); every other statement is committed
// on its own. Each commit of the update script notes, in the
// description of the version generator, how far it got, so that an update
// killed before its version was stored adds no row twice when it runs
// again. The progress window is updated at most once per the database's
// UpdateProgressInterval.

#include <QString>
#include <QStringList>

class TQORProgressStatus;
class TQORDBUpdate;
class TQORIbDb;

// Runs the holder's scripts over the version range; each processed line
// steps the first bar of Progress (when given) by one. Failures, and the
// objects added to an older database, are added to Log, headed by
// "Update (<generator>) von Version <From> nach <To>".
void ExecuteUpdateScripts(TQORDBUpdate &update, TQORIbDb &database, TQORProgressStatus *progress, qint64 to,
                          qint64 from, QStringList &log);

// Removes the note of a killed run from the version generator once its
// version is stored.
void ClearUpdateNote(TQORIbDb &database, const QString &generatorName);

// Drops the views, triggers and procedures that depend on Name, their own
// dependents first, and puts the statements that re-create them in front of
// List, each object before those that depend on it. An object whose create
// statement cannot be read back is logged and not dropped.
void DeleteDependencies(TQORIbDb &database, const QString &name, QStringList &list, QStringList &log);

// The create statements of existing objects, read back from the system
// tables. Throw when the system tables cannot be read.
QString BuildViewDDL(TQORIbDb &database, const QString &name);
QString BuildTriggerDDL(TQORIbDb &database, const QString &name);
QString BuildProcedureDDL(TQORIbDb &database, const QString &name);
