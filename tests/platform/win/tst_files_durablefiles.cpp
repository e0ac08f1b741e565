// The durable file steps: a rename that never replaces a file (nor a link)
// at its target, and syncs that tell a missing file.

#include "platform/win/durablefiles.h"
#include "tests/support/testenv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(DurableFiles, RenameNeverReplacesWhatIsAtTheTarget)
{
    const QString dir = TestEnv::NewDir();
    const QString built = dir + QStringLiteral("/neu.tmp");
    const QString target = dir + QStringLiteral("/daten.fb3");
    Write(built, "neu");
    Write(target, "alt");
    EXPECT_EQ(RenameNoReplace(built, target), EEXIST);
    EXPECT_EQ(Read(target), QByteArray("alt"));
    EXPECT_EQ(Read(built), QByteArray("neu"));

    // A dangling link counts as taken too.
    QFile::remove(target);
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/nirgends"), target));
    EXPECT_EQ(RenameNoReplace(built, target), EEXIST);
    EXPECT_TRUE(QFile::exists(built));

    QFile::remove(target);
    EXPECT_EQ(RenameNoReplace(built, target), 0);
    EXPECT_EQ(Read(target), QByteArray("neu"));
    EXPECT_FALSE(QFile::exists(built));
}

TEST(DurableFiles, SyncsTellWhatCouldNotBeSynced)
{
    const QString dir = TestEnv::NewDir();
    const QString file = dir + QStringLiteral("/daten.fb3");
    Write(file, "daten");
    EXPECT_EQ(SyncFileToDisk(file), 0);
    EXPECT_EQ(SyncFolderToDisk(dir), 0);
    EXPECT_EQ(SyncFileToDisk(dir + QStringLiteral("/fehlt")), ENOENT);
    EXPECT_EQ(SyncFolderToDisk(file), ENOTDIR);
}
