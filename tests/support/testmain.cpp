// Entry of every test program. Before Qt or the database engine start, all
// folders they write to are pointed into one private temporary folder, so a
// test never touches the user's settings, data or lock files.

#include "framework/core/tqorapplication.h"
#include "platform/win/utf8locale.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    UseUtf8Locale();
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");

    const QString root = TestEnv::RootDir();
    const auto privateDir = [&](const char *name) {
        QString path = root + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(path);
        return path.toLocal8Bit();
    };
    // The program's private work folder lies below the temporary folder; it
    // stays with this test program and the children it starts, so that no
    // other test program's start clears their files as leftovers.
    if (qEnvironmentVariableIsEmpty("KVR_TEST_TMPDIR")) {
        const QByteArray temp = privateDir("tmp");
        qputenv("KVR_TEST_TMPDIR", temp);
        qputenv("TMPDIR", temp);
    }
    qputenv("FIREBIRD_LOCK", privateDir("fblock"));
    qputenv("FIREBIRD_TMP", privateDir("fbtmp"));
    qputenv("XDG_DATA_HOME", privateDir("data"));
    qputenv("XDG_CONFIG_HOME", privateDir("config"));
    const QByteArray runtime = privateDir("runtime");
    QFile::setPermissions(QString::fromLocal8Bit(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);

    TQORApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QOR-Software"));
    // No message box may ever wait for a person: one that a test did not
    // script is answered by this stand-in.
    ScriptedMsgDlg unexpectedMessages;
    return RUN_ALL_TESTS();
}
