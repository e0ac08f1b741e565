/*
 * Numbers fresh folders below one temporary root, made on first use, and reads and writes whole
 * files for the tests.
 */
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <stdexcept>

namespace TestEnv {

namespace {
QTemporaryDir &root()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kvrtest-XXXXXX"));
    return dir;
}
std::atomic<int> counter{0};
} // namespace

QString RootDir()
{
    return root().path();
}

QString NewDir(const QString &hint)
{
    // The shared counter keeps names apart even when hints repeat: a first call with "db" ends in
    // /t1-db, a second in /t2-db.
    QString path = RootDir() + QStringLiteral("/t%1%2").arg(++counter).arg(hint.isEmpty() ? QString() : QLatin1Char('-') + hint);
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot create test folder");
    return path;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // An unreadable file looks just like an empty one; the test server's Kill() then parses
    // process id 0 and returns false.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace TestEnv
