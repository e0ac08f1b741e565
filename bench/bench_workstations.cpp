// Capturing over TCP on a Firebird server: rows per second of one
// workstation saving movement rows through the capture frame as the clerk
// does it by keys (its main window offscreen; keys to the focus window): a
// row opened with its carried-over values, the wage type, hours and pay typed
// field by field and saved either by Ctrl+S (the next row opened by Ctrl+N)
// or by Tab out of the last field (which saves and opens the next row
// itself); each committed at once. Of five workstations saving by Ctrl+S at
// once (five processes of this program, each with its own data module and
// connection), beside the bare prepared insert through the movement-data view
// over TCP with a commit per row as the frame commits, and in one
// transaction. Each workstation captures its rows for its employees in turn,
// 100 for each, the personnel number typed and confirmed by Enter.
//
// Every side runs twice a round: straight to the server, and through a relay
// on the loopback (a thread of this program) that delays each direction by
// 1 ms, so that a round trip costs what it costs on an office network. The
// relay counts the round trips: per saved row of each side. The rounds
// alternate the sides, so that other work on the machine hits them alike;
// each figure is printed as min / median / max over the rounds, with the
// goals beside it (printed, not enforced), and the machine's load.
//
// A private server is started for the run with the test machines' script
// (../shared/tools/firebird-test-server; Debian package firebird3.0-server)
// on a free port of the loopback address, and the demo client database is
// copied into its folder while nobody is connected. Forced writes stay on
// unless "async" is given. Run by hand:
//     build/bin/bench_workstations [ROWS [RELAYED_ROWS [ROUNDS [sync|async]]]]
// (rows per connection straight to the server, 1,000 unless given; through
// the relay, 200 unless given; 3 rounds unless given).

#include "app/capture/capturerow.h"
#include "app/capture/tframebewdat.h"
#include "app/mainwindow/tfrmmain.h"
#include "app/start/tdmdaten.h"
#include "bench/benchclientdb.h"
#include "bench/benchfigures.h"
#include "bench/kvrdemodata.h"
#include "framework/core/qorcrypt.h"
#include "framework/core/qorstrutils.h"
#include "framework/core/tprogramconfig.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribconfigservice.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/edits/teditex.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/tfield.h"
#include "platform/vcl/tinifile.h"
#include "platform/win/utf8locale.h"
#include "tests/support/clerkinput.h"
#include "tests/support/freeport.h"
#include "tests/support/loopbackrelay.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int Workstations = 5;
constexpr int RowsPerEmployee = 100;
constexpr int DefaultRows = 1000;
constexpr int DefaultRelayedRows = 200;
constexpr int DefaultRounds = 3;
constexpr std::chrono::microseconds RelayDelay(1000);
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

// What a run of one side took: its seconds and the round trips the relay
// carried meanwhile (0 straight to the server); of workstations, the
// processor seconds they used together, and the server's meanwhile.
struct TRun
{
    double Seconds = -1;
    std::int64_t RoundTrips = 0;
    double ClerkCpu = 0;
    double ServerCpu = 0;
};

// The round trips the relay carried so far; 0 without one.
using TCounter = std::function<std::int64_t()>;

// How a workstation saves its rows.
enum class TWay { CtrlS, Tab };

// What the clerk types into a field of the row, empty for a field he leaves
// as the new row has it (the dates and what is carried over).
QString Wanted(const QString &feldName, int row)
{
    if (feldName == QLatin1String("KOSTENSTELLE"))
        return QStringLiteral("100");
    if (feldName == QLatin1String("LOHNART"))
        return QStringLiteral("1");
    if (feldName == QLatin1String("ARBEITSSTUNDEN"))
        return QString::number(1 + row % 10);
    if (feldName == QLatin1String("VERGUETUNG"))
        return QStringLiteral("12,5");
    return QString();
}

