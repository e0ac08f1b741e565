/*
 * Wraps system services for the rest of the program: child processes, error texts, SQL date
 * literals, database connection strings, file and folder handling, and version data. RunAndWait
 * builds on StartProcess, and CreateUniqueTempDir makes its folders inside the one
 * GetPrivateWorkDir has checked. The version functions go through IsProgramFile and
 * AppVersionParts, so only the running program has version data, taken from QCoreApplication.
 * Strings set with SetAppVersionInfoString live in a map shared by the whole process; they take
 * precedence in the string lookups but do not affect the numeric version.
 */
#include "framework/core/qorsysutils.h"

#include "platform/ibx/eiberror.h"
#include "platform/vcl/exception.h"
#include "platform/win/knownfolders.h"
#include "platform/win/winprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- Child programs and error texts ----------------------------------------

std::unique_ptr<QProcess> StartProcess(const QString &program, const QStringList &arguments,
                                       quint8 showMode, qint64 &processId,
                                       const QProcessEnvironment *env)
{
    std::unique_ptr<QProcess> process = WinProcess::Start(program, arguments, env);
    processId = process ? process->processId() : 0;
    return process;
}

bool RunAndWait(const QString &program, const QStringList &arguments, int &exitCode,
                quint8 showMode, const TProcessStartedEvent &onStarted,
                const QProcessEnvironment *env)
{
    qint64 processId = 0;
    const std::unique_ptr<QProcess> process = StartProcess(program, arguments, showMode, processId, env);
    if (!process)
        return false;
    if (processId != 0 && onStarted)
        onStarted(processId);
    return WinProcess::WaitForExit(*process, exitCode);
}

QString SysErrorText(int code)
{
    return code == 0 ? QString() : qt_error_string(code);
}

QString LastErrorText()
{
    // errno is overwritten by later library calls, so this has to come right after the failed one.
    return SysErrorText(errno);
}

// ---- SQL literals ----------------------------------------------------------

QString SQLDate(const QDate &d)
{
    return QStringLiteral("CAST('%1' AS DATE)").arg(d.toString(QStringLiteral("yyyy-MM-dd")));
}

QString SQLTime(const QTime &t)
{
    return QStringLiteral("CAST('%1' AS TIME)").arg(t.toString(QStringLiteral("hh:mm:ss.zzz")));
}

QString SQLTimeStamp(const QDateTime &d)
{
    return QStringLiteral("CAST('%1' AS TIMESTAMP)").arg(d.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
}

// ---- Database connection strings --------------------------------------------

void SplitConnectionString(const QString &name, quint8 &protocol, QString &server, QString &path)
{
    server.clear();
    path.clear();
    // Tested before the colon, because a pipe path may contain a drive: \\srv\C:\db.fdb gives
    // server srv and path C:\db.fdb.
    if (name.contains(QLatin1String("\\\\"))) {
        const QString rest = name.mid(2);
        const qsizetype separator = rest.indexOf(QLatin1Char('\\'));
        if (separator < 0)
            throw EIBClientError(QStringLiteral("Unbekannter Fehler"));
        protocol = ProtocolNamedPipe;
        server = rest.left(separator);
        path = rest.mid(separator + 1);
        return;
    }
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    // A colon at index 1 belongs to a drive letter, so C:\db.fdb is local, while srv:C:\db.fdb has
    // its first colon at 3 and splits into srv and C:\db.fdb.
    if (colon >= 0 && colon != 1) {
        const qsizetype at = name.indexOf(QLatin1Char('@'));
        // An "@" wins over the colon, which in srv@C:\db.fdb is part of the path.
        const qsizetype separator = at >= 0 ? at : colon;
        protocol = at >= 0 ? ProtocolSPX : ProtocolTCP;
        server = name.left(separator);
        path = name.mid(separator + 1);
        return;
    }
    protocol = ProtocolLocal;
    path = name;
}

QString BuildConnectionString(quint8 protocol, const QString &server, const QString &path)
{
    switch (protocol) {
    case ProtocolTCP:
        return server + QLatin1Char(':') + path;
    case ProtocolSPX:
        return server + QLatin1Char('@') + path;
    case ProtocolNamedPipe:
        return QLatin1String("\\\\") + server + QLatin1Char('\\') + path;
    case ProtocolLocal:
        return path;
    default:
        return QString();
    }
}

QString ExtractDatabaseFileName(const QString &name)
{
    const qsizetype last = std::max({name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char(':')),
                                     name.lastIndexOf(QLatin1Char('/'))});
    return name.mid(last + 1);
}

