// Look-up figures: each look-up as the capture frame makes it on every
// entry (a fresh dialog on the main window, its find, the dialog freed) for
// employees, wage types and cost centres, beside the bare select of the
// same row in a short transaction of its own, in the same run. The client
// has 5,000 employees in the month, 1,000 wage types and 500 cost centres; a
// second client holds the same numbers, so that every find must tell the
// clients apart. Prints the time per look-up, the ratio and the engine's
// plans; run by hand.

#include "app/mainwindow/tfrmmain.h"
#include "app/masterdata/tfrmkostenstelle.h"
#include "app/masterdata/tfrmlohnart.h"
#include "app/masterdata/tfrmpersonal.h"
#include "app/start/kvreinstellung.h"
#include "app/start/tdmdaten.h"
#include "bench/benchclientdb.h"
#include "framework/core/qorstrutils.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/settings/tibvaluelist.h"

#include <cstdio>
#include <functional>

namespace {

constexpr int People = 5000;
constexpr int WageTypes = 1000;
constexpr int CostCentres = 500;
constexpr int Rounds = 500;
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
        s.sql.SetSQL(QStringLiteral("INSERT INTO KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, "
                                    "MANDANTID, IMPORTIERT) VALUES (:ID, :NR, 'Stundenlohn', 'Brutto', 'STD', :MANDANTID, 0)"));
        for (int i = 1; i <= WageTypes; ++i) {
            s.sql.ParamByName(QStringLiteral("ID")).SetAsInt64(base + 20000 + i);
            s.sql.ParamByName(QStringLiteral("NR")).SetAsString(PadLeft(QString::number(i), 10));
            s.sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(client);
            s.sql.ExecQuery();
        }
    }
    s.tr.Commit();
}

// The numbers looked up: spread over the whole table, every one present.
QString Number(int round, int count)
{
    return QString::number(1 + (round * 7919) % count);
}

double MsPerLookUp(const std::function<bool(int round)> &lookUp, bool &ok)
{
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < Rounds; ++round)
        ok = lookUp(round) && ok;
    return double(clock.nsecsElapsed()) / 1e6 / Rounds;
}

// The bare side: the statement prepared, run and read in a short
// transaction of its own, as often as the dialog's look-up.
bool BareSelect(TIBDatabase &db, const QString &sql, const QString &number, QString *plan = nullptr)
{
    bool found = false;
    RunInShortTransaction(&db, SetWriteTransactionParams, [&](TIBSQL &statement) {
        statement.SetSQL(sql);
        if (plan)
            *plan = statement.Plan();
        statement.ParamByName(QStringLiteral("NUMMER")).SetAsString(number);
        statement.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(Client);
        if (sql.contains(QLatin1String(":ABRMONAT")))
            statement.ParamByName(QStringLiteral("ABRMONAT")).SetAsInt64(Month);
        statement.ExecQuery();
        found = !statement.Eof() && !statement.FieldByName(QStringLiteral("ID")).IsNull();
        statement.Close();
    });
    return found;
}

struct TKind
{
    const char *Name;
    QString Sql;
    int Count;
    std::function<QString(const QString &)> Stored;
    std::function<bool(TfrmMain &, const QString &)> Find;
    // The dialog made and freed, without a find: what the find adds to it
    // is the rest.
    std::function<void(TfrmMain &)> Create;
};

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

        const TKind kinds[] = {
            {"employee", QStringLiteral("select * from KVR_PERSONAL where PERSONALNR = :NUMMER and MANDANTID = :MANDANTID "
                                        "and ABRMONAT = :ABRMONAT"),
             People, [](const QString &n) { return n; },
             [](TfrmMain &window, const QString &n) {
                 TfrmPersonal dialog(window);
                 return dialog.FindPersonalNr(n);
             },
             [](TfrmMain &window) { TfrmPersonal dialog(window); }},
            {"wage type", QStringLiteral("select * from KVR_LOHNART where LOHNART = :NUMMER and MANDANTID = :MANDANTID"),
             WageTypes, [](const QString &n) { return PadLeft(n, 10); },
             [](TfrmMain &window, const QString &n) {
                 TfrmLohnart dialog(window);
                 return dialog.FindLohnart(n);
             },
             [](TfrmMain &window) { TfrmLohnart dialog(window); }},
            {"cost centre", QStringLiteral("select * from KVR_KST where KOSTENSTELLE = :NUMMER and MANDANTID = :MANDANTID"),
             CostCentres, [](const QString &n) { return n; },
             [](TfrmMain &window, const QString &n) {
                 TfrmKostenstelle dialog(window);
                 return dialog.FindKostenstelle(n);
             },
             [](TfrmMain &window) { TfrmKostenstelle dialog(window); }},
        };

        std::printf("%d look-ups each; %d employees, %d wage types, %d cost centres in each of two clients\n", Rounds,
                    People, WageTypes, CostCentres);
        bool ok = true;
        for (const TKind &kind : kinds) {
            QString plan;
            ok = BareSelect(db, kind.Sql, kind.Stored(Number(0, kind.Count)), &plan) && ok;
            // Warm both sides once, then alternate them twice and keep the
            // better of each.
            kind.Find(main, Number(0, kind.Count));
            double bare = 1e9;
            double dialog = 1e9;
            double create = 1e9;
            for (int pass = 0; pass < 2; ++pass) {
                create = std::min(create, MsPerLookUp([&](int) {
                                      kind.Create(main);
                                      return true;
                                  }, ok));
                bare = std::min(bare, MsPerLookUp([&](int round) {
                                    return BareSelect(db, kind.Sql, kind.Stored(Number(round, kind.Count)));
                                }, ok));
                dialog = std::min(dialog, MsPerLookUp([&](int round) {
                                      return kind.Find(main, Number(round, kind.Count));
                                  }, ok));
            }
            std::printf("%-12s dialog %.3f ms (%.3f ms of it making and freeing the dialog), bare select %.3f ms "
                        "per look-up: %.2fx\n",
                        kind.Name, dialog, create, bare, dialog / bare);
            std::printf("%-12s plan: %s\n", "", qPrintable(plan));
        }
        if (!ok) {
            std::fprintf(stderr, "a look-up did not find its row\n");
            return 1;
        }
        return 0;
    });
}
