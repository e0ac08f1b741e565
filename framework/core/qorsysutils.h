#pragma once
// Operating-system services of the framework: child programs, system error
// texts, SQL literals, database connection strings, numbered log files,
// temporary and work folders, path comparison and the program's version.
//
// Folder results end with "/". Paths compare case-sensitively, as the file
// system does.

#include <QDate>
#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <memory>

// ---- Child programs and error texts ----------------------------------------

using TProcessStartedEvent = std::function<void(qint64 processId)>;

// Starts Program with Arguments (never through a shell), in the caller's
// folder and environment plus the variables of Env (may be null), which reach
// only the child. ShowMode (0 normal, 1 minimised, 2 maximised, 3 hidden) has
// no effect: the tools the program runs have no window of their own here.
// Returns the running child and its ProcessId, or null and 0 when it could not
// be started. The child's output is discarded; destroying the result while
// the child runs kills it.
std::unique_ptr<QProcess> StartProcess(const QString &program, const QStringList &arguments,
                                       quint8 showMode, qint64 &processId,
                                       const QProcessEnvironment *env = nullptr);

// StartProcess, then OnStarted (may be empty) with the process id, then waits
// for the child's end. Meanwhile windows keep painting and timers keep running,
// but keyboard and mouse input is thrown away (WinProcess::WaitForExit). True and ExitCode
// when the child ended by itself; false when it could not be started or was
// killed by a signal.
bool RunAndWait(const QString &program, const QStringList &arguments, int &exitCode,
                quint8 showMode = 0, const TProcessStartedEvent &onStarted = {},
                const QProcessEnvironment *env = nullptr);

// The system's text for an errno value; empty for 0.
QString SysErrorText(int code);
// SysErrorText(errno): call it right after the failing call.
QString LastErrorText();

// ---- SQL literals ----------------------------------------------------------

// CAST('2024-03-01' AS DATE)
QString SQLDate(const QDate &d);
// CAST('10:05:07.005' AS TIME): always ":" and three millisecond digits.
QString SQLTime(const QTime &t);
// CAST('2024-03-01 10:05:07.005' AS TIMESTAMP)
QString SQLTimeStamp(const QDateTime &d);

// ---- Database connection strings --------------------------------------------

// Protocols as the database client counts them.
enum : quint8 { ProtocolTCP = 0, ProtocolSPX = 1, ProtocolNamedPipe = 2, ProtocolLocal = 3 };

// "host:/path" and "host/port:/path" give TCP with server "host" or
// "host/port"; "srv@path" (with a ":" in it) SPX; "\\srv\path" named pipes;
// a plain "/path" local with an empty server. A ":" as second character is a
// drive letter, not a server. Throws EIBClientError for "\\" without a second
// "\".
void SplitConnectionString(const QString &name, quint8 &protocol, QString &server, QString &path);
// The inverse of SplitConnectionString; empty for an unknown protocol.
QString BuildConnectionString(quint8 protocol, const QString &server, const QString &path);
// The part after the last "\", ":" or "/".
QString ExtractDatabaseFileName(const QString &name);

// The date and time structure of the database client (the fields of C's tm).
struct TIscTime
{
    int tm_sec = 0;
    int tm_min = 0;
    int tm_hour = 0;
    int tm_mday = 1;
    int tm_mon = 0;  // 0 is January
    int tm_year = 0; // years since 1900
};

// Local date and time of T; throws EIBClientError "Ungültige
// Datenkonvertierung" when T is no valid date (years 1 to 9999) and time.
QDateTime IscTimeToDateTime(const TIscTime &t);

// ---- Files and folders --------------------------------------------------------

// Keeps Count numbered older copies of FileName: "log.txt" becomes
// "log1.txt", "log1.txt" becomes "log2.txt" and so on; the copy that would
// get number Count + 1 is deleted (with Count 0 the old "log1.txt"). A name
// without extension gets plain numbers ("log1"). Failures are ignored.
void RotateFile(const QString &fileName, int count);

// Name with its extension replaced by Ext (which brings its own "."), or
// Ext appended when the last path part has none. A database name
// "host:/path" counts its server part as a path part.
QString ChangeFileExt(const QString &name, const QString &ext);

// The temporary folder ($TMPDIR or /tmp); empty when it does not exist.
QString GetTempDir();

// The desktop file of the application that opens FileName (a file, or an
// extension such as ".pdf") by default; empty when there is none or the
// desktop's xdg-mime is not installed.
QString GetAssociatedExe(const QString &fileName);

// Whether A and B name the same folder, after cleaning and with a trailing
// "/" on both.
bool SamePath(const QString &a, const QString &b);
// Whether Path is Dir or lies below it, whole path parts compared:
// "/daten/x" lies in "/daten", "/datenX/a" does not. Every path lies in "".
bool PathStartsWith(const QString &path, const QString &dir);

// The user's private work folder below the temporary folder ("kvr-" + user
// id, mode 0700), created when missing. Throws Exception when it cannot be
// created or is a symbolic link, no folder, or owned by another user.
QString GetPrivateWorkDir();
// A new, empty folder "qor<n>/" (mode 0700) in the private work folder; an
// existing name is skipped. Throws Exception after eleven failed creations.
QString CreateUniqueTempDir();
// Deletes Dir with everything in it. True at once for an empty name or a
// folder that does not exist. Symbolic links are deleted, never followed, so
// nothing outside the tree is touched; a Dir that is itself a link loses only
// the link.
bool DeleteDirectoryTree(const QString &dir);

// ---- Version ------------------------------------------------------------------
// Only the program file has a version: the build's version, which start-up
// sets as QCoreApplication::applicationVersion(). Other files have none.

struct TFixedFileInfo
{
    quint32 FileVersionMS = 0;    // major << 16 | minor
    quint32 FileVersionLS = 0;    // release << 16 | build
    quint32 ProductVersionMS = 0;
    quint32 ProductVersionLS = 0;
};

bool GetFixedFileInfo(const QString &fileName, TFixedFileInfo &info);

// A text of the version information: of the program file what
// SetAppVersionInfoString gave, else for "FileVersion" and "ProductVersion"
// the four-part version, for "ProductName" the application name and for
// "CompanyName" the organisation; empty otherwise and for every other file.
QString GetVersionInfoString(const QString &fileName, const QString &key);
QString GetAppVersionInfoString(const QString &key);
// Set by start-up, before the version texts are asked for.
void SetAppVersionInfoString(const QString &key, const QString &value);

// The version text of up to Parts (1 to 4) parts, trailing zero parts
// dropped, inner ones kept: 2.0.0.7 gives "2.0.0.7" with Parts 4, "2" with 3.
QString FormatFileVersion(quint16 major, quint16 minor, quint16 release, quint16 build, quint8 parts);
// FormatFileVersion of the file's version; empty when it has none.
QString GetFileVersionText(const QString &fileName, quint8 parts);
QString GetAppVersion(quint8 parts);
