#pragma once
// A payroll office with several workstations on one client database of a
// private Firebird server, reached over TCP.
//
// The server runs for one suite. Every test gets its own client database on
// it: a copy of the freshly built client database file, put into the
// server's folder while nobody is connected, with client 5 "Muster GmbH"
// (current; the ten default capture columns, wage type required and carried
// over), client 6 "Andere KG" (the first five capture columns), months
// January (ID 71) and February 2014 (ID 72, current), in February the
// employees 1001 to 1020 of client 5 (IDs 101 to 120, "Muster, Max 1001" and
// on) and 1001 "Fremd, Franz" of client 6 (ID 201), cost centre 100
// "Verwaltung" (ID 51, client 6: ID 151), cost unit 10 (ID 61) and wage type
// 1 "Stundenlohn" (ID 81, client 6: ID 181).
//
// A workstation is a home of its own (data folder with the settings file
// "QOR_kvr.ini" naming the server's database, the user and the enciphered
// password) with the data module and the main window over it. In one test
// program the program has one data module (dmDaten): while a test works one
// workstation, Workstation::Use makes its data module the program's and its
// home the data folder. A ProgramInstance is the program itself, started as
// a process of its own under a home of its own.

#include "app/capture/tframebewdat.h"
#include "app/mainwindow/tfrmmain.h"
#include "app/start/tdmdaten.h"
#include "framework/core/qorcrypt.h"
#include "framework/core/qorfolders.h"
#include "framework/core/qorstrutils.h"
#include "framework/core/tprogramconfig.h"
#include "framework/db/database/tqoribconfigservice.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/edits/teditex.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/tfield.h"
#include "platform/vcl/tinifile.h"
#include "tests/app/start/tst_schema_database.h"
#include "tests/support/loopbackrelay.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testenv.h"
#include "tests/support/testserver.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace MultiUser {

// The settings file below a data folder, as the program finds it there.
inline QString SettingsFile(const QString &dataHome)
{
    return dataHome + QStringLiteral("/QOR-Software/QOR-Kolvarendaten/QOR_kvr.ini");
}

// A workstation's settings file: the database on the server, the user and
// the password enciphered as the program reads it.
inline void WriteSettingsFile(const QString &dataHome, const QString &databaseName, const QString &password)
{
    QString cipher = password;
    if (!EncryptText(TProgramConfig::Instance().SettingsFileCipherKey(), cipher))
        throw std::runtime_error("the password cannot be enciphered");
    QDir().mkpath(QFileInfo(SettingsFile(dataHome)).absolutePath());
    TIniFile ini(SettingsFile(dataHome));
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("DatabaseName"), databaseName);
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("User"), DbTest::TestUser());
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("Password"), BytesToHex(cipher));
}

class Workstation
{
public:
    // Makes the workstation the one the program works with, for its
    // lifetime; the previous one comes back afterwards.
    class TUse
    {
    public:
        explicit TUse(Workstation &workstation)
            : FPreviousModule(dmDaten), FPreviousHome(qgetenv("XDG_DATA_HOME"))
        {
            dmDaten = workstation.FModule;
            qputenv("XDG_DATA_HOME", workstation.FHome.toLocal8Bit());
        }
        ~TUse()
        {
            dmDaten = FPreviousModule;
            qputenv("XDG_DATA_HOME", FPreviousHome);
        }
        TUse(const TUse &) = delete;
        TUse &operator=(const TUse &) = delete;

    private:
        TdmDaten *FPreviousModule;
        QByteArray FPreviousHome;
    };

    // A new home Name with a settings file for DatabaseName; the program's
    // start (data module, main window) on it.
    Workstation(const QString &name, const QString &databaseName, const QString &password)
        : FHome(TestEnv::NewDir(name))
    {
        WriteSettingsFile(FHome, databaseName, password);
        const TUse use(*this);
        FModule = new TdmDaten();
        dmDaten = FModule;
        FMain = std::make_unique<TfrmMain>();
    }

    // The main window frees the data module, as when the program ends.
    ~Workstation()
    {
        const TUse use(*this);
        FMain.reset();
    }

    Workstation(const Workstation &) = delete;
    Workstation &operator=(const Workstation &) = delete;

