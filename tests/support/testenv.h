#pragma once
// Helpers shared by the test programs.

#include <QString>

namespace TestEnv {

// Private root folder of this test program run (removed at exit).
QString RootDir();

// A fresh, empty folder below RootDir() for one test.
QString NewDir(const QString &hint = QString());

// Writes Bytes to Path, creating folders as needed.
void WriteFile(const QString &path, const QByteArray &bytes);
QByteArray ReadFile(const QString &path);

} // namespace TestEnv
