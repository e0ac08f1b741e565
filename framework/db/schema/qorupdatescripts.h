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
// Every statement runs in the database's default transaction and is
// committed on its own; a failing one is rolled back, logged and passed
// over, so one bad statement never stops an update.

#include <QString>
#include <QStringList>

class TQORProgressStatus;
class TQORDBUpdate;
class TQORIbDb;

// Runs the holder's scripts over the version range; each processed line
// steps the first bar of Progress (when given) by one. Failures are added to Log, headed by
// "Update (<generator>) von Version <From> nach <To>".
void ExecuteUpdateScripts(TQORDBUpdate &update, TQORIbDb &database, TQORProgressStatus *progress, qint64 to,
                          qint64 from, QStringList &log);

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
