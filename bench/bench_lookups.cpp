// Look-up figures: each look-up as the capture frame makes it for a number
// the clerk typed (the employee's name for a personnel number; the wage type,
// cost centre and cost unit as their editors' input check finds and stores
// them in the new row being typed), beside the bare select of the same row:
// prepared once, run and read in a read-only transaction kept open, the
// cheapest way this machine has to ask the engine for one row. The client
// has 5,000 employees in the month, 1,000 wage types, 500 cost centres and
// 500 cost units; a second client holds the same numbers, so that every
// find must tell the clients apart. Both sides alternate over the passes;
// prints min / median / max per look-up, the ratio of the medians, the
// engine's plans and the machine's load. Run by hand.

#include "app/capture/tframebewdat.h"
#include "app/mainwindow/tfrmmain.h"
#include "app/masterdata/tfrmmandant.h"
#include "app/start/kvreinstellung.h"
#include "app/start/tdmdaten.h"
#include "bench/benchclientdb.h"
#include "bench/benchfigures.h"
#include "framework/core/qorstrutils.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/settings/tibvaluelist.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"

#include <QLineEdit>
#include <QProcess>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int People = 5000;
constexpr int WageTypes = 1000;
constexpr int CostCentres = 500;
constexpr int CostUnits = 500;
constexpr int LookUps = 500;
constexpr int Passes = 5;
constexpr qint64 Client = 1;
constexpr qint64 Month = 1;

using BenchTable::Exec;

void Fill(TIBDatabase &db)
{
    BenchTable::Session s(db);
    Exec(s.sql, QStringLiteral("INSERT INTO KVR_MONAT (ID, ABRECHMONAT) VALUES (1, '2024-03-01')"));
    for (qint64 client : {Client, Client + 1}) {
        Exec(s.sql, QStringLiteral("INSERT INTO KVR_MANDANTEN (ID, NUMMER, NAME, AKTIV) VALUES (%1, %1, 'Mandant %1', 1)")
                        .arg(client));
        const qint64 base = client * 100000;
        s.sql.SetSQL(QStringLiteral("INSERT INTO KVR_PERSONAL (ID, AKTIV, PERSONALNR, NAME, VORNAME, ABRMONAT, "
                                    "MANDANTID, IMPORTIERT) VALUES (:ID, 1, :NR, 'Müller', 'Jürgen', 1, :MANDANTID, 0)"));
        for (int i = 1; i <= People; ++i) {
            s.sql.ParamByName(QStringLiteral("ID")).SetAsInt64(base + i);
            s.sql.ParamByName(QStringLiteral("NR")).SetAsString(QString::number(i));
            s.sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(client);
            s.sql.ExecQuery();
        }
        s.sql.SetSQL(QStringLiteral("INSERT INTO KVR_KST (ID, AKTIV, KOSTENSTELLE, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
                                    "VALUES (:ID, 1, :NR, 'Verwaltung', :MANDANTID, 0)"));
        for (int i = 1; i <= CostCentres; ++i) {
            s.sql.ParamByName(QStringLiteral("ID")).SetAsInt64(base + 10000 + i);
            s.sql.ParamByName(QStringLiteral("NR")).SetAsString(QString::number(i));
            s.sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(client);
            s.sql.ExecQuery();
        }
        s.sql.SetSQL(QStringLiteral("INSERT INTO KVR_KTR (ID, AKTIV, KOSTENTRAEGER, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
                                    "VALUES (:ID, 1, :NR, 'Projekt', :MANDANTID, 0)"));
        for (int i = 1; i <= CostUnits; ++i) {
            s.sql.ParamByName(QStringLiteral("ID")).SetAsInt64(base + 30000 + i);
            s.sql.ParamByName(QStringLiteral("NR")).SetAsString(QString::number(i));
            s.sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(client);
            s.sql.ExecQuery();
        }
        s.sql.SetSQL(QStringLiteral("INSERT INTO KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, "
                                    "MANDANTID, IMPORTIERT) VALUES (:ID, :NR, 'Stundenlohn', 'Brutto', 'STD', :MANDANTID, 0)"));
        for (int i = 1; i <= WageTypes; ++i) {
            s.sql.ParamByName(QStringLiteral("ID")).SetAsInt64(base + 20000 + i);
            s.sql.ParamByName(QStringLiteral("NR")).SetAsString(PadLeft(QString::number(i), 10));
            s.sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(client);
            s.sql.ExecQuery();
        }
    }
    // The capture columns of the client, as a new client gets them: the
    // frame's look-up editors are among them.
    TfrmMandant::InsertDefaultOptions(s.tr, Client);
    s.tr.Commit();
}

