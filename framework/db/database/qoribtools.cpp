/*
 * Supports running the external tools gbak and gfix: it makes temporary files and folders, clears
 * away those of ended processes, finds a tool, reads its version and searches its output for
 * errors. The creating and the removing functions are tied together by the name pattern prefix,
 * process id, "-", six characters, suffix; a change to one side must be made on the other.
 * Failures mostly come back as an empty string or 0 instead of an exception.
 */
#include "framework/db/database/qoribtools.h"

#include "framework/db/database/tqoribdb.h"
#include "framework/core/qorfolders.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/core/qorsysutils.h"
#include "platform/vcl/exception.h"
#include "platform/win/winprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A log takes precedence: with one given, no box appears, whatever Silent says. Silent matters
// only without a log.
void ReportError(const QString &Message, QStringList *Log, bool Silent)
{
    if (Log) {
        Log->append(Message);
    } else if (!Silent) {
        ShowErrorBox(Message);
        QCoreApplication::processEvents();
    }
}

QString CreateTempFileName()
{
    // An exception from finding the work folder is turned into the empty name that also stands for
    // a failed creation, so callers have one case to test.
    try {
        return CreateUniqueFile(GetPrivateWorkDir(), QStringLiteral("qor"), QString());
    } catch (const Exception &) {
        return QString();
    }
}

QString CreateUniqueFile(const QString &Dir, const QString &Prefix, const QString &Suffix)
{
    // mkstemps creates with O_EXCL and mode 0600: a name that exists, even
    // as a dangling link planted there, is never opened.
    const QByteArray suffix = QFile::encodeName(Suffix);
    // The process id in the name is what LeftoverEntries later reads to tell whether the creator
    // still runs.
    QByteArray pattern = QFile::encodeName(Dir + Prefix) + QByteArray::number(qint64(getpid())) + "-XXXXXX" + suffix;
    // mkstemps replaces the six X in place and needs the length of the suffix in encoded bytes,
    // hence the size of the QByteArray and not of the QString. The empty file stays on disk and is
    // the caller's to delete.
    const int fd = mkstemps(pattern.data(), int(suffix.size()));
    if (fd < 0)
        return QString();
    ::close(fd);
    return QFile::decodeName(pattern);
}

QString CreateUniqueFolder(const QString &Dir, const QString &Prefix)
{
    // mkdtemp wants the six X at the very end, so a folder name has no suffix. The folder is
    // created with mode 0700.
    QByteArray pattern = QFile::encodeName(Dir + Prefix) + QByteArray::number(qint64(getpid())) + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return QString();
    return QFile::decodeName(pattern);
}

void PrepareToolFile(const QString &FileName)
{
    const QByteArray name = QFile::encodeName(FileName);
    struct stat st {};
    // Removes only the link, not its target. Should a link appear again before the open below,
    // O_NOFOLLOW makes that open fail.
    if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        ::unlink(name.constData());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // An existing file keeps its mode through open.
    ::fchmod(fd, 0600);
    ::close(fd);
}

namespace {

// The entries of Dir (ending with "/") of the kind Filter that a process
// which no longer runs named with Prefix and Suffix, and which belong to this
// user and are of the file type Type (S_IFREG, S_IFDIR); links never count.
QStringList LeftoverEntries(const QString &Dir, const QString &Prefix, const QString &Suffix, QDir::Filters filter,
                            mode_t type)
{
    // Matches what remains between prefix and suffix: for "qor4711-a1B2c3" with prefix "qor" that
    // is "4711-a1B2c3", and the captured id is 4711.
    static const QRegularExpression middle(QStringLiteral("^([0-9]+)-[^/]{6}$"));
    QStringList found;
    const QStringList names = QDir(Dir).entryList(filter | QDir::Hidden | QDir::System | QDir::NoSymLinks
                                                  | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        // The length test keeps prefix and suffix from sharing characters: "abc" starts with "ab"
        // and ends with "bc" but is shorter than both together.
        if (!name.startsWith(Prefix) || !name.endsWith(Suffix) || name.size() < Prefix.size() + Suffix.size())
            continue;
        const QRegularExpressionMatch match =
            middle.match(name.mid(Prefix.size(), name.size() - Prefix.size() - Suffix.size()));
        if (!match.hasMatch())
            continue;
        bool number = false;
        const qint64 pid = match.captured(1).toLongLong(&number);
        // Entries of this process are kept too, since it is running. An id that the system has
        // given to a new process also keeps its entry until that process ends.
        if (!number || WinProcess::IsRunning(pid))
            continue;
        const QString path = Dir + name;
        struct stat st {};
        // Checks type and owner afresh on the path itself, without following a link, as the entry
        // may have changed since the listing.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || (st.st_mode & S_IFMT) != type
            || st.st_uid != geteuid())
            continue;
        found.append(path);
    }
    return found;
}

} // namespace

QStringList RemoveLeftoverFiles(const QString &Dir, const QString &Prefix, const QString &Suffix)
{
    QStringList removed;
    for (const QString &path : LeftoverEntries(Dir, Prefix, Suffix, QDir::Files, S_IFREG)) {
        if (QFile::remove(path))
            removed.append(path);
    }
    return removed;
}

// Empties each leftover folder one level deep and then removes it. The result lists the deleted
// files as well as the folders.
QStringList RemoveLeftoverFolders(const QString &Dir, const QString &Prefix)
{
    QStringList removed;
    for (const QString &path : LeftoverEntries(Dir, Prefix, QString(), QDir::Dirs, S_IFDIR)) {
        const QString folder = path + QLatin1Char('/');
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
            struct stat st {};
            if (::lstat(QFile::encodeName(folder + name).constData(), &st) == 0 && S_ISREG(st.st_mode)
                && QFile::remove(folder + name))
                removed.append(folder + name);
        }
        // rmdir succeeds only on an empty folder, so one that still holds a subfolder or a link
        // stays and is not reported.
        if (QDir().rmdir(path))
            removed.append(path);
    }
    return removed;
}

