#pragma once
// Free routines around the server's command-line tools (the backup tool gbak
// and the maintenance tool gfix): finding them, judging their output, the
// FIREBIRD variable that tells a tool where its installation lies, and the
// work files of backup and restore.
//
// A log is a QStringList owned by the caller; null means "no log".

#include <QString>
#include <QStringList>

// With Log: Message is appended to it. Without Log and unless Silent: Message
// is shown in the standard error box (error icon, OK), then pending events
// are processed.
void ReportError(const QString &Message, QStringList *Log, bool Silent);

// A new, empty file "qor..." with a unique name in the user's private work
// folder, mode 0600, created exclusively (an existing name or a symbolic link
// in its place is never opened). Its full path; empty when it could not be
// made.
QString CreateTempFileName();
// The same in Dir (ending with "/"), named Prefix + the id of this process
// + "-" + a unique part + Suffix. Work files of backup and restore get such
// names, so that two programs of the same user never work on one file and a
// later start can tell whose a file left behind was.
QString CreateUniqueFile(const QString &Dir, const QString &Prefix, const QString &Suffix);
// The same for a new, empty folder of mode 0700 (whatever the umask), for
// work that others must not reach while it is written. Empty when it could
// not be made.
QString CreateUniqueFolder(const QString &Dir, const QString &Prefix);
// Makes FileName an empty file of mode 0600 for a backup tool to write
// into: the tool keeps the mode of a file it finds, and would make a new one
// readable by all under the usual umask. A symbolic link in its place is
// removed, not followed. A file that cannot be made so (a missing folder)
// the tool cannot write either, and its run says why.
void PrepareToolFile(const QString &FileName);
// Removes the files of Dir (ending with "/") that CreateUniqueFile named
// with Prefix and Suffix for a process that no longer runs, when they belong
// to this user; links and anything but plain files stay. The paths removed.
QStringList RemoveLeftoverFiles(const QString &Dir, const QString &Prefix, const QString &Suffix);
// The same for the folders CreateUniqueFolder named with Prefix: a folder is
// removed with the plain files in it, and stays when anything else is in it.
QStringList RemoveLeftoverFolders(const QString &Dir, const QString &Prefix);

// Judges the message file a backup tool run wrote. True means failure:
// - the file holds "gbak: ERROR:": its lines are appended to Log (when given)
//   with the "gbak:" and "ERROR:" markers taken out, leaving the reasons;
// - the file cannot be read: the reason is appended to Log (when given).
// False otherwise.
bool ScanGbakOutput(const QString &FileName, QStringList *Log);

// The folders below which a tool is looked for, in order, each ending with
// "/": the maker's common program-files folder + the server type's name, the
// folder named by FIREBIRD (when set), the installation of the Firebird
// project's own installer (/opt/firebird/) and that of the system's packages
// (/usr/). Folders that cannot be named are left out.
QStringList ServerToolRoots(int ServerType);
// The first existing "bin/gbak" (Gfix: "bin/gfix") below ServerToolRoots;
// when there is none, "IBBackup" in the program's folder, unchecked.
QString FindServerTool(int ServerType, bool Gfix);
// The installation folder of a tool path ending in "bin/gbak" or "bin/gfix",
// without a trailing "/"; empty for any other path.
QString GetToolRoot(const QString &ToolPath);

// FIREBIRD of the own process; an empty Value removes it.
QString GetFirebirdEnv();
void SetFirebirdEnv(const QString &Value);

// The server type (index in ServerTypes) of a tool, asked from the tool
// itself ("-z" prints its version): 3.0 and later 6, 2.5 5, 2.1 4, 2.0 3,
// 1.5 up to 2.0 2, below 1.5 0. 0 when the tool does not run or names no
// version.
int GetToolVersion(const QString &ToolPath);
// The same mapping for a version given as (major << 16) | minor.
int ServerTypeOfToolVersion(quint32 version);
