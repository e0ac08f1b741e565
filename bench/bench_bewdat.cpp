// Employee-switch figures of the capture frame: 1,000 switches in the real
// main window, shown and exposed on the offscreen platform so that every
// repaint paints, on a demo client of (by default) 1,000 employees in 12
// months with 17 movement rows per employee and month; the first argument
// gives another number of employees (300 and 3,000 show whether a switch
// stays flat). One switch runs from the confirmed personnel number (the
// number typed and its input check, as Enter does) until the rows are open,
// their wages computed and the grid repainted.
// Beside it, in the same run and for the same employee: the bare baseline of
// the same work (the prepared select of the employee's rows of the view, in
// a read transaction that stays open as the program's does, and a plain
// QTableView over those rows, shown columns only, painted once), the bare
// indexed select of the KVR_BEWDAT rows in a short transaction of its own,
// and the frame's own select of the rows run alone the same way. Prints
// median and 99th percentile of each, the ratio of switch and baseline, how
// many switches painted the grid and the engine's plans; run by hand.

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
#include "platform/ibx/tibtransaction.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QStandardItemModel>
#include <QTableView>
#include <QThread>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int Switches = 1000;
constexpr int WarmUp = 20;
KvrDemoData::TSizes Sizes{1000, 12, 17};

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

// The parts of one switch: the number confirmed and the rows open, and the
// painting that the event loop does before the user sees the rows.
struct TSwitchParts
{
    double OpenMs = 0;
    double PaintMs = 0;
};

// One switch in the frame: the number confirmed, the rows opened and
// painted with their wages. The number of rows the grid shows.
int FrameSwitch(TframeBewdat &frame, const QString &number, const int &gridPaints, TSwitchParts *parts = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    frame.edtPersonalNr->setText(number);
    frame.edtPersonalNr->CheckInput();
    const double open = Ms(clock);
    // What the event loop would do before the user sees the rows: the
    // updates the switch asked for are painted, the grid at least once.
    const int before = gridPaints;
    QCoreApplication::sendPostedEvents();
    if (gridPaints == before)
        frame.cxGridBewDatDBTV1->viewport()->repaint();
    if (parts)
        *parts = {open, Ms(clock) - open};
    return frame.cxGridBewDatDBTV1->model() ? frame.cxGridBewDatDBTV1->model()->rowCount() : -1;
}

// Counts the paints of a widget.
class TPaintCounter : public QObject
{
public:
    int Paints = 0;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// Shows Window and lets the platform expose it: a window that is not
// exposed paints nothing, however often it is asked to.
bool ShowExposed(QWidget &window)
{
    window.show();
    QElapsedTimer clock;
    clock.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    return window.windowHandle() && window.windowHandle()->isExposed();
}

// The baseline: the employee's rows of the view by his key, the statement
// prepared once in a read transaction that stays open, their shown columns
// into a plain table model, and a plain QTableView painted once.
class TBaseline
{
public:
    TBaseline(TIBDatabase &db, const QList<TframeBewdat::TGridColumn> &columns, const QSize &size)
    {
        for (const auto &column : columns) {
            if (column.Visible)
                FFields << column.FieldName;
        }
        FTransaction.SetDefaultDatabase(&db);
        SetReadTransactionParams(FTransaction);
        FTransaction.StartTransaction();
        FSql.SetDatabase(&db);
        FSql.SetTransaction(&FTransaction);
        FSql.SetSQL(QStringLiteral("SELECT * FROM VW_KVR_BEWDAT WHERE PERSONALNUMMER = :PERSONALNUMMER AND "
                                   "AMONAT = :AMONAT AND MANDANTID = :MANDANTID"));
        FSql.Prepare();
        FModel.setColumnCount(int(FFields.size()));
        FModel.setHorizontalHeaderLabels(FFields);
        FView.setModel(&FModel);
        FView.verticalHeader()->setVisible(false);
        FView.resize(size);
        FExposed = ShowExposed(FView);
        FView.viewport()->installEventFilter(&FPaints);
    }

    ~TBaseline() { FTransaction.Commit(); }

    bool Exposed() const { return FExposed; }
    int Paints() const { return FPaints.Paints; }