// Returns true when the output shows an error, not when it is in order.
bool ScanGbakOutput(const QString &FileName, QStringList *Log)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (Log)
            Log->append(QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2")
                            .arg(QDir::toNativeSeparators(FileName), file.errorString()));
        // Unreadable output counts as an error, so a run whose result is unknown is not taken for
        // a success.
        return true;
    }
    const QString text = QString::fromLocal8Bit(file.readAll());
    if (!text.contains(QLatin1String("gbak: ERROR:")))
        return false;
    if (Log) {
        // gbak writes "gbak: ERROR:reason" and "gbak:Exiting ...": take the
        // markers out with or without the blank after them.
        static const QRegularExpression markers(QStringLiteral("gbak: ?|ERROR: ?"));
        QString reasons = text;
        reasons.remove(markers);
        const QStringList lines = reasons.split(QRegularExpression(QStringLiteral("\r?\n")));
        // Once an error marker is found, all non-blank lines go to the log, not just those that
        // carried it.
        for (const QString &line : lines) {
            if (!line.trimmed().isEmpty())
                Log->append(line);
        }
    }
    return true;
}

// The order is the search order of FindServerTool: the folder for the server type, the FIREBIRD
// variable, then the fixed system folders. A type outside the table skips the first entry instead
// of indexing past its end.
QStringList ServerToolRoots(int ServerType)
{
    QStringList roots;
    const QString company = GetCompanyCommonFilesDirDef(QString());
    if (!company.isEmpty() && ServerType >= 0 && ServerType < ServerTypeCount)
        roots << company + QLatin1String(ServerTypes[ServerType].Name) + QLatin1Char('/');
    QString env = GetFirebirdEnv();
    if (!env.isEmpty()) {
        if (!env.endsWith(QLatin1Char('/')))
            env += QLatin1Char('/');
        roots << env;
    }
    roots << QStringLiteral("/opt/firebird/") << QStringLiteral("/usr/");
    return roots;
}

QString FindServerTool(int ServerType, bool Gfix)
{
    const QString tool = Gfix ? QStringLiteral("bin/gfix") : QStringLiteral("bin/gbak");
    for (const QString &root : ServerToolRoots(ServerType)) {
        const QFileInfo info(root + tool);
        if (info.isFile())
            return info.filePath();
    }
    // The fallback is returned without a look whether it exists; GetToolVersion does its own
    // check. GetToolRoot gives an empty string for this path.
    return GetAppPath() + QStringLiteral("IBBackup");
}

// Cuts the tool and the closing slashes off: "/opt/firebird/bin/gbak" gives "/opt/firebird". The
// size test leaves "/" standing for "/bin/gbak".
QString GetToolRoot(const QString &ToolPath)
{
    for (const QLatin1String tool : {QLatin1String("bin/gbak"), QLatin1String("bin/gfix")}) {
        if (ToolPath.endsWith(tool)) {
            QString root = ToolPath.left(ToolPath.size() - tool.size());
            while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
                root.chop(1);
            return root;
        }
    }
    return QString();
}

QString GetFirebirdEnv()
{
    return qEnvironmentVariable("FIREBIRD");
}

void SetFirebirdEnv(const QString &Value)
{
    // An empty value removes the variable instead of setting it to an empty text. The change
    // applies to the whole process.
    if (Value.isEmpty())
        qunsetenv("FIREBIRD");
    else
        qputenv("FIREBIRD", QFile::encodeName(Value));
}

// The major number is in the upper 16 bits, the minor in the lower: 2.5 is 0x00020005 and gives 5.
// The limits are tested from the highest down, so a version between two of them takes the lower
// one's type: 2.3 gives 4. Anything from 3.0 on gives 6.
int ServerTypeOfToolVersion(quint32 version)
{
    if (version >= 0x00030000)
        return 6;
    if (version >= 0x00020005)
        return 5;
    if (version >= 0x00020001)
        return 4;
    if (version >= 0x00020000)
        return 3;
    if (version < 0x00010005)
        return 0;
    return 2;
}

// Starts the tool with -z and reads the version from its output. Failures return 0, the same value
// as a version before 1.5.
int GetToolVersion(const QString &ToolPath)
{
    if (!QFileInfo(ToolPath).isFile())
        return 0;
    std::unique_ptr<QProcess> process =
        WinProcess::Start(ToolPath, {QStringLiteral("-z")}, nullptr, true);
    if (!process)
        return 0;
    int exitCode = 0;
    // gbak ends with an error after its version line (no files given): the
    // exit code says nothing here.
    WinProcess::WaitForExit(*process, exitCode);
    // Both channels are joined, so it does not matter on which one the version line was written.
    const QString output = QString::fromLocal8Bit(process->readAllStandardOutput() +
                                                  process->readAllStandardError());
    // "gbak version LI-V3.0.11.33637 Firebird 3.0"
    static const QRegularExpression versionPattern(QStringLiteral("version \\S*?V(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch match = versionPattern.match(output);
    if (!match.hasMatch())
        return 0;
    const quint32 major = match.captured(1).toUInt();
    const quint32 minor = match.captured(2).toUInt();
    // The limit of 0xFFFF keeps a large minor number from running into the major half: "V3.0"
    // becomes 0x00030000 and gives 6.
    return ServerTypeOfToolVersion(qMin<quint32>(major, 0xFFFF) << 16 | qMin<quint32>(minor, 0xFFFF));
}
