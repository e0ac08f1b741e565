// Employee-switch figures of the capture frame: 1,000 switches in the real
// main window (offscreen) on a demo client of 1,000 employees in 12 months
// with about 200,000 movement rows. One switch runs from the confirmed
// personnel number (the number typed and its input check, as Enter does)
// until the rows are open, their wages computed and the grid repainted.
// Beside it, in the same run and for the same employee, the bare indexed
// select of the same KVR_BEWDAT rows in a short transaction of its own, and
// the frame's own select of the rows run alone the same way (how much of a
// switch that statement is). Prints median and 99th percentile of each, the
// ratio of switch and bare select and the engine's plans of both statements;
// run by hand.

#include "app/capture/tframebewdat.h"
#include "app/mainwindow/tfrmmain.h"
#include "app/start/tdmdaten.h"
#include "bench/benchclientdb.h"
#include "bench/kvrdemodata.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/edits/teditex.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibsql.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QTableView>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int Switches = 1000;
constexpr int WarmUp = 20;
const KvrDemoData::TSizes Sizes{1000, 12, 17};

const QString BareSql = QStringLiteral("SELECT * FROM KVR_BEWDAT WHERE PERSONALNUMMER = :PERSONALNUMMER AND "
                                       "AMONAT = :AMONAT");

// The numbers switched to: spread over the whole client, 1001 (without
// rows in the current month) among them.
QString Number(int round)
{
    return QString::number(1001 + (round * 7919) % Sizes.Employees);
}

double Ms(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

struct TFigures
{
    double Median = 0;
    double P99 = 0;
};

TFigures FiguresOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double share) {
        return ms[std::size_t(std::max(0.0, std::ceil(share * double(ms.size())) - 1))];
    };
    return {at(0.5), at(0.99)};
}

// The employees' IDs in the current client and month, by number.
QHash<QString, qint64> PersonIds(TIBDatabase &db, const KvrDemoData::TCounts &counts)
{
    QHash<QString, qint64> ids;
    RunInShortTransaction(&db, SetReadTransactionParams, [&](TIBSQL &sql) {
        sql.SetSQL(QStringLiteral("SELECT ID, PERSONALNR FROM KVR_PERSONAL WHERE ABRMONAT = :ABRMONAT AND "
                                  "MANDANTID = :MANDANTID"));
        sql.ParamByName(QStringLiteral("ABRMONAT")).SetAsInt64(counts.CurrentMonthID);
        sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(counts.ClientID);
        for (sql.ExecQuery(); !sql.Eof(); sql.Next())
            ids.insert(sql.FieldByName(QStringLiteral("PERSONALNR")).AsString(),
                       sql.FieldByName(QStringLiteral("ID")).AsInt64());
        sql.Close();
    });
    return ids;
}

// A statement prepared, run and every row read in a short transaction of
// its own, with Params set by name; the number of rows.
int Select(TIBDatabase &db, const QString &statement, const QList<std::pair<QString, QVariant>> &params,
           QString *plan = nullptr)
{
    int rows = 0;
    RunInShortTransaction(&db, SetReadTransactionParams, [&](TIBSQL &sql) {
        sql.SetSQL(statement);
        if (plan)
            *plan = sql.Plan();
        for (const auto &[name, value] : params)
            sql.ParamByName(name).SetAsVariant(value);
        for (sql.ExecQuery(); !sql.Eof(); sql.Next())
            ++rows;
        sql.Close();
    });
    return rows;
}

// The bare side: the movement rows of the employee's key and month.
int BareSelect(TIBDatabase &db, qint64 personId, qint64 monthId, QString *plan = nullptr)
{
    return Select(db, BareSql,
                  {{QStringLiteral("PERSONALNUMMER"), QVariant::fromValue(personId)},
                   {QStringLiteral("AMONAT"), QVariant::fromValue(monthId)}},
                  plan);
}

// The frame's own select of the rows (by personnel number, month and
// client), run bare: how much of a switch is that statement.
int FrameStatement(TIBDatabase &db, const QString &statement, const QString &number,
                   const KvrDemoData::TCounts &counts, QString *plan = nullptr)
{
    return Select(db, statement,
                  {{QStringLiteral("PERSONALNR"), number},
                   {QStringLiteral("AMONAT"), QVariant::fromValue(counts.CurrentMonthID)},
                   {QStringLiteral("MANDANTID"), QVariant::fromValue(counts.ClientID)}},
                  plan);
}

