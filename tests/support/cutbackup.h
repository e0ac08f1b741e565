#pragma once
// A backup of the program whose container is sound while the engine's data
// in it end half way: its restore meets the end of the data early.

#include "framework/db/database/tqoribdb.h"
#include "tests/support/testenv.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace TestBackups {

// The backup of the database of Db, written in Dir.
inline QString CutBackup(TQORIbDb &db, const QString &dir)
{
    const QString tool = dir + QStringLiteral("/tool.fbk");
    QStringList log;
    EXPECT_TRUE(db.GbakBackup(tool, &log, 0, nullptr)) << log.join(QLatin1Char('\n')).toStdString();
    const QByteArray whole = TestEnv::ReadFile(tool);
    TestEnv::WriteFile(tool, whole.left(whole.size() / 2));
    const QString file = dir + QStringLiteral("/d.bak");
    EXPECT_TRUE(db.PackBackup(tool, file, 0, nullptr, 1, &log, QString(), TQORIbDb::bmAutomatic))
        << log.join(QLatin1Char('\n')).toStdString();
    return file;
}

} // namespace TestBackups