// The capture field whose editor has the focus, empty for none.
QString FocusedFeld(TframeBewdat &frame)
{
    QWidget *focused = QApplication::focusWidget();
    for (const CaptureRow::TFeld &feld : CaptureRow::Felder) {
        const QString name = QLatin1String(feld.FeldName);
        if (focused && frame.Editor(name) == focused)
            return name;
    }
    return QString();
}

// The personnel number typed into its edit and confirmed by Enter; false
// when the frame did not open the employee's rows.
bool SwitchTo(TframeBewdat &frame, int personalNr)
{
    frame.edtPersonalNr->setFocus(Qt::MouseFocusReason);
    frame.edtPersonalNr->selectAll();
    clerk::Type(QString::number(personalNr));
    clerk::Key(Qt::Key_Return);
    return frame.edtPersonalName->text().size() > 0 && frame.ibdsBewegdaten->Active();
}

// One row through the frame by keys, the focus in its first editor of a new
// row: each field the row wants typed over what it holds, Tab to the next;
// saved by Ctrl+S, or by Tab out of the last field (which opens the next row
// and comes back to the first editor). False when it was not saved.
bool CaptureByKeys(TframeBewdat &frame, int row, TWay way)
{
    TIBDataSet &rows = *frame.ibdsBewegdaten;
    if (rows.State() != dsInsert)
        return false;
    const QString first = FocusedFeld(frame);
    // Ten fields at most: past them the row did not save.
    for (int step = 0; step < 2 * int(std::size(CaptureRow::Felder)); ++step) {
        const QString feld = FocusedFeld(frame);
        if (feld.isEmpty())
            return false;
        if (step > 0 && feld == first) {
            // Back in the first editor: the Tab out of the last saved the
            // row and opened the next (a refused save keeps the focus where
            // the check failed).
            return way == TWay::Tab && rows.State() == dsInsert;
        }
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        const QString wanted = Wanted(feld, row);
        if (edit && !wanted.isEmpty() && edit->text().trimmed() != wanted) {
            edit->selectAll();
            clerk::Type(wanted);
        }
        if (way == TWay::CtrlS && feld == QLatin1String("VERGUETUNG")) {
            // Everything the row wants is typed: the clerk saves it.
            clerk::Key(Qt::Key_S, Qt::ControlModifier);
            return rows.State() == dsBrowse && !rows.FieldByName(QStringLiteral("ID"))->IsNull();
        }
        clerk::Key(Qt::Key_Tab);
    }
    return false;
}

// A line from the parent on the standard input.
bool AwaitLine(const char *expected)
{
    char line[64];
    return std::fgets(line, sizeof line, stdin) && qstrncmp(line, expected, qstrlen(expected)) == 0;
}

// The processor seconds this process has used so far.
double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Told once the bare side is connected and prepared, before its rows;
// false ends it.
using TPrepared = std::function<bool()>;

TRun BareInserts(const QString &databaseName, const QString &password, qint64 clientID, qint64 monthID, int first,
                 int rows, bool eachRow, const TCounter &roundTrips, const TPrepared &prepared = [] { return true; });

