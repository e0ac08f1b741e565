/*
 * Wraps the system calls for flushing and renaming and passes a failure on as its errno value.
 * Flushing opens the path just for the one fsync and closes it again.
 */
#include "platform/win/durablefiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int Sync(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // The error number is taken before close, which may overwrite errno.
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

} // namespace

int SyncFileToDisk(const QString &path)
{
    return Sync(path, O_RDONLY);
}

int SyncFolderToDisk(const QString &folder)
{
    // A folder cannot be opened for writing, but fsync accepts a read-only descriptor; O_DIRECTORY
    // refuses a path that is no folder.
    return Sync(folder, O_RDONLY | O_DIRECTORY);
}

int RenameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // A file system that cannot refuse the target itself: checked here.
    if (errno != EINVAL)
        return errno;
    // exists() follows links and reports a dangling one as missing, hence the second test.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return EEXIST;
    return std::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}
