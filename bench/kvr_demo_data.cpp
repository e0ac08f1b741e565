// Writes a new client database file with the demo data, to try the program
// on: kvr_demo_data <database file> [employees] [months] [rows per employee
// and month]. An existing file is refused and nothing is created; a file
// whose filling failed is removed again.

#include "app/start/tdmdaten.h"
#include "bench/benchclientdb.h"
#include "bench/kvrdemodata.h"
#include "framework/db/settings/tibvaluelist.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tinifile.h"
#include "platform/win/utf8locale.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <cstdio>
#include <optional>

namespace {

void Fail(const QString &text)
{
    std::fprintf(stderr, "kvr_demo_data: %s\n", qPrintable(text));
}

// Nothing comes back unless the whole text is an int: "12x", "" and a number beyond the int range
// all give nullopt. So a typed 0 stays apart from a failed conversion and is left to RefusedSizes
// to judge.
std::optional<int> Number(const char *text)
{
    bool ok = false;
    const int value = QString::fromLocal8Bit(text).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The German locale is fixed so that the figures match the German text around them on any system:
// 200000 prints as 200.000.
QString Thousands(qint64 value)
{
    return QLocale(QLocale::German).toString(value);
}

void PrintCounts(const QString &target, const KvrDemoData::TSizes &sizes, const KvrDemoData::TCounts &counts,
                 double seconds, const QString &settingsFile)
{
    // Counts back from the newest month the same way TWriter::MonthStart does for month 0: 12
    // months give 1 - 12 = -11, so 03/2013. The date repeats CurrentMonth of the filling code and
    // has to change together with it.
    const QString first = QDate(2014, 2, 1).addMonths(1 - sizes.Months).toString(QStringLiteral("MM/yyyy"));
    std::printf("Beispieldatenbank geschrieben: %s (%.1f s)\n", qPrintable(target), seconds);
    std::printf("  Mandanten:          %d (\"Muster GmbH\" aktuell, \"Beispiel KG\")\n", counts.Clients);
    std::printf("  Abrechnungsmonate:  %d (%s bis 02/2014, aktuell 02/2014)\n", counts.Months, qPrintable(first));
    std::printf("  Mitarbeiter:        %d je Monat bei \"Muster GmbH\" (1001 \"Muster, Max\" ohne Bewegdaten in "
                "02/2014), %s Zeilen in KVR_PERSONAL\n",
                counts.Employees, qPrintable(Thousands(counts.EmployeeRows)));
    std::printf("  Kostenstellen:      %d, Kostenträger: %d, Lohnarten: %d, Erfassungsspalten: %d\n",
                counts.CostCentres, counts.CostUnits, counts.WageTypes, counts.Options);
    std::printf("  Bewegdaten:         %s\n", qPrintable(Thousands(counts.Rows)));
    std::printf("  Benachrichtigungen: %d\n", counts.Notes);
    std::printf("\nZum Ausprobieren in %s eintragen:\n  [Database]\n  DatabaseName=%s\n", qPrintable(settingsFile),
                qPrintable(target));
}

} // namespace

// Exit code 2 stands for wrong arguments, 1 for a refused target or a failed run, 0 for a filled
// database. Every check of the arguments comes before the first step that writes anything.
int main(int argc, char **argv)
{
    UseUtf8Locale();
    if (argc < 2 || argc > 5) {
        Fail(QStringLiteral("Aufruf: kvr_demo_data <Datenbankdatei> [Mitarbeiter] [Monate] "
                            "[Bewegdaten je Mitarbeiter und Monat]"));
        return 2;
    }
    KvrDemoData::TSizes sizes;
    // In the order of the command line: argv[2] goes to the first entry, argv[4] to the last,
    // which the argc limit of 5 keeps in range. A size left out keeps its default.
    int *const given[] = {&sizes.Employees, &sizes.Months, &sizes.RowsPerEmployeeMonth};
    for (int i = 2; i < argc; ++i) {
        const std::optional<int> value = Number(argv[i]);
        if (!value) {
            Fail(QStringLiteral("\"%1\" ist keine ganze Zahl.").arg(QString::fromLocal8Bit(argv[i])));
            return 2;
        }
        *given[i - 2] = *value;
    }
    // Fill checks the sizes too, but by then the database file would already have been made.
    if (const QString refused = KvrDemoData::RefusedSizes(sizes); !refused.isEmpty()) {
        Fail(refused);
        return 2;
    }
    const QFileInfo info(QString::fromLocal8Bit(argv[1]));
    const QString target = info.absoluteFilePath();
    // exists() follows a link and is false for one whose target is missing, so links are asked for
    // separately.
    if (info.exists() || info.isSymLink()) {
        Fail(QStringLiteral("Die Datei %1 gibt es schon. Beispieldaten werden nur in eine neue Datei geschrieben; "
                            "es wurde nichts verändert.")
                 .arg(target));
        return 1;
    }
    // Where the program itself will look, before this run's private folders
    // hide it.
    const QString settingsFile = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                 QStringLiteral("/QOR-Software/QOR-Kolvarendaten/QOR_kvr.ini");

    QTemporaryDir dir;
    if (!dir.isValid()) {
        Fail(QStringLiteral("Kein temporäres Verzeichnis."));
        return 1;
    }
    // Has to come before the QApplication, which picks its platform from the environment, and
    // before SettingsFileName, so that the run writes its settings into the temporary folder and
    // not into the user's own.
    BenchClientDb::UsePrivateFolders(dir);
    QApplication app(argc, argv);
    BenchClientDb::SetNames();
    TIBValueList::SectionPrefix = QStringLiteral("KVR");
    // The data module is not told the target directly; it finds it in this private settings file,
    // which therefore must be written before dm is made.
    TIniFile(TdmDaten::SettingsFileName()).WriteString(QStringLiteral("Database"), QStringLiteral("DatabaseName"), target);

    // Turns true only after HoldsClients has found no client. Until then the code at the end must
    // not remove the target, as the file may belong to somebody else.
    bool created = false;
    try {
        QElapsedTimer clock;
        // Started before the data module, so the printed time includes creating the database as
        // well as filling it.
        clock.start();
        TdmDaten dm;
        if (!dm.dbMandant->Connected()) {
            Fail(QStringLiteral("Die Datenbank %1 konnte nicht angelegt werden: %2").arg(target, dm.LastError()));
            return 1;
        }
        // Another file that appeared there meanwhile is left as it is.
        if (KvrDemoData::HoldsClients(*dm.dbMandant)) {
            Fail(QStringLiteral("Die Datei %1 gibt es schon; es wurde nichts verändert.").arg(target));
            return 1;
        }
        created = true;
        const KvrDemoData::TCounts counts = KvrDemoData::Fill(*dm.dbMandant, sizes);
        PrintCounts(target, sizes, counts, double(clock.nsecsElapsed()) / 1e9, settingsFile);
        return 0;
    } catch (const std::exception &e) {
        Fail(QString::fromUtf8(e.what()));
    }
    // The data module has closed the database; what was made of it goes.
    if (created && !QFile::remove(target))
        Fail(QStringLiteral("Die unvollständige Datei %1 konnte nicht entfernt werden.").arg(target));
    return 1;
}