// A workstation of its own (this program started with "--clerk KIND
// DATABASE PASSWORD FIRST ROWS CLIENT MONTH"): KIND "ctrl-s" or "tab" builds
// its own data folder with the settings file naming the server's database,
// the data module and the main window over it, and saves its rows that way;
// "bare" runs the bare prepared insert with a commit per row instead. Prints "ready" once built,
// captures ROWS rows for the employees from FIRST on at "go", prints
// "captured" with the seconds the rows took and the processor seconds the
// process used meanwhile, and ends at "quit", so that what the start and
// the end send stays out of the rows' figures.
int Clerk(int argc, char **argv)
{
    QTemporaryDir dir;
    if (!dir.isValid() || argc != 9)
        return 1;
    BenchClientDb::UsePrivateFolders(dir);
    QApplication app(argc, argv);
    BenchClientDb::SetNames();
    TIBValueList::SectionPrefix = QStringLiteral("KVR");
    FormRegistryKeyPrefix = QStringLiteral("Software\\QOR-Software\\QOR-Kolvarendaten\\Formular\\");
    const QStringList args = QCoreApplication::arguments();
    const bool bare = args[2] == QLatin1String("bare");
    const int first = args[5].toInt();
    const int count = args[6].toInt();
    if (bare) {
        double cpu = 0;
        const TRun run = BareInserts(args[3], args[4], args[7].toLongLong(), args[8].toLongLong(), first, count, true,
                                     [] { return std::int64_t(0); }, [&cpu] {
                                         std::printf("ready\n");
                                         std::fflush(stdout);
                                         cpu = CpuSeconds();
                                         return AwaitLine("go");
                                     });
        if (run.Seconds < 0)
            return 1;
        std::printf("captured %.6f %.6f\n", run.Seconds, CpuSeconds() - cpu);
        std::fflush(stdout);
        return AwaitLine("quit") ? 0 : 1;
    }
    if (!WriteSettingsFile(args[3], args[4]))
        return 1;
    dmDaten = new TdmDaten();
    if (!dmDaten->dbMandant->Connected()) {
        std::fprintf(stderr, "not connected: %s\n", qPrintable(dmDaten->LastError()));
        delete dmDaten;
        return 1;
    }
    // The main window frees the data module when it goes; shown and active,
    // so that the keys go to it as a display would send them.
    TfrmMain main;
    TframeBewdat &frame = *main.frameBewdat;
    const TWay way = args[2] == QLatin1String("tab") ? TWay::Tab : TWay::CtrlS;
    main.show();
    main.activateWindow();
    for (int i = 0; i < 100 && QGuiApplication::focusWindow() != main.windowHandle(); ++i)
        QCoreApplication::processEvents();
    std::printf("ready\n");
    std::fflush(stdout);
    if (!AwaitLine("go"))
        return 1;
    const double cpu = CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    for (int row = 0; row < count; ++row) {
        const bool switching = row % RowsPerEmployee == 0;
        if (switching && !SwitchTo(frame, first + row / RowsPerEmployee)) {
            std::fprintf(stderr, "employee %d was not opened\n", first + row / RowsPerEmployee);
            return 1;
        }
        // Ctrl+N opens each row saved by Ctrl+S; by Tab only the first of
        // an employee, the save opens the others.
        if (switching || way == TWay::CtrlS)
            clerk::Key(Qt::Key_N, Qt::ControlModifier);
        if (!CaptureByKeys(frame, row, way)) {
            std::fprintf(stderr, "row %d was not saved\n", row);
            return 1;
        }
    }
    std::printf("captured %.6f %.6f\n", Seconds(clock), CpuSeconds() - cpu);
    std::fflush(stdout);
    return AwaitLine("quit") ? 0 : 1;
}

// Reads the next line of Clerk's output; empty when it ended first.
QByteArray ReadLine(QProcess &clerk)
{
    while (!clerk.canReadLine()) {
        if (!clerk.waitForReadyRead(-1))
            return QByteArray();
    }
    return clerk.readLine().trimmed();
}

// What the side's workstations are and where they capture.
struct TClerks
{
    const char *Kind; // "ctrl-s", "tab" or "bare"
    QString DatabaseName;
    QString Password;
    KvrDemoData::TCounts Counts;
};

// The processor seconds the server has used so far.
using TServerCpu = std::function<double()>;