// The numbers looked up: spread over the whole table, every one present.
QString Number(int round, int count)
{
    return QString::number(1 + (round * 7919) % count);
}

// Milliseconds per look-up of a pass of LookUps.
double MsPerLookUp(const std::function<bool(int round)> &lookUp, bool &ok)
{
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < LookUps; ++round)
        ok = lookUp(round) && ok;
    return double(clock.nsecsElapsed()) / 1e6 / LookUps;
}

// The bare side: the select prepared once on a read-only transaction that
// stays open, run and read for each number.
class TBareSelect
{
public:
    TBareSelect(TIBDatabase &db, TIBTransaction &tr, const QString &sql)
    {
        FSql.SetDatabase(&db);
        FSql.SetTransaction(&tr);
        FSql.SetSQL(sql);
        FSql.Prepare();
    }

    QString Plan() { return FSql.Plan(); }

    bool Find(const QString &number)
    {
        FSql.ParamByName(QStringLiteral("NUMMER")).SetAsString(number);
        FSql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(Client);
        if (FSql.SQL().contains(QLatin1String(":ABRMONAT")))
            FSql.ParamByName(QStringLiteral("ABRMONAT")).SetAsInt64(Month);
        FSql.ExecQuery();
        const bool found = !FSql.Eof() && !FSql.Field(0).IsNull();
        // What the frame takes of the row: every column read.
        for (int i = 0; found && i < FSql.FieldCount(); ++i)
            FSql.Field(i).AsString();
        FSql.Close();
        return found;
    }

private:
    TIBSQL FSql;
};