QDateTime IscTimeToDateTime(const TIscTime &t)
{
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 3 mean April 2026. The sums are
    // 64-bit so that extreme values reach the range check without overflow.
    const qint64 year = qint64(t.tm_year) + 1900;
    const qint64 month = qint64(t.tm_mon) + 1;
    const bool valid = year >= 1 && year <= 9999 && QDate::isValid(int(year), int(month), t.tm_mday)
                       && QTime::isValid(t.tm_hour, t.tm_min, t.tm_sec);
    if (!valid)
        throw EIBClientError(QStringLiteral("Ungültige Datenkonvertierung"));
    return QDateTime(QDate(int(year), int(month), t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec));
}

// ---- Files and folders --------------------------------------------------------

namespace {

// Base + Number + "." + Ext; without the point when the name had none.
struct NumberedName
{
    QString Base;
    QString Ext;
    bool HasExt = false;

    QString operator()(int number) const
    {
        const QString name = Base + QString::number(number);
        return HasExt ? name + QLatin1Char('.') + Ext : name;
    }
};

// Moves the numbered files up by one, recursing to the highest first so that each target name is
// free when QFile::rename, which does not overwrite, gets to it. With count 3, log3.txt is
// deleted, log2.txt becomes log3.txt and log1.txt becomes log2.txt. A gap ends the recursion: if
// log2.txt is missing, log1.txt moves there and log3.txt stays.
void RotateFileStep(const NumberedName &names, int depth, int count)
{
    const QString current = names(depth);
    if (!QFileInfo::exists(current))
        return;
    if (depth < count) {
        const QString next = names(depth + 1);
        if (QFileInfo::exists(next))
            RotateFileStep(names, depth + 1, count);
        QFile::rename(current, next);
    } else {
        QFile::remove(current);
    }
}

QString WithTrailingSlash(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QString clean = QDir::cleanPath(path);
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

} // namespace

void RotateFile(const QString &fileName, int count)
{
    NumberedName names;
    const qsizetype nameStart = fileName.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot before the file name belongs to a folder: in "/a.b/log" the dot is at 2 and the name
    // starts at 5, so there is no extension.
    names.HasExt = dot >= nameStart;
    names.Base = names.HasExt ? fileName.left(dot) : fileName;
    names.Ext = names.HasExt ? fileName.mid(dot + 1) : QString();
    RotateFileStep(names, 1, count);
    QFile::rename(fileName, names(1));
}

QString GetTempDir()
{
    return WithTrailingSlash(KnownFolderPath(TKnownFolder::Temp));
}

QString GetAssociatedExe(const QString &fileName)
{
    QMimeDatabase mimeDatabase;
    // A bare extension such as ".pdf" is looked up as "x.pdf" by name alone; without the prefix it
    // would read as a hidden file.
    const bool extensionOnly = fileName.startsWith(QLatin1Char('.')) && !fileName.contains(QLatin1Char('/'));
    const QMimeType type = extensionOnly
                               ? mimeDatabase.mimeTypeForFile(QLatin1String("x") + fileName, QMimeDatabase::MatchExtension)
                               : mimeDatabase.mimeTypeForFile(fileName);
    if (!type.isValid() || type.isDefault())
        return QString();

    const std::unique_ptr<QProcess> query = WinProcess::Start(
        QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type.name()}, nullptr, true);
    int exitCode = -1;
    if (!query || !WinProcess::WaitForExit(*query, exitCode) || exitCode != 0)
        return QString();
    const QString desktopId = QString::fromLocal8Bit(query->readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (desktopId.isEmpty())
        return QString();
    // The result is the path of the desktop entry, not of a program binary, and is empty when no
    // applications folder holds it.
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
}

bool SamePath(const QString &a, const QString &b)
{
    return WithTrailingSlash(a) == WithTrailingSlash(b);
}

bool PathStartsWith(const QString &path, const QString &dir)
{
    // The slash added to both sides keeps "/data/ab" from counting as inside "/data/a"; the folder
    // itself does count.
    return WithTrailingSlash(path).startsWith(WithTrailingSlash(dir));
}

QString GetPrivateWorkDir()
{
    const QString temp = KnownFolderPath(TKnownFolder::Temp);
    const QString dir = temp + QStringLiteral("/kvr-") + QString::number(::geteuid());
    const QString cannotCreate = QStringLiteral("Das Verzeichnis %1 konnte nicht angelegt werden.").arg(dir);
    if (temp.isEmpty())
        throw Exception(cannotCreate);
    const QByteArray native = QFile::encodeName(dir);
    // An existing folder is normal after an earlier run, so EEXIST goes on to the checks below
    // instead of failing.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        throw Exception(cannotCreate + QLatin1Char(' ') + SysErrorText(error));
    }

