// Capturing over TCP on a Firebird server: rows per second of one
// workstation saving movement rows through the capture frame's datasets
// (its main window offscreen; a row appended with its carried-over values,
// filled and saved as Ctrl+N and Ctrl+S do, each committed at once), of five
// workstations doing the same at once (five processes of this program, each
// with its own data module and connection), beside the bare prepared insert
// through the movement-data view over TCP with a commit per row as the frame
// commits, and in one transaction. Each workstation captures ROWS rows (2,000
// unless given), 100 for each of its employees in turn.
//
// A private server is started for the run with the test machines' script
// (../shared/tools/firebird-test-server; Debian package firebird3.0-server)
// on a free port of the loopback address, and the demo client database is
// copied into its folder while nobody is connected. Forced writes stay on.
// Prints times, rows per second and the ratios; run by hand:
//     build/bin/bench_workstations [ROWS]

#include "app/capture/tframebewdat.h"
#include "app/mainwindow/tfrmmain.h"
#include "app/start/tdmdaten.h"
#include "bench/benchclientdb.h"
#include "bench/kvrdemodata.h"
#include "framework/core/qorcrypt.h"
#include "framework/core/qorstrutils.h"
#include "framework/core/tprogramconfig.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/edits/teditex.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/tfield.h"
#include "platform/vcl/tinifile.h"
#include "platform/win/utf8locale.h"
#include "tests/support/freeport.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

constexpr int Workstations = 5;
constexpr int RowsPerEmployee = 100;
constexpr int DefaultRows = 2000;
const QString User = QStringLiteral("SYSDBA");
const QString Script = QStringLiteral(KVR_SOURCE_DIR "/../shared/tools/firebird-test-server");

double Seconds(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}


QStringList ConnectParams(const QString &password)
{
    return {QStringLiteral("user_name=") + User, QStringLiteral("password=") + password,
            QStringLiteral("lc_ctype=ISO8859_1")};
}

// The settings file of the data folder in use, naming the server's database.
bool WriteSettingsFile(const QString &databaseName, const QString &password)
{
    QString cipher = password;
    if (!EncryptText(TProgramConfig::Instance().SettingsFileCipherKey(), cipher))
        return false;
    TIniFile ini(TdmDaten::SettingsFileName());
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("DatabaseName"), databaseName);
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("User"), User);
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("Password"), BytesToHex(cipher));
    return true;
}

// One row through the frame: appended with what its columns carry over,
// filled and saved; false when it was not saved.
bool CaptureRow(TframeBewdat &frame, int row)
{
    TIBDataSet &rows = *frame.ibdsBewegdaten;
    frame.actAnlegenExecute();
    if (rows.State() != dsInsert)
        return false;
    const auto field = [&rows](const char *name) { return rows.FieldByName(QLatin1String(name)); };
    field("ANFANGSDATUM")->SetAsVariant(QDate(2014, 2, 1));
    field("ENDDATUM")->SetAsVariant(QDate(2014, 2, 28));
    field("KSTNUMMER")->SetAsString(QStringLiteral("100"));
    field("LOHNARTNUMMER")->SetAsString(PadLeft(QStringLiteral("1"), 10));
    field("ARBEITSSTUNDEN")->SetAsFloat(1 + row % 10);
    field("VERGUETUNG")->SetAsFloat(12.5);
    frame.actSpeichernExecute();
    return rows.State() == dsBrowse;
}

// A workstation of its own (this program started with "--clerk DATABASE
// PASSWORD FIRST ROWS"): its own data folder with the settings file naming
// the server's database, the data module and the main window over it;
// captures ROWS rows for the employees from FIRST on and prints "captured"
// and the seconds the rows took.
int Clerk(int argc, char **argv)
{
    QTemporaryDir dir;
    if (!dir.isValid() || argc != 6)
        return 1;
    BenchClientDb::UsePrivateFolders(dir);
    QApplication app(argc, argv);
    BenchClientDb::SetNames();
    TIBValueList::SectionPrefix = QStringLiteral("KVR");
    FormRegistryKeyPrefix = QStringLiteral("Software\\QOR-Software\\QOR-Kolvarendaten\\Formular\\");
    const QStringList args = QCoreApplication::arguments();
    const int first = args[4].toInt();
    const int count = args[5].toInt();
    if (!WriteSettingsFile(args[2], args[3]))
        return 1;
    dmDaten = new TdmDaten();
    if (!dmDaten->dbMandant->Connected()) {
        std::fprintf(stderr, "not connected: %s\n", qPrintable(dmDaten->LastError()));
        delete dmDaten;
        return 1;
    }
    // The main window frees the data module when it goes.
    TfrmMain main;
    TframeBewdat &frame = *main.frameBewdat;
    QElapsedTimer clock;
    clock.start();
    for (int row = 0; row < count; ++row) {
        if (row % RowsPerEmployee == 0) {
            bool found = false;
            frame.edtPersonalNr->setText(QString::number(first + row / RowsPerEmployee));
            frame.edtPersonalNrFind(found);
            if (!found)
                return 1;
        }
        if (!CaptureRow(frame, row)) {
            std::fprintf(stderr, "row %d was not saved\n", row);
            return 1;
        }
    }
    std::printf("captured %.6f\n", Seconds(clock));
    return 0;
}