struct TKind
{
    const char *Name;
    // The bare select of what the frame reads of the row.
    QString Sql;
    int Count;
    std::function<QString(const QString &)> Stored;
    // The frame's look-up of a typed number.
    std::function<bool(const QString &)> Find;
};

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
    return BenchClientDb::RunProgram(argc, argv, [](TIBDatabase &db, const QTemporaryDir &) {
        Fill(db);
        {
            TIBValueList store(dmDaten->dbMandant);
            KvrEinstellung::WriteId(store, KvrEinstellung::Mandant, Client);
            KvrEinstellung::WriteId(store, KvrEinstellung::Abrechnungsmonat, Month);
            store.UpdateFile();
        }
        // The main window frees the data module when it goes.
        TfrmMain main;
        main.LoadCurrentSelection();
        main.ReloadErfassungsmaske();
        TframeBewdat &frame = *main.frameBewdat;
        // An employee's new row, as the clerk types into it.
        if (!frame.EnterPersonalNr(QStringLiteral("1"))) {
            std::fprintf(stderr, "the employee was not opened\n");
            return 1;
        }
        frame.actAnlegenExecute();
        if (frame.ibdsBewegdaten->State() != dsInsert) {
            std::fprintf(stderr, "no new row\n");
            return 1;
        }
        // A typed number into its editor, checked as leaving it checks it.
        const auto typed = [&frame](const char *feldName, void (TCaptureLookups::*find)(bool &)) {
            return [&frame, feldName, find](const QString &n) {
                auto *editor = qobject_cast<QLineEdit *>(frame.Editor(QLatin1String(feldName)));
                if (!editor)
                    return false;
                editor->setText(n);
                bool found = false;
                (frame.Lookups().*find)(found);
                return found;
            };
        };
        const TKind kinds[] = {
            {"employee",
             QStringLiteral("SELECT NAME, VORNAME FROM KVR_PERSONAL WHERE PERSONALNR = :NUMMER AND MANDANTID = "
                            ":MANDANTID AND ABRMONAT = :ABRMONAT ROWS 1"),
             People, [](const QString &n) { return n; },
             [&frame](const QString &n) {
                 QString name;
                 return frame.EmployeeSwitch().FindPersonalName(n, name);
             }},
            {"wage type",
             QStringLiteral("SELECT ID, LOHNART, BEZEICHNUNG, BUCHART, VERARBKZ, FAKTOR FROM KVR_LOHNART WHERE "
                            "LOHNART = :NUMMER AND MANDANTID = :MANDANTID"),
             WageTypes, [](const QString &n) { return PadLeft(n, 10); }, typed("LOHNART", &TCaptureLookups::edtLohnartFind)},
            {"cost centre",
             QStringLiteral("SELECT ID, KOSTENSTELLE, BEZEICHNUNG FROM KVR_KST WHERE KOSTENSTELLE = :NUMMER AND "
                            "MANDANTID = :MANDANTID"),
             CostCentres, [](const QString &n) { return n; },
             typed("KOSTENSTELLE", &TCaptureLookups::edtKostenstelleFind)},
            {"cost unit",
             QStringLiteral("SELECT ID, KOSTENTRAEGER, BEZEICHNUNG FROM KVR_KTR WHERE KOSTENTRAEGER = :NUMMER AND "
                            "MANDANTID = :MANDANTID"),
             CostUnits, [](const QString &n) { return n; },
             typed("KOSTENTRAEGER", &TCaptureLookups::edtKostentraegerFind)},
        };

        TIBTransaction read;
        read.SetDefaultDatabase(&db);
        SetReadTransactionParams(read);
        read.StartTransaction();
        std::printf("%d look-ups a pass, %d passes; %d employees, %d wage types, %d cost centres, %d cost units in "
                    "each of two clients\n",
                    LookUps, Passes, People, WageTypes, CostCentres, CostUnits);
        PrintUptime("before");
        BenchFigures::PrintHeading("ms per look-up: the frame's, the bare select");
        bool ok = true;
        std::vector<QString> plans;
        for (const TKind &kind : kinds) {
            TBareSelect bare(db, read, kind.Sql);
            plans.push_back(bare.Plan());
            // Both sides warmed once, then alternated pass by pass.
            ok = kind.Find(Number(0, kind.Count)) && bare.Find(kind.Stored(Number(0, kind.Count))) && ok;
            std::vector<double> program;
            std::vector<double> baseline;
            for (int pass = 0; pass < Passes; ++pass) {
                const auto frameSide = [&] {
                    program.push_back(
                        MsPerLookUp([&](int round) { return kind.Find(Number(round, kind.Count)); }, ok));
                };
                const auto bareSide = [&] {
                    baseline.push_back(MsPerLookUp(
                        [&](int round) { return bare.Find(kind.Stored(Number(round, kind.Count))); }, ok));
                };
                if (pass % 2 == 0) {
                    frameSide();
                    bareSide();
                } else {
                    bareSide();
                    frameSide();
                }
            }
            BenchFigures::Print(kind.Name, program, baseline);
        }
        PrintUptime("after");
        for (std::size_t i = 0; i < plans.size(); ++i)
            std::printf("%-12s plan: %s\n", kinds[i].Name, qPrintable(plans[i]));
        std::printf("goal: every look-up at most 1.5x the bare select\n");
        read.Commit();
        if (!ok) {
            std::fprintf(stderr, "a look-up did not find its row\n");
            return 1;
        }
        return 0;
    });
}
