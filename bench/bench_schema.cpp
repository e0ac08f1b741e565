// Schema figures: the time to create an empty client database beside the
// time to create one and build the whole client schema into it, as a first
// start does. Both sides use the client database's page size. The ratio is
// what we watch (goal: at most 5). Prints its figures; run by hand.

#include "app/start/applyformstyle.h"
#include "app/start/tdmdaten.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/core/qorfolders.h"
#include "framework/core/tqorapplication.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/win/utf8locale.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double CreateEmpty(const QString &folder)
{
    QElapsedTimer clock;
    clock.start();
    TIBDatabase db;
    db.SetDatabaseName(folder + QStringLiteral("/leer.fb3"));
    db.SetParams({QStringLiteral("USER 'SYSDBA'"), QStringLiteral("PASSWORD 'masterkey'"),
                  QStringLiteral("PAGE_SIZE 4096"), QStringLiteral("DEFAULT CHARACTER SET ISO8859_1")});
    db.CreateDatabase();
    db.Close();
    return double(clock.nsecsElapsed()) / 1e6;
}

double CreateWithSchema(const QString &folder)
{
    qputenv("XDG_DATA_HOME", folder.toLocal8Bit());
    QElapsedTimer clock;
    clock.start();
    TdmDaten dm;
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (!dm.dbMandant->Connected()) {
        std::fprintf(stderr, "the client database did not open\n");
        return -1;
    }
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    UseUtf8Locale();
    // Offscreen unless a platform is asked for: under a display the figure
    // includes the painting of the update's progress window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TQORApplication app(argc, argv);
    InitializeDaten();
    ProgramDirName = QStringLiteral("QOR-Kolvarendaten");
    QTemporaryDir dir;
    const int runs = 5;
    std::vector<double> empty;
    std::vector<double> schema;
    for (int i = 0; i < runs; ++i) {
        const QString emptyFolder = dir.path() + QStringLiteral("/leer%1").arg(i);
        const QString schemaFolder = dir.path() + QStringLiteral("/schema%1").arg(i);
        QDir().mkpath(emptyFolder);
        QDir().mkpath(schemaFolder);
        empty.push_back(CreateEmpty(emptyFolder));
        const double ms = CreateWithSchema(schemaFolder);
        if (ms < 0)
            return 1;
        schema.push_back(ms);
    }
    const double e = Median(empty);
    const double s = Median(schema);
    std::printf("empty database created:            %8.1f ms (median of %d)\n", e, runs);
    std::printf("database with the client schema:   %8.1f ms (median of %d)\n", s, runs);
    std::printf("ratio schema / empty:              %8.1f (goal <= 5.0)\n", s / e);
    return 0;
}