// Starts Count workstations at once, the first for the employees from
// First on. Their wall time in seconds, from the first start to the last
// end (negative when one failed), and in Capture the seconds each took for
// its rows alone.
double RunClerks(int count, const QString &databaseName, const QString &password, int first, int rows,
                 std::vector<double> &capture)
{
    std::vector<std::unique_ptr<QProcess>> clerks;
    QElapsedTimer clock;
    clock.start();
    const int employees = (rows + RowsPerEmployee - 1) / RowsPerEmployee;
    for (int i = 0; i < count; ++i) {
        auto clerk = std::make_unique<QProcess>();
        clerk->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        clerk->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--clerk"), databaseName, password, QString::number(first + i * employees),
                      QString::number(rows)});
        clerks.push_back(std::move(clerk));
    }
    bool ok = true;
    capture.clear();
    for (auto &clerk : clerks) {
        ok = clerk->waitForFinished(-1) && clerk->exitStatus() == QProcess::NormalExit && clerk->exitCode() == 0 && ok;
        const QByteArray out = clerk->readAllStandardOutput().trimmed();
        ok = out.startsWith("captured ") && ok;
        capture.push_back(out.mid(9).toDouble());
    }
    return ok ? Seconds(clock) : -1;
}

// The bare side: the view's insert prepared once and run Rows times over
// TCP for the employees from First on, committed after every row (EachRow)
// or once at the end.
double BareInserts(const QString &databaseName, const QString &password, const KvrDemoData::TCounts &counts,
                   int first, int rows, bool eachRow)
{
    TIBDatabase db;
    db.SetDatabaseName(databaseName);
    db.SetParams(ConnectParams(password));
    db.Open();
    TIBTransaction tr;
    tr.SetDefaultDatabase(&db);
    SetWriteTransactionParams(tr);
    tr.StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(&db);
    sql.SetTransaction(&tr);
    sql.SetSQL(QStringLiteral(
        "INSERT INTO VW_KVR_BEWDAT (ID, GEAENDERT, PERSONALNR, AMONAT, MANDANTID, ANFANGSDATUM, ENDDATUM, KSTNUMMER, "
        "KTRNUMMER, LOHNARTNUMMER, ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, UEBERSTUNDENZUSCHLAG) "
        "VALUES (GEN_ID(NEXTID, 1), :GEAENDERT, :PERSONALNR, :AMONAT, :MANDANTID, :ANFANGSDATUM, :ENDDATUM, "
        ":KSTNUMMER, '', :LOHNARTNUMMER, 0, :ARBEITSSTUNDEN, 12.5, 0, 0)"));
    QElapsedTimer clock;
    clock.start();
    for (int row = 0; row < rows; ++row) {
        sql.ParamByName(QStringLiteral("GEAENDERT")).SetAsDateTime(QDateTime::currentDateTime());
        sql.ParamByName(QStringLiteral("PERSONALNR")).SetAsString(QString::number(first + row / RowsPerEmployee));
        sql.ParamByName(QStringLiteral("AMONAT")).SetAsInt64(counts.CurrentMonthID);
        sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(counts.ClientID);
        sql.ParamByName(QStringLiteral("ANFANGSDATUM")).SetAsDate(QDate(2014, 2, 1));
        sql.ParamByName(QStringLiteral("ENDDATUM")).SetAsDate(QDate(2014, 2, 28));
        sql.ParamByName(QStringLiteral("KSTNUMMER")).SetAsString(QStringLiteral("100"));
        sql.ParamByName(QStringLiteral("LOHNARTNUMMER")).SetAsString(PadLeft(QStringLiteral("1"), 10));
        sql.ParamByName(QStringLiteral("ARBEITSSTUNDEN")).SetAsNumeric(TNumeric{100 + row % 10 * 100, 2});
        sql.ExecQuery();
        if (eachRow)
            tr.CommitRetaining();
    }
    tr.Commit();
    const double seconds = Seconds(clock);
    db.Close();
    return seconds;
}