    // One switch of the baseline; the number of rows shown.
    int Show(qint64 personId, qint64 monthId, qint64 clientId)
    {
        FSql.ParamByName(QStringLiteral("PERSONALNUMMER")).SetAsInt64(personId);
        FSql.ParamByName(QStringLiteral("AMONAT")).SetAsInt64(monthId);
        FSql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(clientId);
        FModel.setRowCount(0);
        for (FSql.ExecQuery(); !FSql.Eof(); FSql.Next()) {
            QList<QStandardItem *> row;
            // A calculated column (the wage) stays empty: the baseline
            // computes nothing.
            for (const QString &field : std::as_const(FFields)) {
                const int column = FSql.FieldIndex(field);
                row << new QStandardItem(column < 0 ? QString() : FSql.Field(column).AsString());
            }
            FModel.appendRow(row);
        }
        FSql.Close();
        FView.viewport()->repaint();
        return FModel.rowCount();
    }

private:
    QStringList FFields;
    TIBTransaction FTransaction;
    TIBSQL FSql;
    QStandardItemModel FModel;
    QTableView FView;
    TPaintCounter FPaints;
    bool FExposed = false;
};

void Print(const char *side, const TFigures &figures)
{
    std::printf("%-34s median %7.3f ms, 99th percentile %7.3f ms\n", side, figures.Median, figures.P99);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1)
        Sizes.Employees = std::max(1, std::atoi(argv[1]));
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
        if (!ShowExposed(main))
            std::printf("the main window was not exposed: its repaints paint nothing\n");
        TframeBewdat *frame = main.frameBewdat;
        const bool frameBuilt = frame && frame->edtPersonalNr && frame->cxGridBewDatDBTV1;
        TPaintCounter framePaints;
        if (frameBuilt) {
            frame->ReloadErfassungsmaske();
            frame->cxGridBewDatDBTV1->viewport()->installEventFilter(&framePaints);
        } else {
            std::printf("the capture frame has no personnel-number edit or grid yet: only the bare side is measured\n");
        }
        TBaseline baseline(db, frameBuilt ? frame->GridColumns() : QList<TframeBewdat::TGridColumn>(),
                           frameBuilt ? frame->cxGridBewDatDBTV1->size() : QSize(1000, 400));
        if (!baseline.Exposed())
            std::printf("the baseline's table was not exposed: its repaints paint nothing\n");

        QString barePlan;
        BareSelect(db, people.value(Number(0)), counts.CurrentMonthID, &barePlan);
        for (int round = 0; round < WarmUp; ++round) {
            if (frameBuilt)
                FrameSwitch(*frame, Number(round), framePaints.Paints);
            baseline.Show(people.value(Number(round)), counts.CurrentMonthID, counts.ClientID);
            BareSelect(db, people.value(Number(round)), counts.CurrentMonthID);
        }
        const int framePaintsBefore = framePaints.Paints;
        const int baselinePaintsBefore = baseline.Paints();

        const QString frameSql = frameBuilt ? frame->ibdsBewegdaten->SelectSQL() : QString();
        std::vector<double> frameMs;
        std::vector<double> frameSqlMs;
        std::vector<double> openMs;
        std::vector<double> paintMs;
        std::vector<double> bareMs;
        std::vector<double> baselineMs;
        int mismatches = 0;
        for (int round = WarmUp; round < WarmUp + Switches; ++round) {
            const QString number = Number(round);
            int shown = 0;
            if (frameBuilt) {
                QElapsedTimer clock;
                clock.start();
                TSwitchParts parts;
                shown = FrameSwitch(*frame, number, framePaints.Paints, &parts);
                frameMs.push_back(Ms(clock));
                openMs.push_back(parts.OpenMs);
                paintMs.push_back(parts.PaintMs);
                clock.start();
                FrameStatement(db, frameSql, number, counts);
                frameSqlMs.push_back(Ms(clock));
            }
            QElapsedTimer clock;
            clock.start();
            const int baselineRows = baseline.Show(people.value(number), counts.CurrentMonthID, counts.ClientID);
            baselineMs.push_back(Ms(clock));
            clock.start();
            const int rows = BareSelect(db, people.value(number), counts.CurrentMonthID);
            bareMs.push_back(Ms(clock));
            if ((frameBuilt && shown != rows) || baselineRows != rows)
                ++mismatches;
        }

        std::printf("%d employee switches (after %d not counted)\n", Switches, WarmUp);
        const TFigures bare = FiguresOf(bareMs);
        const TFigures base = FiguresOf(baselineMs);
        Print("baseline: select and plain table", base);
        std::printf("  the plain table painted in %d of %d switches\n", baseline.Paints() - baselinePaintsBefore,
                    Switches);
        Print("bare indexed select", bare);
        std::printf("  plan: %s\n", qPrintable(barePlan));
        if (frameBuilt) {
            const TFigures shown = FiguresOf(frameMs);
            Print("capture frame switch", shown);
            std::printf("  the grid painted in %d of %d switches\n", framePaints.Paints - framePaintsBefore, Switches);
            Print("  number confirmed, rows open", FiguresOf(openMs));
            Print("  painted", FiguresOf(paintMs));
            QString framePlan;
            FrameStatement(db, frameSql, Number(0), counts, &framePlan);
            Print("  the frame's select alone", FiguresOf(frameSqlMs));
            std::printf("  plan: %s\n", qPrintable(framePlan));
            std::printf("ratio frame / baseline: median %.2fx, 99th percentile %.2fx\n", shown.Median / base.Median,
                        shown.P99 / base.P99);
            std::printf("ratio frame / bare select: median %.2fx, 99th percentile %.2fx\n",
                        shown.Median / bare.Median, shown.P99 / bare.P99);
        }
        if (mismatches != 0)
            std::printf("the grid or the plain table showed another number of rows than the bare select in %d "
                        "switches\n",
                        mismatches);
        return mismatches == 0 ? 0 : 1;
    });
}
