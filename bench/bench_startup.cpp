// Start-up figures: the time from process start to the first paint of the
// main window, for the program on an existing client database against a
// plain Qt program (bare_startup) that attaches the same database and shows
// an empty main window. Both run alternately in one run, each as a child
// process; the first start, which creates the database, is printed apart.
// Prints its figures, the ratio and the goal; run by hand.

#include "app/start/programstart.h"
#include "app/start/tdmdaten.h"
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

#include <algorithm>
#include <cstdio>
#include <vector>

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

// Milliseconds from the start of Program until it says "painted", or -1.
double RunChild(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess child;
    child.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    child.start(program, args);
    child.waitForReadyRead(60000);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const QByteArray answer = child.readAllStandardOutput().trimmed();
    child.waitForFinished(60000);
    if (answer != "painted") {
        std::fprintf(stderr, "%s did not paint: %s\n", qPrintable(program), child.readAllStandardError().constData());
        return -1;
    }
    return ms;
}

double Median(std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

void Print(const char *side, const std::vector<double> &figures)
{
    const auto [low, high] = std::minmax_element(figures.begin(), figures.end());
    std::printf("%-34s median %6.1f ms (min %.1f, max %.1f, %zu runs)\n", side, Median(figures), *low, *high,
                figures.size());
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

    const double create = RunChild(program, {QStringLiteral("--child")}, env);
    if (create < 0)
        return 1;
    const QStringList bareArgs = {TdmDaten::DefaultDatabaseName(), QStringLiteral("SYSDBA"),
                                  TProgramConfig::Instance().DefaultDatabasePassword()};
    // One of each first, not counted: the engine's and the system's caches.
    if (RunChild(program, {QStringLiteral("--child")}, env) < 0 || RunChild(bare, bareArgs, env) < 0)
        return 1;
    std::vector<double> full;
    std::vector<double> plain;
    for (int i = 0; i < Rounds; ++i) {
        full.push_back(RunChild(program, {QStringLiteral("--child")}, env));
        plain.push_back(RunChild(bare, bareArgs, env));
        if (full.back() < 0 || plain.back() < 0)
            return 1;
    }
    std::printf("cores: %d\n", QThread::idealThreadCount());
    std::printf("first start, database created:     %.1f ms\n", create);
    Print("program on an existing database:", full);
    Print("bare Qt program, same database:", plain);
    const double ratio = Median(full) / Median(plain);
    std::printf("ratio %.2fx, goal <= %.1fx: %s\n", ratio, Goal, ratio <= Goal ? "met" : "missed");
    return 0;
}
