// The capture frame's personnel-number look-up: a fresh employee dialog per
// entry (create, FindPersonalNr, free), beside the bare select of the same
// row in a short transaction of its own, in the same run, on a client with
// 5,000 employees in the current month (and as many in the month before,
// and in another client). Prints the time per look-up and the ratio; run by
// hand.

#include "app/mainwindow/tfrmmain.h"
#include "app/masterdata/tfrmpersonal.h"
#include "bench/benchclientdb.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/settings/tibvaluelist.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"

#include <QThread>

namespace {

constexpr int Employees = 5000;
constexpr int LookUps = 500;

double Ms(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// Client 1 and 2, months 1 (current) and 2; each client has Employees
// employees in each month, numbered from 1.
void FillEmployees(TQORIbDb &db)
{
    BenchTable::Session s(db);
    BenchTable::Exec(s.sql, QStringLiteral("INSERT INTO KVR_MANDANTEN (ID, NUMMER, NAME) VALUES (1, 1, 'Eins')"));
    BenchTable::Exec(s.sql, QStringLiteral("INSERT INTO KVR_MANDANTEN (ID, NUMMER, NAME) VALUES (2, 2, 'Zwei')"));
    BenchTable::Exec(s.sql, QStringLiteral("INSERT INTO KVR_MONAT (ID, ABRECHMONAT) VALUES (1, '2024-03-01')"));
    BenchTable::Exec(s.sql, QStringLiteral("INSERT INTO KVR_MONAT (ID, ABRECHMONAT) VALUES (2, '2024-02-01')"));
    s.sql.Close();
    s.sql.SetSQL(QStringLiteral("INSERT INTO KVR_PERSONAL (ID, PERSONALNR, NAME, VORNAME, ABRMONAT, MANDANTID) "
                                "VALUES (:ID, :PERSONALNR, 'Müller', 'Jürgen', :ABRMONAT, :MANDANTID)"));
    qint64 id = 100;
    for (qint64 client = 1; client <= 2; ++client) {
        for (qint64 month = 1; month <= 2; ++month) {
            for (int nr = 1; nr <= Employees; ++nr) {
                s.sql.ParamByName(QStringLiteral("ID")).SetAsInt64(++id);
                s.sql.ParamByName(QStringLiteral("PERSONALNR")).SetAsString(QString::number(nr));
                s.sql.ParamByName(QStringLiteral("ABRMONAT")).SetAsInt64(month);
                s.sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(client);
                s.sql.ExecQuery();
            }
        }
    }
    s.tr.Commit();
    TIBValueList store(&db);
    store.WriteString(QStringLiteral("EINSTELLUNG"), QStringLiteral("MANDANT"), QStringLiteral("1"));
    store.WriteString(QStringLiteral("EINSTELLUNG"), QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("1"));
}

QString Number(int i)
{
    return QString::number(1 + i * 7919 % Employees);
}

// The same select in a short read-committed transaction; false when a
// number was not found.
bool BareLookUps(TQORIbDb &db, double &ms)
{
    TIBTransaction tr;
    tr.SetDefaultDatabase(&db);
    SetWriteTransactionParams(tr);
    TIBSQL sql;
    sql.SetDatabase(&db);
    sql.SetTransaction(&tr);
    sql.SetSQL(QStringLiteral("select * from KVR_PERSONAL where PERSONALNR = :PERSONALNR and MANDANTID = :MANDANTID "
                              "and ABRMONAT = :ABRMONAT"));
    bool found = true;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < LookUps; ++i) {
        tr.StartTransaction();
        sql.ParamByName(QStringLiteral("PERSONALNR")).SetAsString(Number(i));
        sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(1);
        sql.ParamByName(QStringLiteral("ABRMONAT")).SetAsInt64(1);
        sql.ExecQuery();
        found = !sql.Eof() && !sql.FieldByName(QStringLiteral("NAME")).AsString().isEmpty() && found;
        sql.Close();
        tr.Commit();
    }
    ms = Ms(clock) / LookUps;
    return found;
}

bool DialogLookUps(TfrmMain &main, double &ms)
{
    bool found = true;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < LookUps; ++i) {
        TfrmPersonal dialog(main);
        found = dialog.FindPersonalNr(Number(i)) && !dialog.SelectedName().isEmpty() && found;
    }
    ms = Ms(clock) / LookUps;
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    return BenchClientDb::Run(argc, argv, [](TQORIbDb &db, const QTemporaryDir &) {
        FillEmployees(db);
        // The main window frees the data module it finds; this one belongs
        // to the run.
        TdmDaten *module = qobject_cast<TdmDaten *>(db.parent());
        dmDaten = module;
        bool ok = true;
        double dialog = 0;
        double bare = 0;
        {
            TfrmMain main;
            main.LoadCurrentSelection();
            // One round of each first, so that both find the pages cached.
            ok = BareLookUps(db, bare) && DialogLookUps(main, dialog);
            ok = BareLookUps(db, bare) && ok;
            ok = DialogLookUps(main, dialog) && ok;
            dmDaten = nullptr;
        }
        std::printf("employee look-up, %d employees of the client in the month, %d of the table, %d cores\n",
                    Employees, 4 * Employees, QThread::idealThreadCount());
        std::printf("  dialog (create, FindPersonalNr, free): %8.3f ms per look-up\n", dialog);
        std::printf("  bare select, short transaction:        %8.3f ms per look-up\n", bare);
        std::printf("  ratio dialog / bare:                   %8.1f\n", bare > 0 ? dialog / bare : 0.0);
        return ok ? 0 : 1;
    });
}
