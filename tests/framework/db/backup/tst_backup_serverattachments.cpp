// A restore onto a server database that another session has open, on a
// server that gives every attachment a cache of its own (SuperClassic): the
// restore dialog names the other sessions before anything is asked, and the
// database stays as it is.

#include "framework/buttons/tqorbitbtn.h"
#include "framework/core/qormodalresult.h"
#include "framework/db/backupdialogs/tibrestoredlg.h"
#include "framework/db/backupdialogs/tqoribbackuprestore.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/messages/qormsgdlgtlb.h"
#include "platform/ibx/tibtransaction.h"
#include "tests/support/freeport.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testenv.h"
#include "tests/support/testserver.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The test machines' server, started by their script and then started
// again in SuperClassic mode in the same folder.
class TSuperClassicServer
{
public:
    // Every early return leaves Running false. Missing is set only when a needed file does not
    // exist, so the test can tell a machine without Firebird, where it may skip, from a server
    // that failed to start.
    TSuperClassicServer()
    {
        for (const QString &file : {TestServer::Script(), QStringLiteral("/usr/sbin/firebird"),
                                    QStringLiteral("/usr/bin/gbak")}) {
            if (!QFileInfo::exists(file)) {
                Missing = file;
                return;
            }
        }
        Dir = TestEnv::NewDir(QStringLiteral("superclassic"));
        Port = FreeLoopbackPort();
        if (QProcess::execute(QStringLiteral("bash"), {TestServer::Script(), QStringLiteral("start"), Dir,
                                                       QString::number(Port), TestServer::Instance::Password()})
            != 0)
            return;
        // ServerMode is read when a server starts, so the one the script started is stopped before
        // the line is added, and a new process then reads it.
        Stop();
        // Appending keeps the settings already in the file; a write result of 0 or -1 both count
        // as failure.
        QFile conf(Dir + QStringLiteral("/firebird.conf"));
        if (!conf.open(QIODevice::Append) || conf.write("ServerMode = SuperClassic\n") <= 0)
            return;
        // Closing flushes the buffered line to disk before the new server process looks for it.
        conf.close();
        QProcess server;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // FIREBIRD points the server at this folder's firebird.conf, and FIREBIRD_LOCK keeps its
        // lock files apart from those of any other server on the machine.
        env.insert(QStringLiteral("FIREBIRD"), Dir);
        env.insert(QStringLiteral("FIREBIRD_LOCK"), Dir + QStringLiteral("/lock"));
        server.setProcessEnvironment(env);
        server.setProgram(QStringLiteral("/usr/sbin/firebird"));
        server.setStandardOutputFile(Dir + QStringLiteral("/server.log"));
        // Both outputs share one log, which the test prints if the server does not come up; Append
        // keeps the error channel from truncating it.
        server.setStandardErrorFile(Dir + QStringLiteral("/server.log"), QIODevice::Append);
        qint64 pid = 0;
        if (!server.startDetached(&pid))
            return;
        TestEnv::WriteFile(Dir + QStringLiteral("/server.pid"), QByteArray::number(pid));
        // The process exists before it listens, so connections are tried for up to ten seconds;
        // the first that succeeds sets Running and ends the loop.
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired() && !Running;) {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(Port));
            Running = probe.waitForConnected(100);
        }
    }
    ~TSuperClassicServer()
    {
        // An empty Dir means the constructor gave up before starting anything. With a Dir, Stop
        // also runs after a start that failed halfway.
        if (!Dir.isEmpty())
            Stop();
    }

    void Stop() const { QProcess::execute(QStringLiteral("bash"), {TestServer::Script(), QStringLiteral("stop"), Dir}); }

    QString Missing;
    QString Dir;
    int Port = 0;
    bool Running = false;
};

} // namespace

