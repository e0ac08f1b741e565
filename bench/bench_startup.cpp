// Start-up figures: the time from process start to the first paint of the
// main window, and the processor time of the whole run (start, first paint,
// close), for the program on an existing client database against a plain
// Qt program (bare_startup) that attaches the same database and shows an
// empty main window. Both run alternately in one run, each as a child
// process; the first start, which creates the database, is printed apart.
// Prints the machine's load, for each figure the minimum, median and
// maximum of both sides and the ratio of the medians, and the goal; run by
// hand.

#include "app/start/programstart.h"
#include "app/start/tdmdaten.h"
#include "bench/benchfigures.h"
#include "bench/firstpaint.h"
#include "framework/core/qorfolders.h"
#include "framework/core/tprogramconfig.h"
#include "platform/win/utf8locale.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr double Goal = 1.5;
constexpr int Rounds = 25;

bool PaintWatch = false;

// In the program's own run as a child, the main window's first paint ends it.
void WatchFirstPaint()
{
    if (PaintWatch)
        qApp->installEventFilter(new TFirstPaint(
            [](const QWidget &window) { return window.objectName() == QLatin1String("frmMain"); }));
}
Q_COREAPP_STARTUP_FUNCTION(WatchFirstPaint)

// The processor time (user and system) of every child ended so far, in
// milliseconds.
double ChildrenCpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct TRun
{
    double Ms = -1;
    double CpuMs = -1;
};

// Milliseconds from the start of Program until it says "painted", and its
// processor time until it ended; -1 when it did not paint.
TRun RunChild(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess child;
    child.setProcessEnvironment(env);
    const double cpuBefore = ChildrenCpuMs();
    QElapsedTimer clock;
    clock.start();
    child.start(program, args);
    child.waitForReadyRead(60000);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const QByteArray answer = child.readAllStandardOutput().trimmed();
    child.waitForFinished(60000);
    if (answer != "painted") {
        std::fprintf(stderr, "%s did not paint: %s\n", qPrintable(program), child.readAllStandardError().constData());
        return {};
    }
    return {ms, ChildrenCpuMs() - cpuBefore};
}

// The machine's load as uptime tells it.
void PrintLoad()
{
    QProcess uptime;
    uptime.start(QStringLiteral("uptime"), {});
    if (uptime.waitForFinished(5000))
        std::printf("uptime: %s\n", uptime.readAllStandardOutput().trimmed().constData());
}

} // namespace

int main(int argc, char **argv)
{
    UseUtf8Locale();
    if (argc > 1 && QByteArray(argv[1]) == "--child") {
        PaintWatch = true;
        return ProgramStart(argc, argv);
    }

    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/data");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    QCoreApplication app(argc, argv);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    // As in a desktop session, the runtime folder (the single-instance
    // guard's) is in memory; on disk its lock file's flush would be measured.
    const QString memory = QStringLiteral("/dev/shm");
    QTemporaryDir runtime(QFileInfo(memory).isDir() ? memory + QStringLiteral("/bench_startup-XXXXXX")
                                                    : QDir::tempPath() + QStringLiteral("/bench_startup-XXXXXX"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), dir.path() + QStringLiteral("/lock"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QDir().mkpath(dir.path() + QStringLiteral("/lock"));
    const QString program = QCoreApplication::applicationFilePath();
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bare_startup");

    PrintLoad();
    const TRun create = RunChild(program, {QStringLiteral("--child")}, env);
    if (create.Ms < 0)
        return 1;
    const QStringList bareArgs = {TdmDaten::DefaultDatabaseName(), QStringLiteral("SYSDBA"),
                                  TProgramConfig::Instance().DefaultDatabasePassword()};
    // One of each first, not counted: the engine's and the system's caches.
    if (RunChild(program, {QStringLiteral("--child")}, env).Ms < 0 || RunChild(bare, bareArgs, env).Ms < 0)
        return 1;
    std::vector<double> fullMs;
    std::vector<double> fullCpu;
    std::vector<double> plainMs;
    std::vector<double> plainCpu;
    for (int i = 0; i < Rounds; ++i) {
        const TRun full = RunChild(program, {QStringLiteral("--child")}, env);
        const TRun plain = RunChild(bare, bareArgs, env);
        if (full.Ms < 0 || plain.Ms < 0)
            return 1;
        fullMs.push_back(full.Ms);
        fullCpu.push_back(full.CpuMs);
        plainMs.push_back(plain.Ms);
        plainCpu.push_back(plain.CpuMs);
    }
    std::printf("cores: %d\n", QThread::idealThreadCount());
    std::printf("first start, database created: %.1f ms to the first paint, %.1f ms processor time\n", create.Ms,
                create.CpuMs);
    std::printf("%d rounds, the program first in each\n", Rounds);
    BenchFigures::PrintHeading("program / bare Qt program, same database");
    BenchFigures::Print("until the first paint (ms)", fullMs, plainMs);
    BenchFigures::Print("processor time of the run (ms)", fullCpu, plainCpu);
    const double ratio = BenchFigures::SpreadOf(fullMs).Median / BenchFigures::SpreadOf(plainMs).Median;
    const double cpuRatio = BenchFigures::SpreadOf(fullCpu).Median / BenchFigures::SpreadOf(plainCpu).Median;
    std::printf("ratio %.2fx until the first paint, %.2fx processor time; goal <= %.1fx: %s\n", ratio, cpuRatio,
                Goal, ratio <= Goal && cpuRatio <= Goal ? "met" : "missed");
    PrintLoad();
    return 0;
}
