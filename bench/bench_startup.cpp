// Start-up figures: the time from process start until the client database is
// open, for a first start that creates the database and for later starts on
// an existing one. Prints its figures; run by hand.

#include "app/start/applyformstyle.h"
#include "app/start/tdmdaten.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/core/qorfolders.h"
#include "framework/core/tqorapplication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// In the child: open the database the way the program does and say so.
int Child(int argc, char **argv)
{
    TQORApplication app(argc, argv);
    InitializeDaten();
    ProgramDirName = QStringLiteral("QOR-Kolvarendaten");
    TdmDaten dm;
    std::printf(dm.dbMandant->Connected() ? "open\n" : "failed\n");
    std::fflush(stdout);
    return dm.dbMandant->Connected() ? 0 : 1;
}

double RunChild(const QString &program, const QProcessEnvironment &env)
{
    QProcess child;
    child.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    child.start(program, {QStringLiteral("--child")});
    child.waitForReadyRead(60000);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const QByteArray answer = child.readAll().trimmed();
    child.waitForFinished(60000);
    if (answer != "open") {
        std::fprintf(stderr, "the database did not open: %s\n", child.readAllStandardError().constData());
        return -1;
    }
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return Child(argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("FIREBIRD_LOCK"), dir.path() + QStringLiteral("/lock"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QDir().mkpath(dir.path() + QStringLiteral("/lock"));
    const QString program = QCoreApplication::applicationFilePath();

    const double create = RunChild(program, env);
    std::vector<double> opens;
    for (int i = 0; i < 10; ++i)
        opens.push_back(RunChild(program, env));
    std::sort(opens.begin(), opens.end());
    std::printf("first start, database created: %.1f ms\n", create);
    std::printf("start on an existing database (median of %zu): %.1f ms (min %.1f, max %.1f)\n", opens.size(),
                opens[opens.size() / 2], opens.front(), opens.back());
    return 0;
}