    TUse Use() { return TUse(*this); }
    TdmDaten *Module() const { return FModule; }
    // A write of this workstation under way: its write transaction has sent
    // Statement, the commit has not come yet (a save being committed, a
    // master-data save or an import waiting at its question).
    // Runs Save; at the first commit of this workstation's write transaction
    // meanwhile (its rows written, the commit about to go out) runs Meanwhile.
    // True when Meanwhile ran.
    bool DuringCommit(const std::function<void()> &save, const std::function<void()> &meanwhile) const
    {
        bool ran = false;
        const QMetaObject::Connection during =
            QObject::connect(FModule->ibtrWrite, &TIBTransaction::Committing, [&ran, &meanwhile] {
                if (ran)
                    return;
                ran = true;
                meanwhile();
            });
        save();
        QObject::disconnect(during);
        return ran;
    }
    void WriteUncommitted(const QString &statement) const
    {
        TIBTransaction *write = FModule->ibtrWrite;
        if (!write->InTransaction())
            write->StartTransaction();
        TIBSQL sql;
        sql.SetDatabase(FModule->dbMandant);
        sql.SetTransaction(write);
        sql.SetSQL(statement);
        sql.ExecQuery();
    }
    TfrmMain &Main() const { return *FMain; }
    TframeBewdat &Frame() const { return *FMain->frameBewdat; }
    TIBDataSet &Rows() const { return *Frame().ibdsBewegdaten; }
    TField *F(const char *name) const { return Rows().FieldByName(QLatin1String(name)); }
    QString Home() const { return FHome; }

    // Confirms a personnel number in the frame as Enter after typing it
    // does (also when it is shown already); false when the frame refused it.
    bool ChoosePerson(const QString &number) const
    {
        bool found = false;
        Frame().edtPersonalNr->setText(number);
        Frame().edtPersonalNrFind(found);
        return found;
    }

    // Appends a row for the person on show, fills what the capture columns
    // require (February, cost centre 100, wage type 1, Hours at 12.50), runs
    // Typed and saves it as Ctrl+S does, or by Save when given; true when
    // the row was saved and no other opened.
    bool CaptureRow(double hours, const std::function<void()> &typed = {}, const std::function<void()> &save = {}) const
    {
        Press(Frame().actAnlegen);
        if (Rows().State() != dsInsert)
            return false;
        F("ANFANGSDATUM")->SetAsVariant(QDate(2014, 2, 1));
        F("ENDDATUM")->SetAsVariant(QDate(2014, 2, 28));
        F("KSTNUMMER")->SetAsString(QStringLiteral("100"));
        F("LOHNARTNUMMER")->SetAsString(PadLeft(QStringLiteral("1"), 10));
        F("ARBEITSSTUNDEN")->SetAsFloat(hours);
        F("VERGUETUNG")->SetAsFloat(12.5);
        if (typed)
            typed();
        if (save)
            save();
        else
            Press(Frame().actSpeichern);
        return Rows().State() == dsBrowse;
    }

    // Runs the action from the event loop, as its key does: what its
    // handler lets out reaches the program's guard, which shows it.
    static void Press(QAction *action)
    {
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::processEvents();
    }

private:
    QString FHome;
    TdmDaten *FModule = nullptr;
    std::unique_ptr<TfrmMain> FMain;
};

// Runs Work when the workstation's write transaction (or Transaction, a
// form's own) is about to commit, once, while it lives: the moment a test
// loses the commit's answer or lets another workstation act.
class TAtCommit
{
public:
    TAtCommit(TIBTransaction *transaction, const std::function<void()> &work)
    {
        FConnection = QObject::connect(transaction, &TIBTransaction::Committing, [this, work] {
            if (Done)
                return;
            Done = true;
            work();
        });
    }
    TAtCommit(Workstation &workstation, const std::function<void()> &work)
        : TAtCommit(workstation.Module()->ibtrWrite, work)
    {
    }
    ~TAtCommit() { QObject::disconnect(FConnection); }
    TAtCommit(const TAtCommit &) = delete;
    TAtCommit &operator=(const TAtCommit &) = delete;

    bool Done = false;

private:
    QMetaObject::Connection FConnection;
};