// Starts Count workstations, lets them capture at once once every one is
// ready, the first for the employees from First on. Their wall time from
// "go" to the last one's end of its rows (negative when one failed), with
// the round trips and the processor seconds meanwhile.
TRun RunClerks(int count, const TClerks &side, int first, int rows, const TCounter &roundTrips,
               const TServerCpu &serverCpu)
{
    std::vector<std::unique_ptr<QProcess>> clerks;
    const int employees = (rows + RowsPerEmployee - 1) / RowsPerEmployee;
    for (int i = 0; i < count; ++i) {
        auto clerk = std::make_unique<QProcess>();
        clerk->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        clerk->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--clerk"), QLatin1String(side.Kind), side.DatabaseName, side.Password,
                      QString::number(first + i * employees), QString::number(rows),
                      QString::number(side.Counts.ClientID), QString::number(side.Counts.CurrentMonthID)});
        clerks.push_back(std::move(clerk));
    }
    bool ok = true;
    for (auto &clerk : clerks)
        ok = ReadLine(*clerk) == "ready" && ok;
    TRun run;
    const std::int64_t tripsBefore = roundTrips();
    const double serverBefore = serverCpu();
    QElapsedTimer clock;
    clock.start();
    // Written at once: a process's data goes out only from the event loop or
    // its own waits, and the first clerk's wait for its end would hold the
    // others' "go" back until it is done, one clerk after another.
    for (auto &clerk : clerks)
        clerk->write("go\n");
    for (auto &clerk : clerks)
        ok = clerk->waitForBytesWritten(-1) && ok;
    for (auto &clerk : clerks) {
        const QList<QByteArray> captured = ReadLine(*clerk).split(' ');
        ok = captured.size() == 3 && captured[0] == "captured" && ok;
        if (captured.size() == 3)
            run.ClerkCpu += captured[2].toDouble();
    }
    const double seconds = Seconds(clock);
    run.RoundTrips = roundTrips() - tripsBefore;
    run.ServerCpu = serverCpu() - serverBefore;
    for (auto &clerk : clerks) {
        clerk->write("quit\n");
        ok = clerk->waitForFinished(-1) && clerk->exitStatus() == QProcess::NormalExit && clerk->exitCode() == 0 && ok;
    }
    if (ok)
        run.Seconds = seconds;
    return run;
}

// The bare side: the view's insert prepared once and run Rows times over
// TCP for the employees from First on, committed after every row (EachRow)
// or once at the end.
TRun BareInserts(const QString &databaseName, const QString &password, qint64 clientID, qint64 monthID, int first,
                 int rows, bool eachRow, const TCounter &roundTrips, const TPrepared &prepared)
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
    sql.Prepare();
    TRun run;
    if (!prepared())
        return run;
    const std::int64_t tripsBefore = roundTrips();
    QElapsedTimer clock;
    clock.start();
    for (int row = 0; row < rows; ++row) {
        sql.ParamByName(QStringLiteral("GEAENDERT")).SetAsDateTime(QDateTime::currentDateTime());
        sql.ParamByName(QStringLiteral("PERSONALNR")).SetAsString(QString::number(first + row / RowsPerEmployee));
        sql.ParamByName(QStringLiteral("AMONAT")).SetAsInt64(monthID);
        sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(clientID);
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
    run.Seconds = Seconds(clock);
    run.RoundTrips = roundTrips() - tripsBefore;
    db.Close();
    return run;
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
    int Port() const { return FPort; }
    // The processor seconds the server's process has used so far (user and
    // system, from its entry in /proc).
    double CpuSeconds() const
    {
        QFile pid(FDir + QStringLiteral("/server.pid"));
        if (!pid.open(QIODevice::ReadOnly))
            return 0;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid.readAll().trimmed())));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        // The fields after the name in parentheses; utime and stime are the
        // 14th and 15th of the whole line.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return 0;
        return (fields[11].toDouble() + fields[12].toDouble()) / double(::sysconf(_SC_CLK_TCK));
    }

private:
    QString FDir;
    int FPort = 0;
    bool FRunning = false;
};

// The figures of one way to the server over the rounds.
struct TFigures
{
    std::vector<double> Bare, BareOnce, BareFive, Five;
    std::vector<double> BareTrips, FiveTrips;
    // Processor milliseconds per saved row: of a workstation, of the server.
    std::vector<double> FiveCpu, FiveServerCpu, BareFiveServerCpu;
    // One workstation saving by Ctrl+S, and by Tab out of the last field.
    struct TOne
    {
        std::vector<double> Seconds, Trips, Cpu, ServerCpu;
    } Ways[2];
};

const char *const WayNames[] = {"Ctrl+S", "Tab out of the last field"};
const char *const WayKinds[] = {"ctrl-s", "tab"};