    // Opened without following a link, so that the checks and the mode
    // change below all concern this very folder.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    const bool own = fd >= 0 && ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid();
    // The mask covers the set-id and sticky bits too, so only exactly 0700 passes unchanged;
    // another mode is set to 0700. The test of own comes first, so fchmod is not tried on another
    // user's folder.
    const bool privateMode = own && ((info.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    if (fd >= 0)
        ::close(fd);
    if (!privateMode)
        throw Exception(QStringLiteral("Das Verzeichnis %1 wird nicht verwendet, weil es kein eigenes Verzeichnis "
                                       "des Benutzers ist.").arg(dir));
    return dir + QLatin1Char('/');
}

QString CreateUniqueTempDir()
{
    const QString workDir = GetPrivateWorkDir();
    int failures = 0;
    for (int n = 0;; ++n) {
        const QString candidate = workDir + QStringLiteral("qor") + QString::number(n) + QLatin1Char('/');
        // mkdir tests and creates in one step, so two processes counting through the same numbers
        // cannot both receive one folder.
        if (::mkdir(QFile::encodeName(candidate).constData(), 0700) == 0)
            return candidate;
        const int error = errno;
        // A taken name just leads to the next number and is not counted; the eleventh other error
        // throws, which ends the loop when, say, the disk is full.
        if (error != EEXIST && ++failures == 11)
            throw Exception(QStringLiteral("Fehler bei Ordner \"%1\" erzeugen: %2").arg(candidate, SysErrorText(error)));
    }
}

bool DeleteDirectoryTree(const QString &dir)
{
    if (dir.isEmpty())
        return true;
    QString path = dir;
    // With a trailing slash the system would follow a link to its target, and the link test below
    // would miss it.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QFileInfo info(path);
    // A missing path and a plain file both return true; the file is left in place.
    if (!info.isDir())
        return true;
    if (info.isSymLink())
        return QFile::remove(path);
    // Removes links inside the tree as links, without entering them.
    return QDir(path).removeRecursively();
}

// ---- Version ------------------------------------------------------------------

namespace {

QMap<QString, QString> &AppVersionStrings()
{
    static QMap<QString, QString> strings;
    return strings;
}

QString ProgramFile()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

bool IsProgramFile(const QString &fileName)
{
    const QString own = QFileInfo(ProgramFile()).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so without the first test an
    // unknown program path would equal any missing file.
    return !own.isEmpty() && QFileInfo(fileName).canonicalFilePath() == own;
}

// The application version "4.0.0" as four 16-bit parts, missing ones 0.
bool AppVersionParts(std::array<quint16, 4> &parts)
{
    const QStringList texts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    if (texts.size() > 4)
        return false;
    parts.fill(0);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        bool ok = false;
        const uint value = texts[i].toUInt(&ok);
        // Checked before the narrowing below, which would turn 65536 into 0. An unset version
        // fails here too, because splitting an empty text gives one empty part.
        if (!ok || value > 0xFFFF)
            return false;
        parts[size_t(i)] = quint16(value);
    }
    return true;
}

} // namespace

bool GetFixedFileInfo(const QString &fileName, TFixedFileInfo &info)
{
    std::array<quint16, 4> parts;
    if (!IsProgramFile(fileName) || !AppVersionParts(parts))
        return false;
    // Major goes into the upper 16 bits and minor into the lower: 4.2 gives 0x00040002. The cast
    // keeps the shift out of signed int.
    info.FileVersionMS = quint32(parts[0]) << 16 | parts[1];
    info.FileVersionLS = quint32(parts[2]) << 16 | parts[3];
    info.ProductVersionMS = info.FileVersionMS;
    info.ProductVersionLS = info.FileVersionLS;
    return true;
}

QString GetVersionInfoString(const QString &fileName, const QString &key)
{
    return IsProgramFile(fileName) ? GetAppVersionInfoString(key) : QString();
}

QString GetAppVersionInfoString(const QString &key)
{
    // A string that was set wins even when it is empty, which is why the map is searched rather
    // than read with a default.
    const auto given = AppVersionStrings().constFind(key);
    if (given != AppVersionStrings().cend())
        return *given;
    if (!QCoreApplication::instance())
        return QString();
    if (key == QLatin1String("FileVersion") || key == QLatin1String("ProductVersion")) {
        std::array<quint16, 4> parts;
        if (!AppVersionParts(parts))
            return QString();
        return QStringLiteral("%1.%2.%3.%4").arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]);
    }
    if (key == QLatin1String("ProductName"))
        return QCoreApplication::applicationName();
    if (key == QLatin1String("CompanyName"))
        return QCoreApplication::organizationName();
    return QString();
}

