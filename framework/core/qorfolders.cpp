/*
 * Builds the folder paths the program keeps its files in, and stores a window rectangle in the
 * registry as 16 bytes. Paths grow in steps: a base from the desktop or from DataDirOverride, then
 * the company name, then ProgramDirName, and an empty base passes through as an empty result.
 * Nothing is cached, so each call reads the global names anew and they must be set before the
 * first one. Saving and loading the bounds share one byte layout, so a change to one side has to
 * be made in the other.
 */
#include "framework/core/qorfolders.h"

#include "platform/vcl/exception.h"
#include "platform/vcl/tregistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

QString ProgramDirName;
QString DataDirOverride;
QString FormRegistryKeyPrefix;

namespace {

const QString companyDirName = QStringLiteral("QOR-Software");
const QString boundsName = QStringLiteral("Bounds");

QString WithoutTrailingSlash(QString path)
{
    // A lone "/" is kept, because chopping it would turn the root into an empty path, which means
    // no folder here.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString WithTrailingSlash(const QString &path)
{
    // An empty path stays empty; a slash added to it would name the root folder.
    return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// Creates Dir with all missing parents; ShownName is the folder as the error
// message names it.
void ForceDirectory(const QString &dir, const QString &shownName)
{
    if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir))
        throw Exception(QStringLiteral("Das Verzeichnis %1 konnte nicht angelegt werden.").arg(shownName));
}

// Base + Name + "/", created; empty when Base is empty.
QString CreatedSubDir(const QString &base, const QString &name)
{
    if (base.isEmpty())
        return QString();
    const QString dir = WithTrailingSlash(base) + name + QLatin1Char('/');
    ForceDirectory(dir, dir);
    return dir;
}

// Takes the getter as a function and calls it inside the try, so that its exceptions and its empty
// results both end in DefaultDir.
template <typename Getter>
QString OrDefault(Getter getter, const QString &defaultDir)
{
    try {
        const QString dir = getter();
        return dir.isEmpty() ? defaultDir : dir;
    } catch (const std::exception &) {
        return defaultDir;
    }
}

} // namespace

QString GetSpecialFolderPath(TKnownFolder folder)
{
    return WithTrailingSlash(KnownFolderPath(folder));
}

QString GetAppPath()
{
    return WithTrailingSlash(QCoreApplication::applicationDirPath());
}

QString GetCommonAppDataDir()
{
    QString dir = WithoutTrailingSlash(DataDirOverride);
    if (dir.isEmpty()) {
        const QString base = KnownFolderPath(TKnownFolder::CommonAppData);
        if (base.isEmpty())
            return QString();
        dir = base + QLatin1Char('/') + companyDirName;
    }
    ForceDirectory(dir, dir);
    return WithTrailingSlash(dir);
}

QString GetCompanyDataDir()
{
    return GetCommonAppDataDir();
}

QString GetCompanyDataDirDef(const QString &defaultDir)
{
    return OrDefault(GetCompanyDataDir, defaultDir);
}

QString GetProgramDataDir()
{
    return CreatedSubDir(GetCompanyDataDir(), ProgramDirName);
}

QString GetCompanyCommonFilesDir()
{
    return CreatedSubDir(KnownFolderPath(TKnownFolder::CommonProgramFiles), companyDirName);
}

QString GetCompanyCommonFilesDirDef(const QString &defaultDir)
{
    return OrDefault(GetCompanyCommonFilesDir, defaultDir);
}

QString GetUserCompanyDir()
{
    return CreatedSubDir(KnownFolderPath(TKnownFolder::UserAppData), companyDirName);
}

QString GetUserProgramDir()
{
    // This step creates the company folder as a side effect, while the program folder below it is
    // only named.
    const QString base = GetUserCompanyDir();
    return base.isEmpty() ? QString() : base + ProgramDirName + QLatin1Char('/');
}

QString GetUserProgramDirDef(const QString &defaultDir)
{
    return OrDefault(GetUserProgramDir, defaultDir);
}

bool SaveFormBounds(const QString &key, const QRect &r)
{
    TRegistry registry;
    if (!registry.OpenKey(key, true))
        return false;
    // QRect's right() and bottom() are the last pixel inside; the stored
    // edges are the first one outside.
    const qint32 edges[4] = {r.left(), r.top(), qint32(qint64(r.left()) + r.width()),
                             qint32(qint64(r.top()) + r.height())};
    QByteArray data(sizeof(edges), Qt::Uninitialized);
    // Left 10 with width 100 is stored as 10 and 110, although right() gives 109.
    for (int i = 0; i < 4; ++i)
        qToLittleEndian(edges[i], data.data() + 4 * i);
    registry.WriteBinaryData(boundsName, data);
    registry.CloseKey();
    return true;
}

bool LoadFormBounds(const QString &key, QRect &r)
{
    r = QRect();
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(key) || registry.GetDataType(boundsName) != TRegDataType::rdBinary)
        return false;
    QByteArray data;
    try {
        data = registry.ReadBinaryData(boundsName);
    } catch (const ERegistryException &) {
        return false; // a damaged value is as good as none
    }
    if (data.size() != 16)
        return false;
    qint32 edges[4];
    for (int i = 0; i < 4; ++i)
        edges[i] = qFromLittleEndian<qint32>(data.constData() + 4 * i);
    // Undoes the shift of the stored edges: 110 becomes the inclusive 109 again. The 64-bit step
    // keeps the subtraction from overflowing at the smallest 32-bit value.
    r = QRect(QPoint(edges[0], edges[1]), QPoint(qint32(qint64(edges[2]) - 1), qint32(qint64(edges[3]) - 1)));
    return true;
}
