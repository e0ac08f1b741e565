// A client database in a folder whose name has an umlaut, in a process
// whose environment names no locale at all (a fresh system, a service): it
// opens, is backed up, shows its true name in the restore's "Information" and
// is restored over itself without being taken for another database.

#include "framework/buttons/tqorbitbtn.h"
#include "framework/db/backupdialogs/tibrestoredlg.h"
#include "framework/db/backupdialogs/tqoribbackuprestore.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testchild.h"
#include "tests/support/testconnection.h"

#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

const char *const ChildVariable = "KVR_TEST_UMLAUT_PATH_CHILD";

} // namespace

// The child part of the next test. Skipped in normal runs.
TEST(UmlautPathChild, BacksUpShowsAndRestoresTheDatabase)
{
    const QString dir = qEnvironmentVariable(ChildVariable);
    if (dir.isEmpty())
        GTEST_SKIP() << "runs only as the child of UmlautPath.InAProcessWithoutLocale";
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/Müller")));
    const QString path = dir + QStringLiteral("/Müller/KVR_DATEN.FB3");
    DbTest::NewDatabaseFile(3, path);
    DbTest::CreateRowsTable(path, 4);

    DbTest::ClientConnection connection(path);
    connection.db.Open();
    const QString file = dir + QStringLiteral("/Müller/Sicherung.bak");
    QStringList log;
    ASSERT_TRUE(connection.db.Backup(file, TQORIbDb::bmAutomatic, 0, nullptr, false, 2, &log, QString()))
        << log.join(QLatin1Char('\n')).toStdString();
    DbTest::Exec(path, QStringLiteral("insert into T values (5, 'nach der Sicherung')"));

    TqorIBBackupRestore component;
    component.SetDefaultDir(dir + QLatin1Char('/'));
    TqorIBBRDatabaseItem *client = component.Databases().Add();
    client->SetDatabase(&connection.db);
    client->SetDatabaseName(QStringLiteral("Mandantendatenbank"));
    ASSERT_TRUE(connection.db.CheckDBNameOnRestore());

    ScriptedMsgDlg messages;
    TIBRestoreDlg dialog(&component, nullptr);
    dialog.show();
    dialog.EditName->setText(file);
    dialog.btnInfo->click();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Last().Text().contains(QStringLiteral("DB-Name:  ") + path + QStringLiteral("\r\n")))
        << messages.Last().Text().toStdString();

    dialog.btnUebernehmen->click();
    ASSERT_EQ(messages.Messages().size(), 2u) << messages.Last().Text().toStdString();
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Die Datenrücksicherung wurde ordnungsgemäß beendet."));
    EXPECT_EQ(DbTest::Value(path, QStringLiteral("select count(*) from T")), 4);
}

TEST(UmlautPath, InAProcessWithoutLocale)
{
    auto child = TestChild::Start("UmlautPathChild.BacksUpShowsAndRestoresTheDatabase", ChildVariable,
                                  TestEnv::NewDir(QStringLiteral("umlaut")), false, {"LANG", "LC_ALL", "LC_CTYPE"});
    ASSERT_TRUE(child->waitForFinished(120000));
    const QString output = QString::fromUtf8(child->readAll());
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child->exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("[  SKIPPED ]"))) << output.toStdString();
}