// Rows per second of Rows rows in each run's seconds.
std::vector<double> Rates(const std::vector<double> &seconds, int rows)
{
    std::vector<double> rates;
    for (const double s : seconds)
        rates.push_back(double(rows) / s);
    return rates;
}

std::vector<double> MsPerRow(const std::vector<double> &seconds, int rows)
{
    std::vector<double> ms;
    for (const double s : seconds)
        ms.push_back(s * 1000 / double(rows));
    return ms;
}

void PrintSpread(const char *figure, const std::vector<double> &runs)
{
    const BenchFigures::TSpread spread = BenchFigures::SpreadOf(runs);
    std::printf("  %-58s", figure);
    for (const double value : {spread.Min, spread.Median, spread.Max})
        BenchFigures::PrintValue(value);
    std::printf("\n");
}

void PrintGoal(const char *goal, double value, bool met)
{
    std::printf("  goal: %-62s %6.2fx  %s\n", goal, value, met ? "met" : "NOT met");
}

void PrintFigures(const char *way, const TFigures &f, int rows, bool relayed)
{
    std::printf("%s, %d rows per connection (min / median / max over the rounds)\n", way, rows);
    char figure[128];
    const auto print = [&figure](const char *format, const char *name, const std::vector<double> &runs) {
        std::snprintf(figure, sizeof figure, format, name);
        PrintSpread(figure, runs);
    };
    PrintSpread("bare prepared insert, commit per row (rows/s)", Rates(f.Bare, rows));
    PrintSpread("bare prepared insert, one commit (rows/s)", Rates(f.BareOnce, rows));
    for (int w = 0; w < 2; ++w)
        print("capture frame, one workstation, %s (rows/s)", WayNames[w], Rates(f.Ways[w].Seconds, rows));
    PrintSpread("bare prepared insert, commit per row, five at once (rows/s)", Rates(f.BareFive, Workstations * rows));
    PrintSpread("capture frame, five at once by Ctrl+S, together (rows/s)", Rates(f.Five, Workstations * rows));
    PrintSpread("bare prepared insert, commit per row (ms per row)", MsPerRow(f.Bare, rows));
    for (int w = 0; w < 2; ++w)
        print("capture frame, one, %s (ms per row)", WayNames[w], MsPerRow(f.Ways[w].Seconds, rows));
    for (int w = 0; w < 2; ++w)
        print("workstation's processor per row, one, %s (ms)", WayNames[w], f.Ways[w].Cpu);
    PrintSpread("workstation's processor per row, five at once (ms)", f.FiveCpu);
    for (int w = 0; w < 2; ++w)
        print("server's processor per row, one, %s (ms)", WayNames[w], f.Ways[w].ServerCpu);
    PrintSpread("server's processor per row, five workstations (ms)", f.FiveServerCpu);
    PrintSpread("server's processor per row, five bare inserts (ms)", f.BareFiveServerCpu);
    if (relayed) {
        PrintSpread("round trips per saved row: bare insert, commit per row", f.BareTrips);
        for (int w = 0; w < 2; ++w)
            print("round trips per saved row: one, %s", WayNames[w], f.Ways[w].Trips);
        PrintSpread("round trips per saved row: capture frame, five at once", f.FiveTrips);
    }
    const double bare = BenchFigures::SpreadOf(f.Bare).Median;
    const double one = BenchFigures::SpreadOf(f.Ways[0].Seconds).Median;
    const double five = BenchFigures::SpreadOf(f.Five).Median;
    const double fiveOverOne = Workstations * one / five;
    const double bareFiveOverOne = Workstations * bare / BenchFigures::SpreadOf(f.BareFive).Median;
    for (int w = 0; w < 2; ++w) {
        const double ratio = BenchFigures::SpreadOf(f.Ways[w].Seconds).Median / bare;
        if (relayed) {
            std::snprintf(figure, sizeof figure, "one workstation, %s, at most 1.7x the time of the bare insert",
                          WayNames[w]);
            PrintGoal(figure, ratio, ratio <= 1.7);
            const double trips =
                BenchFigures::SpreadOf(f.Ways[w].Trips).Median / BenchFigures::SpreadOf(f.BareTrips).Median;
            std::snprintf(figure, sizeof figure, "one, %s, at most 2x the round trips of the bare insert",
                          WayNames[w]);
            PrintGoal(figure, trips, trips <= 2);
        } else {
            std::printf("  one workstation, %s / bare insert with commit per row: %.2fx the time per row\n",
                        WayNames[w], ratio);
            const double cpu = BenchFigures::SpreadOf(f.Ways[w].Cpu).Median;
            std::printf("  goal: processor per row, %s, at most 0.8 ms (forced writes off): %.3f ms  %s\n",
                        WayNames[w], cpu, cpu <= 0.8 ? "met" : "NOT met");
        }
    }
    if (relayed)
        PrintGoal("five workstations at least 4x the rows per second of one", fiveOverOne, fiveOverOne >= 4);
    else
        std::printf("  five at once / one workstation: %.2fx the rows per second together\n", fiveOverOne);
    std::printf("  five bare inserts at once / one: %.2fx the rows per second together\n", bareFiveOverOne);
}