// The program itself, started as a clerk starts it: a home of its own with
// data, configuration and runtime folders, the settings file naming the
// server's database, on the offscreen platform.
class ProgramInstance
{
public:
    ProgramInstance(const QString &name, const QString &databaseName, const QString &password)
        : FRoot(TestEnv::NewDir(name))
    {
        WriteSettingsFile(DataHome(), databaseName, password);
        const QString runtime = FRoot + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), FRoot);
        env.insert(QStringLiteral("XDG_DATA_HOME"), DataHome());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigHome());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        FProcess.setStandardInputFile(QProcess::nullDevice());
    }

    ~ProgramInstance()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(10000);
        }
    }

    ProgramInstance(const ProgramInstance &) = delete;
    ProgramInstance &operator=(const ProgramInstance &) = delete;

    bool Start()
    {
        FProcess.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kolvarendaten"), {});
        return FProcess.waitForStarted(10000);
    }

    qint64 Pid() const { return FProcess.processId(); }
    bool Running() const { return FProcess.state() == QProcess::Running; }

    // Waits until the program has used no processor time for half a second,
    // as when it waits for the clerk; false when it ended or the deadline
    // passed.
    bool WaitUntilIdle(QDeadlineTimer deadline) const
    {
        const QString stat = QStringLiteral("/proc/%1/stat").arg(Pid());
        const auto ticks = [&stat] {
            // User and system time are the 14th and 15th fields, counted
            // from the third one behind the command name in parentheses.
            const QByteArray text = TestEnv::ReadFile(stat);
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            return fields.size() > 12 ? fields[11] + ' ' + fields[12] : QByteArray();
        };
        QByteArray last = ticks();
        for (int quiet = 0; !deadline.hasExpired() && Running(); QThread::msleep(100)) {
            const QByteArray now = ticks();
            quiet = now == last ? quiet + 1 : 0;
            last = now;
            if (quiet >= 5)
                return true;
        }
        return false;
    }

    // The end of the session (SIGTERM); true when the program then ended
    // by itself with 0.
    bool End()
    {
        FProcess.terminate();
        return FProcess.waitForFinished(20000) && FProcess.exitStatus() == QProcess::NormalExit
               && FProcess.exitCode() == 0;
    }

    QString Output() { return QString::fromLocal8Bit(FProcess.readAll()); }
    QString DataHome() const { return FRoot + QStringLiteral("/data"); }
    QString ConfigHome() const { return FRoot + QStringLiteral("/config"); }

private:
    QString FRoot;
    QProcess FProcess;
};

// The SQL that fills the office's client database.
inline QStringList OfficeRows()
{
    QStringList rows = {
        QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME, PLZ, ORT, AKTIV) "
                       "values (5, 5, 'Muster GmbH', '12345', 'Musterstadt', 1)"),
        QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME, AKTIV) values (6, 6, 'Andere KG', 1)"),
        QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (71, '2014-01-01')"),
        QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (72, '2014-02-01')"),
        QStringLiteral("insert into KVR_PERSONAL (ID, PERSONALNR, NAME, VORNAME, ABRMONAT, MANDANTID, AKTIV, "
                       "IMPORTIERT) values (201, '1001', 'Fremd', 'Franz', 72, 6, 1, 0)"),
        QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                       "values (51, '100', 'Verwaltung', 1, 5)"),
        QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                       "values (151, '100', 'Fremd', 1, 6)"),
        QStringLiteral("insert into KVR_KTR (ID, KOSTENTRAEGER, BEZEICHNUNG, AKTIV, MANDANTID) "
                       "values (61, '10', 'Auftrag', 1, 5)"),
        QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, FAKTOR, MANDANTID) "
                       "values (81, '         1', 'Stundenlohn', 'Brutto', 'STD', 0, 5)"),
        QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, FAKTOR, MANDANTID) "
                       "values (181, '         1', 'Fremd', 'Brutto', 'STD', 0, 6)"),
        QStringLiteral("update VALUELIST set DATA = '5' where SECTION = 'KVREINSTELLUNG' and IDENT = 'MANDANT'"),
        QStringLiteral("update VALUELIST set DATA = '72' where SECTION = 'KVREINSTELLUNG' and IDENT = "
                       "'ABRECHNUNGSMONAT'"),
    };
    for (int i = 1; i <= 20; ++i)
        rows << QStringLiteral("insert into KVR_PERSONAL (ID, PERSONALNR, NAME, VORNAME, ABRMONAT, MANDANTID, AKTIV, "
                               "IMPORTIERT) values (%1, '%2', 'Muster', 'Max %2', 72, 5, 1, 0)")
                    .arg(100 + i)
                    .arg(1000 + i);
    const char *const options[] = {"ANFANGSDATUM", "ENDDATUM",       "KOSTENSTELLE", "KOSTENTRAEGER",
                                   "LOHNART",      "ARBEITSMENGE",   "ARBEITSSTUNDEN", "VERGUETUNG",
                                   "UEBERSTUNDEN", "UEBERSTUNDENZUSCHLAG"};
    for (int folge = 1; folge <= 10; ++folge) {
        const QString feld = QString::fromLatin1(options[folge - 1]);
        const int lohnart = feld == QLatin1String("LOHNART") ? 1 : 0;
        for (const int client : {5, 6}) {
            if (client == 6 && folge > 5)
                continue;
            rows << QStringLiteral("insert into KVR_BEWOPT (ID, FELDNAME, FOLGE, BEZEICHNUNG, EINGEBEN, EINTRAG, "
                                   "BREITE, UEBERNAHME, MANDANTID, IMPORTIERT) values (%1, '%2', %3, '%2', %4, 1, 60, "
                                   "%4, %5, 0)")
                        .arg(client * 100 + folge)
                        .arg(feld)
                        .arg(folge)
                        .arg(lohnart)
                        .arg(client);
        }
    }
    return rows;
}

class ServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!server)
            server = new TestServer::Instance({QStringLiteral("/usr/bin/gbak")});
    }

    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        KVR_REQUIRE_TEST_SERVER(server);
        ProgramDirName = QStringLiteral("QOR-Kolvarendaten");
        FormRegistryKeyPrefix = QStringLiteral("Software\\QOR-Software\\QOR-Kolvarendaten\\Formular\\");
        savedPrefix = TIBValueList::SectionPrefix;
        TIBValueList::SectionPrefix = QStringLiteral("KVR");
        ASSERT_NO_FATAL_FAILURE(database = NewServerClientDatabase());
    }

    void TearDown() override { TIBValueList::SectionPrefix = savedPrefix; }

    // A copy of the built client database in a folder of the server, with
    // the office's rows; its name on the server.
    static QString NewServerClientDatabase()
    {
        QString copy;
        EXPECT_TRUE(SchemaTest::NewClientDatabase(copy));
        const QString path = TestEnv::NewDir(QStringLiteral("office")) + QStringLiteral("/KVR_DATEN.FB3");
        EXPECT_TRUE(QFile::rename(copy, path));
        const QString name = server->Address() + QLatin1Char(':') + path;
        DbTest::Session session(name, 3, server->ConnectParams());
        for (const QString &row : OfficeRows())
            session.Exec(row);
        session.tr.Commit();
        return name;
    }

    // Forced writes of the database switched off: a commit no longer waits
    // for the disk.
    void WithoutForcedWrites() const
    {
        TQORIbDb db;
        db.SetDatabaseName(database);
        db.SetParams(server->ConnectParams());
        TqorIBConfigService service;
        db.ConfigureService(service);
        service.Attach();
        service.SetForcedWrites(false);
        service.Detach();
    }

    std::unique_ptr<Workstation> NewWorkstation(const QString &name) const
    {
        return std::make_unique<Workstation>(name, database, server->Password());
    }

    // A workstation whose connections go through Relay to the server, so
    // that the test can make the network fail under one of its requests.
    // The relay outlives the workstation.
    std::unique_ptr<Workstation> NewWorkstation(const QString &name, const LoopbackRelay &relay) const
    {
        return std::make_unique<Workstation>(
            name, QStringLiteral("127.0.0.1/%1:").arg(relay.Port()) + TestServer::Instance::LocalPath(database),
            server->Password());
    }

    void Exec(const QStringList &statements) const
    {
        DbTest::Session session(database, 3, server->ConnectParams());
        for (const QString &statement : statements)
            session.Exec(statement);
        session.tr.Commit();
    }

    qint64 Value(const QString &query) const { return DbTest::Value(database, query, server->ConnectParams()); }

    // The attachments of the program instance with Pid to the database.
    qint64 AttachmentsOf(qint64 pid) const
    {
        return Value(QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0 and "
                                    "MON$REMOTE_PID = %1 and MON$REMOTE_PROCESS like '%/kolvarendaten'")
                         .arg(pid));
    }

    // Waits until the started program is attached to the database and then
    // waits for the clerk; false when it is not by the deadline.
    bool WaitUntilWorking(const ProgramInstance &program, QDeadlineTimer deadline) const
    {
        while (AttachmentsOf(program.Pid()) == 0) {
            if (deadline.hasExpired() || !program.Running())
                return false;
            QThread::msleep(100);
        }
        return program.WaitUntilIdle(deadline);
    }

    static inline TestServer::Instance *server = nullptr;
    QString database;
    QString savedPrefix;
};

// Two clerks' workstations, Anna's and Bernd's, on the suite's server, both
// connected.
class TwoWorkstationsTest : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        anna = NewWorkstation(QStringLiteral("anna"));
        bernd = NewWorkstation(QStringLiteral("bernd"));
        ASSERT_TRUE(anna->Module()->dbMandant->Connected());
        ASSERT_TRUE(bernd->Module()->dbMandant->Connected());
    }

    void TearDown() override
    {
        anna.reset();
        bernd.reset();
        ServerTest::TearDown();
    }

    std::unique_ptr<Workstation> anna;
    std::unique_ptr<Workstation> bernd;
};

} // namespace MultiUser

namespace MultiUser {

// Kills Server once, when Event comes next, before its own handler runs,
// which is put back first.
template <typename TArg>
void KillServerAt(TestServer::Instance &server, std::function<void(TArg *)> &event)
{
    const std::function<void(TArg *)> own = event;
    event = [&server, &event, own](TArg *arg) {
        // Putting the handler back destroys this one: what it still needs
        // is taken first.
        const std::function<void(TArg *)> handler = own;
        TestServer::Instance &killed = server;
        event = own;
        ASSERT_TRUE(killed.Kill());
        if (handler)
            handler(arg);
    };
}

} // namespace MultiUser