// One switch in the frame: the number confirmed, the rows opened and
// painted with their wages. The number of rows the grid shows.
int FrameSwitch(TframeBewdat &frame, const QString &number)
{
    frame.edtPersonalNr->setText(number);
    frame.edtPersonalNr->CheckInput();
    // What the event loop would do before the user sees the rows.
    QCoreApplication::sendPostedEvents();
    frame.cxGridBewDatDBTV1->viewport()->repaint();
    return frame.cxGridBewDatDBTV1->model() ? frame.cxGridBewDatDBTV1->model()->rowCount() : -1;
}

void Print(const char *side, const TFigures &figures)
{
    std::printf("%-34s median %7.3f ms, 99th percentile %7.3f ms\n", side, figures.Median, figures.P99);
}

} // namespace

int main(int argc, char **argv)
{
    return BenchClientDb::RunProgram(argc, argv, [](TQORIbDb &db, const QTemporaryDir &) {
        QElapsedTimer fillClock;
        fillClock.start();
        const KvrDemoData::TCounts counts = KvrDemoData::Fill(db, Sizes);
        std::printf("cores: %d\n", QThread::idealThreadCount());
        std::printf("demo client: %d employees, %d months, %d movement rows (%d per employee and month), "
                    "written in %.1f s\n",
                    counts.Employees, counts.Months, counts.Rows, Sizes.RowsPerEmployeeMonth, Ms(fillClock) / 1000);
        const QHash<QString, qint64> people = PersonIds(db, counts);

        // The main window frees the data module when it goes.
        TfrmMain main;
        main.resize(1200, 900);
        main.show();
        TframeBewdat *frame = main.frameBewdat;
        const bool frameBuilt = frame && frame->edtPersonalNr && frame->cxGridBewDatDBTV1;
        if (frameBuilt)
            frame->ReloadErfassungsmaske();
        else
            std::printf("the capture frame has no personnel-number edit or grid yet: only the bare side is measured\n");

        QString barePlan;
        BareSelect(db, people.value(Number(0)), counts.CurrentMonthID, &barePlan);
        for (int round = 0; round < WarmUp; ++round) {
            if (frameBuilt)
                FrameSwitch(*frame, Number(round));
            BareSelect(db, people.value(Number(round)), counts.CurrentMonthID);
        }

        const QString frameSql = frameBuilt ? frame->ibdsBewegdaten->SelectSQL() : QString();
        std::vector<double> frameMs;
        std::vector<double> frameSqlMs;
        std::vector<double> bareMs;
        int mismatches = 0;
        for (int round = WarmUp; round < WarmUp + Switches; ++round) {
            const QString number = Number(round);
            int shown = 0;
            if (frameBuilt) {
                QElapsedTimer clock;
                clock.start();
                shown = FrameSwitch(*frame, number);
                frameMs.push_back(Ms(clock));
                clock.start();
                FrameStatement(db, frameSql, number, counts);
                frameSqlMs.push_back(Ms(clock));
            }
            QElapsedTimer clock;
            clock.start();
            const int rows = BareSelect(db, people.value(number), counts.CurrentMonthID);
            bareMs.push_back(Ms(clock));
            if (frameBuilt && shown != rows)
                ++mismatches;
        }

        std::printf("%d employee switches (after %d not counted)\n", Switches, WarmUp);
        const TFigures bare = FiguresOf(bareMs);
        Print("bare indexed select", bare);
        std::printf("  plan: %s\n", qPrintable(barePlan));
        if (frameBuilt) {
            const TFigures shown = FiguresOf(frameMs);
            Print("capture frame switch", shown);
            QString framePlan;
            FrameStatement(db, frameSql, Number(0), counts, &framePlan);
            Print("  the frame's select alone", FiguresOf(frameSqlMs));
            std::printf("  plan: %s\n", qPrintable(framePlan));
            std::printf("ratio frame / bare: median %.2fx, 99th percentile %.2fx\n", shown.Median / bare.Median,
                        shown.P99 / bare.P99);
            if (mismatches != 0)
                std::printf("the grid showed another number of rows than the bare select in %d switches\n",
                            mismatches);
        }
        return mismatches == 0 ? 0 : 1;
    });
}
