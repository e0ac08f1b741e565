#pragma once
// The client database as a first start builds it: the data module creates a
// new database and brings it to version 4 from the program's own scripts.
// It is built once per test program; every test works on a copy of it.

#include "app/start/tdmdaten.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/core/qorfolders.h"
#include "platform/ibx/tibsql.h"
#include "platform/vcl/exception.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

namespace SchemaTest {

// What the first build left behind: the file and what went wrong on the way
// (messages shown, the update log of failing statements).
struct Build
{
    QString path;
    QStringList problems;
};

inline Build BuildClientDatabase()
{
    Build build;
    const QString dataDir = TestEnv::NewDir(QStringLiteral("schema"));
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataDir.toLocal8Bit());
    ProgramDirName = QStringLiteral("QOR-Kolvarendaten");
    build.path = dataDir + QStringLiteral("/QOR-Software/Daten/KVR_DATEN.FB3");

    // The update log has a fixed name per database file; an old one would
    // hide what this build logs.
    QString logFile;
    {
        TQORIbDb probe;
        probe.SetDatabaseNumber(3);
        probe.SetDatabaseName(build.path);
        logFile = probe.UpdateLogFileName();
    }
    QFile::remove(logFile);
    {
        ScriptedMsgDlg messages;
        TdmDaten dm;
        if (!dm.dbMandant->Connected())
            build.problems << QStringLiteral("not connected: ") + dm.LastError();
        for (const auto &message : messages.Messages())
            build.problems << QStringLiteral("message: ") + message.Text();
    }
    if (QFileInfo::exists(logFile)) {
        build.problems << QStringLiteral("update log:\n") + QString::fromUtf8(TestEnv::ReadFile(logFile));
        QFile::remove(logFile);
    }
    qputenv("XDG_DATA_HOME", oldDataHome);
    return build;
}

inline const Build &Template()
{
    static const Build build = BuildClientDatabase();
    return build;
}

// A private copy of the freshly built client database at Path; fails when
// the build itself went wrong.
inline testing::AssertionResult NewClientDatabase(QString &path)
{
    const Build &build = Template();
    if (!build.problems.isEmpty())
        return testing::AssertionFailure() << build.problems.join(QLatin1Char('\n')).toStdString();
    path = TestEnv::NewDir(QStringLiteral("client")) + QStringLiteral("/KVR_DATEN.FB3");
    if (!QFile::copy(build.path, path))
        return testing::AssertionFailure() << "the client database could not be copied to " << path.toStdString();
    return testing::AssertionSuccess();
}

// The rows of a query, each row's columns joined by "|" (NULL as "<null>").
inline QStringList Rows(DbTest::Session &session, const QString &query)
{
    QStringList rows;
    session.Exec(query);
    while (!session.sql.Eof()) {
        QStringList columns;
        for (int i = 0; i < session.sql.FieldCount(); ++i) {
            const TIBXSQLVAR &field = session.sql.Field(i);
            columns << (field.IsNull() ? QStringLiteral("<null>") : field.AsString());
        }
        rows << columns.join(QLatin1Char('|'));
        session.sql.Next();
    }
    session.sql.Close();
    return rows;
}

// Runs a statement; the engine's message when it fails, else empty.
inline QString Failure(DbTest::Session &session, const QString &statement)
{
    try {
        session.Exec(statement);
        session.sql.Close();
    } catch (const Exception &e) {
        return e.Message().isEmpty() ? QStringLiteral("(failed without a message)") : e.Message();
    }
    return QString();
}

} // namespace SchemaTest