// The machine's load as `uptime` tells it.
void PrintUptime(const char *when)
{
    QProcess uptime;
    uptime.start(QStringLiteral("uptime"), QStringList());
    uptime.waitForFinished(5000);
    std::printf("uptime %s: %s\n", when, uptime.readAllStandardOutput().trimmed().constData());
}

} // namespace

int main(int argc, char **argv)
{
    UseUtf8Locale();
    // The workstations' windows need no display; their keys go to the
    // offscreen windows as to real ones.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && qstrcmp(argv[1], "--clerk") == 0)
        return Clerk(argc, argv);
    const auto argument = [argc, argv](int i, int fallback) {
        return argc > i ? QString::fromLocal8Bit(argv[i]).toInt() : fallback;
    };
    const int rows = argument(1, DefaultRows);
    const int relayedRows = argument(2, DefaultRelayedRows);
    const int rounds = argument(3, DefaultRounds);
    const bool async = argc > 4 && qstrcmp(argv[4], "async") == 0;
    if (rows < 1 || relayedRows < 1 || rounds < 1 || (argc > 4 && !async && qstrcmp(argv[4], "sync") != 0)
        || !QFileInfo::exists(Script) || !QFileInfo::exists(QStringLiteral("/usr/sbin/firebird"))) {
        std::fprintf(stderr,
                     "usage: bench_workstations [ROWS [RELAYED_ROWS [ROUNDS [sync|async]]]]; needs %s and the "
                     "package firebird3.0-server\n",
                     qPrintable(Script));
        return 2;
    }
    // The program's start asks for the user's runtime folder.
    const QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    return BenchClientDb::Run(argc, argv, [rows, relayedRows, rounds, async](TQORIbDb &db, const QTemporaryDir &dir) {
        // Employees of their own for every side of every round: the two
        // bare runs, the one workstation by either way and the five.
        const auto employeesOf = [](int n) { return (n + RowsPerEmployee - 1) / RowsPerEmployee; };
        const int perRound = (employeesOf(rows) + employeesOf(relayedRows)) * (4 + 2 * Workstations);
        const KvrDemoData::TCounts counts = KvrDemoData::Fill(db, {perRound * rounds, 1, 0});
        const QString local = db.DatabaseName();
        db.Close();
        if (async) {
            // To tell what the disk's flushes cost: the server writes
            // without waiting for them.
            TqorIBConfigService service;
            db.ConfigureService(service);
            service.Attach();
            service.SetForcedWrites(false);
            service.Detach();
        }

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
        const LoopbackRelay relay(server.Port(), RelayDelay);
        if (relay.Port() == 0)
            return 1;
        const QString direct = server.Address() + QLatin1Char(':') + path;
        const QString relayed = QStringLiteral("127.0.0.1/%1:").arg(relay.Port()) + path;
        const TCounter none = [] { return std::int64_t(0); };
        const TCounter counted = [&relay] { return relay.RoundTrips(); };

        std::printf("cores: %d; server %s, forced writes %s; relay on port %d delaying each direction by %lld us; "
                    "%d rounds, %d per employee\n",
                    QThread::idealThreadCount(), qPrintable(server.Address()), async ? "off" : "on", relay.Port(),
                    static_cast<long long>(RelayDelay.count()), rounds, RowsPerEmployee);
        PrintUptime("before");
        TFigures straight;
        TFigures delayed;
        int first = 1001;
        for (int round = 0; round < rounds; ++round) {
            for (const bool viaRelay : {false, true}) {
                const int n = viaRelay ? relayedRows : rows;
                const int employees = employeesOf(n);
                const QString &name = viaRelay ? relayed : direct;
                const TCounter &trips = viaRelay ? counted : none;
                TFigures &f = viaRelay ? delayed : straight;
                const TClerks bares{"bare", name, password, counts};
                const TServerCpu serverCpu = [&server] { return server.CpuSeconds(); };
                const auto perRow = [](double seconds, int count) { return seconds * 1000 / double(count); };
                const auto bare = [&] {
                    const TRun run = BareInserts(name, password, counts.ClientID, counts.CurrentMonthID, first, n,
                                                 true, trips);
                    f.Bare.push_back(run.Seconds);
                    f.BareTrips.push_back(double(run.RoundTrips) / n);
                    first += employees;
                    return run.Seconds >= 0;
                };
                const auto frame = [&](int w) {
                    const TRun run = RunClerks(1, {WayKinds[w], name, password, counts}, first, n, trips, serverCpu);
                    TFigures::TOne &one = f.Ways[w];
                    one.Seconds.push_back(run.Seconds);
                    one.Trips.push_back(double(run.RoundTrips) / n);
                    one.Cpu.push_back(perRow(run.ClerkCpu, n));
                    one.ServerCpu.push_back(perRow(run.ServerCpu, n));
                    first += employees;
                    return run.Seconds >= 0;
                };
                // The three sides in another order every round.
                const std::function<bool()> sides[] = {bare, [&] { return frame(0); }, [&] { return frame(1); }};
                for (int side = 0; side < 3; ++side) {
                    if (!sides[(side + round) % 3]())
                        return 1;
                }
                f.BareOnce.push_back(
                    BareInserts(name, password, counts.ClientID, counts.CurrentMonthID, first, n, false, trips).Seconds);
                first += employees;
                const auto fiveFrames = [&] {
                    const TRun five =
                        RunClerks(Workstations, {WayKinds[0], name, password, counts}, first, n, trips, serverCpu);
                    f.Five.push_back(five.Seconds);
                    f.FiveTrips.push_back(double(five.RoundTrips) / (Workstations * n));
                    f.FiveCpu.push_back(perRow(five.ClerkCpu, Workstations * n));
                    f.FiveServerCpu.push_back(perRow(five.ServerCpu, Workstations * n));
                    first += Workstations * employees;
                    return five.Seconds >= 0;
                };
                const auto fiveBare = [&] {
                    const TRun five = RunClerks(Workstations, bares, first, n, trips, serverCpu);
                    f.BareFive.push_back(five.Seconds);
                    f.BareFiveServerCpu.push_back(perRow(five.ServerCpu, Workstations * n));
                    first += Workstations * employees;
                    return five.Seconds >= 0;
                };
                if (round % 2 == 0 && !fiveBare())
                    return 1;
                if (!fiveFrames())
                    return 1;
                if (round % 2 == 1 && !fiveBare())
                    return 1;
            }
        }
        PrintUptime("after");
        PrintFigures("straight to the server", straight, rows, false);
        PrintFigures("through the relay, 1 ms each way", delayed, relayedRows, true);
        std::printf("(a workstation's figures include its switch to the next employee every %d rows; the five's "
                    "time runs from their common start to the last one's last row)\n",
                    RowsPerEmployee);
        return 0;
    });
}
