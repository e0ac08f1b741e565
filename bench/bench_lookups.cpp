// Look-up figures of the wage-type and cost-centre dialogs as the capture
// frame calls them on every entry (create the dialog, find by number, free
// it), beside the bare select of the same row in a short transaction of its
// own, in the same run, on a client with 1,000 wage types and 1,000 cost
// centres (and 1,000 of each of a second client). Prints the time per
// look-up and the ratio; run by hand.

#include "app/mainwindow/tfrmmain.h"
#include "app/masterdata/tfrmkostenstelle.h"
#include "app/masterdata/tfrmlohnart.h"
#include "bench/benchclientdb.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/settings/tibvaluelist.h"
#include "platform/ibx/tibxsqlvar.h"

#include <memory>

namespace {

constexpr int PerClient = 1000;
constexpr int LookUps = 300;

void Fill(TQORIbDb &db)
{
    BenchTable::Session s(db);
    BenchTable::Exec(s.sql, QStringLiteral("INSERT INTO KVR_MANDANTEN (ID, NUMMER, NAME, AKTIV) VALUES (1, 1, 'A', 1)"));
    BenchTable::Exec(s.sql, QStringLiteral("INSERT INTO KVR_MANDANTEN (ID, NUMMER, NAME, AKTIV) VALUES (2, 2, 'B', 1)"));
    TIBSQL kst;
    kst.SetDatabase(&db);
    kst.SetTransaction(&s.tr);
    kst.SetSQL(QStringLiteral("INSERT INTO KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                              "VALUES (:ID, :NUMMER, 'Kostenstelle', 1, :MANDANTID)"));
    s.sql.SetSQL(QStringLiteral("INSERT INTO KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, MANDANTID) "
                                "VALUES (:ID, :LOHNART, 'Lohnart', 'Brutto', 'STD', :MANDANTID)"));
    for (int client = 1; client <= 2; ++client) {
        for (int n = 1; n <= PerClient; ++n) {
            const qint64 id = client * 100000 + n;
            s.sql.ParamByName(QStringLiteral("ID")).SetAsInt64(id);
            s.sql.ParamByName(QStringLiteral("LOHNART")).SetAsString(TfrmLohnart::StoredNummer(QString::number(n)));
            s.sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(client);
            s.sql.ExecQuery();
            kst.ParamByName(QStringLiteral("ID")).SetAsInt64(id);
            kst.ParamByName(QStringLiteral("NUMMER")).SetAsString(QString::number(n));
            kst.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(client);
            kst.ExecQuery();
        }
    }
    s.tr.Commit();
    TIBValueList(&db).WriteString(QStringLiteral("EINSTELLUNG"), QStringLiteral("MANDANT"), QStringLiteral("1"));
}

// The number of look-up I, spread over the client's rows.
QString Nummer(int i)
{
    return QString::number(1 + (i * 337) % PerClient);
}

// Milliseconds per look-up; Ok turns false when one found nothing.
double PerLookUp(const std::function<bool(int)> &find, bool &ok)
{
    return BenchClientDb::Seconds(
               [&] {
                   bool all = true;
                   for (int i = 0; i < LookUps; ++i)
                       all = find(i) && all;
                   return all;
               },
               ok)
           * 1000.0 / LookUps;
}

// The same row by a bare select in a short transaction of its own.
bool BareFind(TQORIbDb &db, const QString &sql, const QString &param, const QString &value)
{
    TIBTransaction tr;
    tr.SetDefaultDatabase(&db);
    SetWriteTransactionParams(tr);
    tr.StartTransaction();
    TIBSQL statement;
    statement.SetDatabase(&db);
    statement.SetTransaction(&tr);
    statement.SetSQL(sql);
    statement.ParamByName(param).SetAsString(value);
    statement.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(1);
    statement.ExecQuery();
    const bool found = !statement.Eof() && statement.FieldByName(QStringLiteral("ID")).AsInt64() != 0;
    statement.Close();
    tr.Commit();
    return found;
}

void Print(const char *what, double dialog, double bare)
{
    std::printf("%-12s dialog (create, find, free): %7.3f ms   bare select: %7.3f ms   ratio %.1f\n", what, dialog,
                bare, dialog / bare);
}

} // namespace

int main(int argc, char **argv)
{
    return BenchClientDb::Run(argc, argv, [](TQORIbDb &db, const QTemporaryDir &) {
        Fill(db);
        // The main window and the dialogs reach the data module through its
        // global; the window must not free it, Run does.
        dmDaten = qobject_cast<TdmDaten *>(db.parent());
        auto main = std::make_unique<TfrmMain>();
        main->LoadMandant();
        bool ok = true;
        const auto lohnart = [&](int i) {
            TfrmLohnart dialog(*main);
            return dialog.FindLohnart(Nummer(i));
        };
        const auto kostenstelle = [&](int i) {
            TfrmKostenstelle dialog(*main);
            return dialog.FindKostenstelle(Nummer(i));
        };
        const QString lohnartSQL =
            QStringLiteral("select * from KVR_LOHNART where LOHNART = :LOHNART and MANDANTID = :MANDANTID");
        const QString kstSQL =
            QStringLiteral("select * from KVR_KST where KOSTENSTELLE = :KOSTENSTELLE and MANDANTID = :MANDANTID");
        const auto bareLohnart = [&](int i) {
            return BareFind(db, lohnartSQL, QStringLiteral("LOHNART"), TfrmLohnart::StoredNummer(Nummer(i)));
        };
        const auto bareKst = [&](int i) { return BareFind(db, kstSQL, QStringLiteral("KOSTENSTELLE"), Nummer(i)); };
        // One warm-up round of each, so that both meet the same warm caches.
        PerLookUp(lohnart, ok);
        PerLookUp(bareLohnart, ok);
        PerLookUp(kostenstelle, ok);
        PerLookUp(bareKst, ok);
        std::printf("%d look-ups each, %d rows per kind and client, 2 clients\n", LookUps, PerClient);
        const double lohnartMs = PerLookUp(lohnart, ok);
        Print("Lohnart", lohnartMs, PerLookUp(bareLohnart, ok));
        const double kstMs = PerLookUp(kostenstelle, ok);
        Print("Kostenstelle", kstMs, PerLookUp(bareKst, ok));
        dmDaten = nullptr;
        main.reset();
        if (!ok)
            std::fprintf(stderr, "a look-up found nothing\n");
        return ok ? 0 : 1;
    });
}