TEST(RestoreOntoAServerDatabase, OtherSessionsAreNamedBeforeAnythingIsAsked)
{
    // Declared first and therefore destroyed last: the server stops only after the dialog and all
    // connections are gone.
    TSuperClassicServer server;
    if (!server.Missing.isEmpty()) {
        ASSERT_FALSE(TestServer::Required()) << server.Missing.toStdString() << " is missing under CI";
        GTEST_SKIP() << server.Missing.toStdString() << " is missing";
    }
    ASSERT_TRUE(server.Running) << TestEnv::ReadFile(server.Dir + QStringLiteral("/server.log")).toStdString();
    // The form host/port:path makes the client go over TCP to this server instead of opening the
    // file itself.
    const QString name = QStringLiteral("127.0.0.1/%1:").arg(server.Port) + TestEnv::NewDir(QStringLiteral("remote"))
                         + QStringLiteral("/remote.fdb");
    {
        // The block ends the creating attachment, which would otherwise be a further session in
        // the count below.
        TIBDatabase create;
        create.SetDatabaseName(name);
        create.SetParams(DbTest::CreateParams());
        create.CreateDatabase();
        create.Close();
    }
    DbTest::CreateRowsTable(name, 7, DbTest::ConnectParams());

    TQORIbDb db;
    TIBTransaction tr;
    db.SetDatabaseName(name);
    db.SetParams(DbTest::ConnectParams());
    db.SetUpdateOnConnect(false);
    db.SetDatabaseNumber(3);
    db.SetProgramm(TQORIbDb::ProgrammKolvarendaten);
    db.SetGbakPath(QStringLiteral("/usr/bin/gbak"));
    SetWriteTransactionParams(tr);
    db.SetDefaultTransaction(&tr);
    db.Open();
    const QString folder = TestEnv::NewDir(QStringLiteral("sicherung")) + QLatin1Char('/');
    QStringList log;
    // Protected, so that a restore that went on would ask for the password.
    ASSERT_TRUE(db.Backup(folder + QStringLiteral("kvr.bak"), TQORIbDb::bmAutomatic, 0, nullptr, false, 2, &log,
                          QStringLiteral("geheim")))
        << log.join(QLatin1Char('\n')).toStdString();
    // Rows deleted after the backup would come back with a restore, so the count of 3 at the end
    // shows that none ran.
    DbTest::Exec(name, QStringLiteral("delete from T where ID > 3"));

    // Another workstation works in the database.
    DbTest::Session other(name);
    // Two attachments are open, db and other, yet the count is 1: the caller's own is left out.
    // Without this the dialog would have nobody to name.
    ASSERT_EQ(db.GetUserCount(), 1) << "the server does not keep a cache per attachment";

    TqorIBBackupRestore component;
    component.SetDefaultDir(folder);
    TqorIBBRDatabaseItem *item = component.Databases().Add();
    item->SetDatabase(&db);
    item->SetDatabaseName(QStringLiteral("Mandantendatenbank"));
    ScriptedMsgDlg messages;
    TIBRestoreDlg dlg(&component, &db);
    dlg.show();
    dlg.EditName->setText(QStringLiteral("kvr.bak"));
    QTest::mouseClick(dlg.btnUebernehmen, Qt::LeftButton);

    // A password prompt or confirmation raised first would make this 2.
    ASSERT_EQ(messages.Messages().size(), 1u) << "asked before the other session was named";
    const QString text = messages.Last().Text();
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "Es sind mehrere Benutzer in dieser Datenbank angemeldet.\r\rDie Datenrücksicherung kann nur erfolgen, wenn "
        "keine \rweiteren Benutzer in dieser Datenbank angemeldet sind.\r\rAngemeldet sind:\rBenutzer SYSDBA von "
        "Rechner 127.0.0.1")))
        << text.toStdString();
    // Exactly one user line follows, so the dialog's own session is not listed as an obstacle.
    EXPECT_EQ(text.count(QStringLiteral("\rBenutzer ")), 1) << text.toStdString();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(db.Connected());
    // Read through the other session, which must still be attached and see the reduced table.
    EXPECT_EQ(other.Int64(QStringLiteral("select count(*) from T")), 3);
    // tr is declared after db and so destroyed before it; db is closed while its default
    // transaction still exists.
    db.Close();
}