// The private server of the run, stopped when it goes.
class TServer
{
public:
    TServer(const QString &dir, const QString &password) : FDir(dir)
    {
        FPort = FreeLoopbackPort();
        QProcess start;
        start.start(QStringLiteral("bash"),
                    {Script, QStringLiteral("start"), FDir, QString::number(FPort), password});
        FRunning = FPort != 0 && start.waitForFinished(30000) && start.exitStatus() == QProcess::NormalExit
                   && start.exitCode() == 0;
        if (!FRunning)
            std::fprintf(stderr, "the server did not start: %s\n", start.readAllStandardError().constData());
    }
    ~TServer() { QProcess::execute(QStringLiteral("bash"), {Script, QStringLiteral("stop"), FDir}); }
    TServer(const TServer &) = delete;
    TServer &operator=(const TServer &) = delete;

    bool Running() const { return FRunning; }
    QString Address() const { return QStringLiteral("127.0.0.1/%1").arg(FPort); }

private:
    QString FDir;
    int FPort = 0;
    bool FRunning = false;
};

void PrintRate(const char *side, int rows, double seconds)
{
    std::printf("%-52s %6d rows in %7.2f s, %7.0f rows/s, %6.2f ms per row\n", side, rows, seconds,
                double(rows) / seconds, seconds * 1000 / double(rows));
}

} // namespace

int main(int argc, char **argv)
{
    UseUtf8Locale();
    if (argc > 1 && qstrcmp(argv[1], "--clerk") == 0)
        return Clerk(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : DefaultRows;
    if (rows < 1 || !QFileInfo::exists(Script) || !QFileInfo::exists(QStringLiteral("/usr/sbin/firebird"))) {
        std::fprintf(stderr, "usage: bench_workstations [ROWS]; needs %s and the package firebird3.0-server\n",
                     qPrintable(Script));
        return 2;
    }
    // The program's start asks for the user's runtime folder.
    const QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    return BenchClientDb::Run(argc, argv, [rows](TQORIbDb &db, const QTemporaryDir &dir) {
        const int employees = (rows + RowsPerEmployee - 1) / RowsPerEmployee;
        // Employees for the two bare runs, the one workstation and the five.
        const KvrDemoData::TCounts counts = KvrDemoData::Fill(db, {employees * (3 + Workstations), 1, 0});
        const QString local = db.DatabaseName();
        db.Close();

        const QString password = QStringLiteral("kvr%1").arg(QRandomGenerator::system()->generate64(), 16, 16,
                                                             QLatin1Char('0'));
        TServer server(dir.filePath(QStringLiteral("server")), password);
        if (!server.Running())
            return 1;
        // The client database onto the server: a copy of the file while
        // nobody is connected.
        const QString path = dir.filePath(QStringLiteral("server-db/KVR_DATEN.FB3"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!QFile::copy(local, path))
            return 1;
        const QString name = server.Address() + QLatin1Char(':') + path;

        std::printf("cores: %d; server %s, forced writes on; %d rows per connection, %d per employee\n",
                    QThread::idealThreadCount(), qPrintable(server.Address()), rows, RowsPerEmployee);
        const double bare = BareInserts(name, password, counts, 1001, rows, true);
        PrintRate("bare prepared insert through the view, commit per row", rows, bare);
        const double bareOnce = BareInserts(name, password, counts, 1001 + employees, rows, false);
        PrintRate("bare prepared insert through the view, one commit", rows, bareOnce);

        std::vector<double> capture;
        if (RunClerks(1, name, password, 1001 + 2 * employees, rows, capture) < 0)
            return 1;
        const double one = capture.front();
        PrintRate("capture frame, one workstation", rows, one);
        const double five = RunClerks(Workstations, name, password, 1001 + 3 * employees, rows, capture);
        if (five < 0)
            return 1;
        PrintRate("capture frame, five workstations at once (together)", Workstations * rows, five);
        for (std::size_t i = 0; i < capture.size(); ++i)
            std::printf("  workstation %zu: its rows in %.2f s, %.0f rows/s\n", i + 1, capture[i],
                        double(rows) / capture[i]);
        std::printf("ratio one workstation / bare insert with commit per row: %.1fx the time per row\n", one / bare);
        std::printf("ratio five at once / one workstation: %.2fx the rows per second together\n",
                    Workstations * one / five);
        std::printf("(the five's wall time runs from the first start to the last end: each starts its data "
                    "module and main window first)\n");
        return 0;
    });
}