void SetAppVersionInfoString(const QString &key, const QString &value)
{
    AppVersionStrings().insert(key, value);
}

QString FormatFileVersion(quint16 major, quint16 minor, quint16 release, quint16 build, quint8 parts)
{
    const bool withBuild = parts == 4 && build != 0;
    const bool withRelease = (parts >= 3 && release != 0) || withBuild;
    const bool withMinor = (parts >= 2 && minor != 0) || withRelease;
    QString text = QString::number(major);
    if (withMinor)
        text += QLatin1Char('.') + QString::number(minor);
    if (withRelease)
        text += QLatin1Char('.') + QString::number(release);
    if (withBuild)
        text += QLatin1Char('.') + QString::number(build);
    return text;
}

QString GetFileVersionText(const QString &fileName, quint8 parts)
{
    TFixedFileInfo info;
    if (!GetFixedFileInfo(fileName, info))
        return QString();
    return FormatFileVersion(quint16(info.FileVersionMS >> 16), quint16(info.FileVersionMS),
                             quint16(info.FileVersionLS >> 16), quint16(info.FileVersionLS), parts);
}

QString GetAppVersion(quint8 parts)
{
    return GetFileVersionText(ProgramFile(), parts);
}

QString ChangeFileExt(const QString &name, const QString &ext)
{
    const qsizetype slash = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char(':')));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Ext brings its own dot: "a.txt" with ".bak" gives "a.bak". A dot in a folder name, as in
    // "/a.b/log", is not cut at.
    return (dot > slash ? name.left(dot) : name) + ext;
}
