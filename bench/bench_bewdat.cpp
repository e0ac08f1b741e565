// Employee-switch figures of the capture frame: 1,000 switches each way in
// the real main window, shown and exposed on the offscreen platform so that
// every repaint paints, on a demo client of (by default) 1,000 employees in
// 12 months with 17 movement rows per employee and month; the first argument
// gives another number of employees (300 and 3,000 show whether a switch
// stays flat), the second another number of switches. The two ways a clerk
// switches: typed, the number's digits and then Enter as keys to the main
// window's focus window, the number edit holding the focus with its text
// selected; and picked, the number the pick list hands over entered whole
// with its input check, as the frame takes it from the list. Each switch
// runs until the window is idle: every posted event delivered and every
// paint done, as the clerk sees the rows. For the pick its older, shorter
// measure is printed too: until the rows were open and the grid painted once.
// Beside each, in turn and for the same employee: the fair baseline of the
// same work, the prepared select of the employee's rows of the view in a
// read transaction that stays open as the program's does, their shown
// columns in the frame's order and widths with the texts the frame shows
// (dates and amounts formatted as its fields do, the wage computed) on the
// frame's cell colours, in a plain QTableView whose cells the grid's own
// cell style draws (its backgrounds, its texts laid out once and kept),
// under a plain line edit that takes the typed number and its Enter; timed
// alike; the bare indexed select of the KVR_BEWDAT rows in a short
// transaction of its own; and the frame's own select of the rows run alone
// the same way. Prints for each figure the minimum, median and maximum of
// both sides and the ratio of the medians, the widgets and grid paints of a
// switch and the engine's plans; run by hand.

#include "app/capture/calclohn.h"
#include "app/capture/tcapturecellstyle.h"
#include "app/capture/tcapturegrid.h"
#include "app/capture/tframebewdat.h"
#include "app/mainwindow/tfrmmain.h"
#include "app/start/tdmdaten.h"
#include "bench/benchclientdb.h"
#include "bench/benchfigures.h"
#include "bench/kvrdemodata.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/edits/teditex.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/fieldformat.h"
#include "platform/vcl/tbcdfield.h"
#include "platform/vcl/tdatefield.h"
#include "platform/vcl/tfloatfield.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QList>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

int Switches = 1000;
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

// Counts the events the application delivers, and its paints.
class TEventCounter : public QObject
{
public:
    qint64 Events = 0;
    qint64 Paints = 0;

    bool eventFilter(QObject *, QEvent *event) override
    {
        ++Events;
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// Lets the event loop run until a pass over it delivers nothing: every
// posted event is handled, every paint done.
void UntilIdle(const TEventCounter &counter)
{
    qint64 before = 0;
    do {
        before = counter.Events;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } while (counter.Events != before);
}

// Counts the paints of one widget.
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

// The parts of one switch, in milliseconds from its start: the rows open,
// the older measure's end (painted once) and the window idle; the widgets
// painted on the way and the paints of the grid (or the baseline's table).
struct TSwitch
{
    double Open = 0;
    double Timed = 0;
    double Idle = 0;
    qint64 Paints = 0;
    int GridPaints = 0;
    int Rows = -1;
};

// Times Open (the rows opened, Paint the older measure's painting), then
// the event loop until idle; Grid counts the paints of the rows' view.
template <typename TOpen, typename TPaint>
TSwitch TimeSwitch(const TEventCounter &counter, const TPaintCounter &grid, TOpen &&open, TPaint &&paint)
{
    TSwitch result;
    const qint64 paints = counter.Paints;
    const int gridPaints = grid.Paints;
    QElapsedTimer clock;
    clock.start();
    result.Rows = open();
    result.Open = Ms(clock);
    paint();
    result.Timed = Ms(clock);
    UntilIdle(counter);
    result.Idle = Ms(clock);
    result.Paints = counter.Paints - paints;
    result.GridPaints = grid.Paints - gridPaints;
    return result;
}

int ShownRows(const TframeBewdat &frame)
{
    return frame.cxGridBewDatDBTV1->model() ? frame.cxGridBewDatDBTV1->model()->rowCount() : -1;
}

// One switch in the frame as the pick list makes it: the number confirmed,
// the rows opened and, as the older measure did, the updates the switch
// asked for sent and the grid painted at least once.
TSwitch PickedSwitch(TframeBewdat &frame, const QString &number, const TEventCounter &counter,
                     const TPaintCounter &gridPaints)
{
    int before = 0;
    return TimeSwitch(
        counter, gridPaints,
        [&] {
            frame.EnterPersonalNr(number);
            before = gridPaints.Paints;
            return ShownRows(frame);
        },
        [&] {
            QCoreApplication::sendPostedEvents();
            if (gridPaints.Paints == before)
                frame.cxGridBewDatDBTV1->viewport()->repaint();
        });
}

// Gives Window the activation, as the clerk's click on it would, and waits
// until the platform has handed it over: keys go to the active window.
bool Activate(QWidget &window)
{
    window.activateWindow();
    QElapsedTimer clock;
    clock.start();
    while (QGuiApplication::focusWindow() != window.windowHandle() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return QGuiApplication::focusWindow() == window.windowHandle();
}

// Number's digits and then Enter, as keys to Window's focus window.
void TypeNumber(const QWidget &window, const QString &number)
{
    QWindow *handle = window.windowHandle();
    for (const QChar digit : number)
        QTest::keyClick(handle, char(digit.unicode()));
    QTest::keyClick(handle, Qt::Key_Return);
}

// The clerk back in Edit, its whole text selected, so that the digits
// replace it; not timed.
void EnterEdit(QLineEdit &edit, const TEventCounter &counter)
{
    edit.setFocus(Qt::TabFocusReason);
    edit.selectAll();
    UntilIdle(counter);
}

// One switch in the frame by the clerk's keys: the digits typed into the
// number edit and Enter, until idle.
TSwitch TypedSwitch(const QWidget &main, TframeBewdat &frame, const QString &number, const TEventCounter &counter,
                    const TPaintCounter &gridPaints)
{
    EnterEdit(*frame.edtPersonalNr, counter);
    return TimeSwitch(
        counter, gridPaints,
        [&] {
            TypeNumber(main, number);
            return ShownRows(frame);
        },
        [] {});
}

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

// How the baseline shows one column of the frame's grid: the frame's
// caption, width, alignment, cell colour and its field's display form.
struct TBaselineColumn
{
    enum TForm { Text, TrimmedText, Date, Decimal, Wage };
    QString FieldName;
    QString Caption;
    int Width = 0;
    Qt::Alignment Alignment;
    QColor Background;
    TForm Form = Text;
    QString Pattern;
};

// The shown columns of the frame's grid, in its order.
QList<TBaselineColumn> BaselineColumns(TframeBewdat &frame)
{
    QList<TBaselineColumn> columns;
    for (const auto &grid : frame.GridColumns()) {
        if (!grid.Visible)
            continue;
        TBaselineColumn column;
        column.FieldName = grid.FieldName;
        column.Caption = grid.Caption;
        column.Width = grid.Width;
        column.Background = frame.cxGridBewDat->ColumnBackground(grid.FieldName);
        TField *field = frame.ibdsBewegdaten->FindField(grid.FieldName);
        if (field)
            column.Alignment = field->Alignment();
        if (dynamic_cast<TDateField *>(field)) {
            column.Form = TBaselineColumn::Date;
        } else if (auto *amount = dynamic_cast<TBCDField *>(field)) {
            column.Form = TBaselineColumn::Decimal;
            column.Pattern = amount->DisplayFormat();
        } else if (auto *wage = dynamic_cast<TFloatField *>(field)) {
            column.Form = TBaselineColumn::Wage;
            column.Pattern = wage->DisplayFormat();
        } else if (grid.FieldName == QLatin1String("LOHNARTNUMMER")) {
            column.Form = TBaselineColumn::TrimmedText;
        }
        columns << column;
    }
    return columns;
}

// The baseline: the employee's rows of the view by his key, the statement
// prepared once in a read transaction that stays open, the frame's shown
// columns with the frame's texts into a plain table model, and a plain
// QTableView of the grid's size over it whose cells are drawn as the
// grid's are: by the grid's cell style, one per cell colour. Above the
// table a plain line edit: its Enter shows the rows of the number typed.
class TBaseline
{
public:
    TBaseline(TIBDatabase &db, const QList<TBaselineColumn> &columns, const QSize &size,
              const QHash<QString, qint64> &people, const KvrDemoData::TCounts &counts)
        : FColumns(columns)
        , FPeople(people)
        , FCounts(counts)
    {
        FTransaction.SetDefaultDatabase(&db);
        SetReadTransactionParams(FTransaction);
        FTransaction.StartTransaction();
        FSql.SetDatabase(&db);
        FSql.SetTransaction(&FTransaction);
        FSql.SetSQL(QStringLiteral("SELECT * FROM VW_KVR_BEWDAT WHERE PERSONALNUMMER = :PERSONALNUMMER AND "
                                   "AMONAT = :AMONAT AND MANDANTID = :MANDANTID ORDER BY ID + 0"));
        FSql.Prepare();
        QStringList captions;
        for (const auto &column : std::as_const(FColumns))
            captions << column.Caption;
        FModel.setColumnCount(int(FColumns.size()));
        FModel.setHorizontalHeaderLabels(captions);
        FView.setModel(&FModel);
        FView.setSelectionBehavior(QAbstractItemView::SelectRows);
        FView.verticalHeader()->setVisible(false);
        FView.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        FView.setItemDelegate(new TCaptureCellStyle(QColor(), &FView));
        QHash<QRgb, TCaptureCellStyle *> styles;
        for (int column = 0; column < FColumns.size(); ++column) {
            FView.horizontalHeader()->resizeSection(column, FColumns[column].Width);
            const QColor background = FColumns[column].Background;
            if (!background.isValid())
                continue;
            TCaptureCellStyle *&style = styles[background.rgba()];
            if (!style)
                style = new TCaptureCellStyle(background, &FView);
            FView.setItemDelegateForColumn(column, style);
        }
        auto *layout = new QVBoxLayout(&FWindow);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(&FNumber);
        layout->addWidget(&FView, 1);
        QObject::connect(&FNumber, &QLineEdit::returnPressed, [this] {
            FTypedRows = Open(FPeople.value(FNumber.text()), FCounts.CurrentMonthID, FCounts.ClientID);
        });
        FWindow.resize(size.width(), size.height() + FNumber.sizeHint().height());
        FExposed = ShowExposed(FWindow);
        FView.viewport()->installEventFilter(&FPaints);
    }

    ~TBaseline() { FTransaction.Commit(); }

    bool Exposed() const { return FExposed; }
    int Paints() const { return FPaints.Paints; }
    const TPaintCounter &TablePaints() const { return FPaints; }
    QWidget &Window() { return FWindow; }
    QLineEdit &NumberEdit() { return FNumber; }

    // The rows shown by the last Enter in the line edit.
    int TypedRows() const { return FTypedRows; }

    // The employee's rows into the model; the number of rows shown.
    int Open(qint64 personId, qint64 monthId, qint64 clientId)
    {
        FSql.ParamByName(QStringLiteral("PERSONALNUMMER")).SetAsInt64(personId);
        FSql.ParamByName(QStringLiteral("AMONAT")).SetAsInt64(monthId);
        FSql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(clientId);
        FModel.setRowCount(0);
        for (FSql.ExecQuery(); !FSql.Eof(); FSql.Next()) {
            QList<QStandardItem *> row;
            for (const auto &column : std::as_const(FColumns)) {
                auto *item = new QStandardItem(Text(column));
                item->setTextAlignment(column.Alignment);
                row << item;
            }
            FModel.appendRow(row);
        }
        FSql.Close();
        if (FModel.rowCount() > 0)
            FView.setCurrentIndex(FModel.index(0, 0));
        return FModel.rowCount();
    }

    void Paint() { FView.viewport()->repaint(); }

private:
    double Value(const char *name) { return FSql.FieldByName(QLatin1String(name)).AsDouble(); }

    QString Text(const TBaselineColumn &column)
    {
        switch (column.Form) {
        case TBaselineColumn::Wage:
            return FieldFormat::FormatFloat(
                CalcLohn(FSql.FieldByName(QStringLiteral("BUCHART")).AsString(),
                         FSql.FieldByName(QStringLiteral("VERARBKZ")).AsString(), Value("ARBEITSTAGE"),
                         Value("ARBEITSSTUNDEN"), Value("VERGUETUNG"), Value("FAKTOR"), Value("UEBERSTUNDEN"),
                         Value("UEBERSTUNDENZUSCHLAG")),
                column.Pattern);
        default: break;
        }
        const TIBXSQLVAR &value = FSql.FieldByName(column.FieldName);
        if (value.IsNull())
            return QString();
        switch (column.Form) {
        case TBaselineColumn::Date: return FieldFormat::FormatDate(value.AsDate());
        case TBaselineColumn::Decimal: return FieldFormat::FormatDecimal(value.AsNumeric(2).Value, 2, column.Pattern);
        case TBaselineColumn::TrimmedText: return value.AsString().trimmed();
        default: return value.AsString();
        }
    }

    QList<TBaselineColumn> FColumns;
    QHash<QString, qint64> FPeople;
    KvrDemoData::TCounts FCounts;
    TIBTransaction FTransaction;
    TIBSQL FSql;
    QStandardItemModel FModel;
    // The table and the line edit go before their window.
    QWidget FWindow;
    QLineEdit FNumber;
    QTableView FView;
    int FTypedRows = -1;
    TPaintCounter FPaints;
    bool FExposed = false;
};

struct TParts
{
    std::vector<double> Open, Painted, Timed, Idle, Paints, GridPaints;

    void Add(const TSwitch &part)
    {
        Open.push_back(part.Open);
        Painted.push_back(part.Timed - part.Open);
        Timed.push_back(part.Timed);
        Idle.push_back(part.Idle);
        Paints.push_back(double(part.Paints));
        GridPaints.push_back(double(part.GridPaints));
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1)
        Sizes.Employees = std::max(1, std::atoi(argv[1]));
    if (argc > 2)
        Switches = std::max(1, std::atoi(argv[2]));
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
        if (!frame || !frame->edtPersonalNr || !frame->cxGridBewDatDBTV1) {
            std::printf("the capture frame has no personnel-number edit or grid\n");
            return 1;
        }
        TPaintCounter gridPaints;
        frame->ReloadErfassungsmaske();
        frame->cxGridBewDatDBTV1->viewport()->installEventFilter(&gridPaints);
        TBaseline baseline(db, BaselineColumns(*frame), frame->cxGridBewDatDBTV1->size(), people, counts);
        if (!baseline.Exposed())
            std::printf("the baseline's table was not exposed: its repaints paint nothing\n");
        TEventCounter events;
        qApp->installEventFilter(&events);

        const auto pickedBaseline = [&](const QString &number) {
            return TimeSwitch(
                events, baseline.TablePaints(),
                [&] { return baseline.Open(people.value(number), counts.CurrentMonthID, counts.ClientID); },
                [&] { baseline.Paint(); });
        };
        const auto typedBaseline = [&](const QString &number) {
            EnterEdit(baseline.NumberEdit(), events);
            return TimeSwitch(
                events, baseline.TablePaints(),
                [&] {
                    TypeNumber(baseline.Window(), number);
                    return baseline.TypedRows();
                },
                [] {});
        };
        // Keys go to the active window: each side is given the activation
        // before its typed switch, outside the time.
        bool active = true;
        const auto typedRound = [&](const QString &number, TParts *frameParts, TParts *baselineParts) {
            active = Activate(main) && active;
            const TSwitch shown = TypedSwitch(main, *frame, number, events, gridPaints);
            active = Activate(baseline.Window()) && active;
            const TSwitch plain = typedBaseline(number);
            if (frameParts) {
                frameParts->Add(shown);
                baselineParts->Add(plain);
            }
            return std::pair(shown.Rows, plain.Rows);
        };
        const auto pickedRound = [&](const QString &number, TParts *frameParts, TParts *baselineParts) {
            const TSwitch shown = PickedSwitch(*frame, number, events, gridPaints);
            const TSwitch plain = pickedBaseline(number);
            if (frameParts) {
                frameParts->Add(shown);
                baselineParts->Add(plain);
            }
            return std::pair(shown.Rows, plain.Rows);
        };
        QString barePlan;
        BareSelect(db, people.value(Number(0)), counts.CurrentMonthID, &barePlan);
        for (int round = 0; round < WarmUp; ++round) {
            typedRound(Number(2 * round), nullptr, nullptr);
            pickedRound(Number(2 * round + 1), nullptr, nullptr);
            BareSelect(db, people.value(Number(round)), counts.CurrentMonthID);
        }
        const int gridPaintsBefore = gridPaints.Paints;
        const int baselinePaintsBefore = baseline.Paints();

        const QString frameSql = frame->ibdsBewegdaten->SelectSQL();
        TParts typedFrame;
        TParts typedPlain;
        TParts pickedFrame;
        TParts pickedPlain;
        std::vector<double> frameSqlMs;
        std::vector<double> bareMs;
        int mismatches = 0;
        for (int round = WarmUp; round < WarmUp + Switches; ++round) {
            // Each way switches to another employee than the one on show.
            for (const bool typed : {true, false}) {
                const QString number = Number(2 * round + (typed ? 0 : 1));
                const auto [shown, plain] = typed ? typedRound(number, &typedFrame, &typedPlain)
                                                  : pickedRound(number, &pickedFrame, &pickedPlain);
                QElapsedTimer clock;
                clock.start();
                FrameStatement(db, frameSql, number, counts);
                frameSqlMs.push_back(Ms(clock));
                clock.start();
                const int rows = BareSelect(db, people.value(number), counts.CurrentMonthID);
                bareMs.push_back(Ms(clock));
                if (shown != rows || plain != rows)
                    ++mismatches;
            }
        }

        std::printf("%d employee switches each way (after %d not counted), the frame first in each round\n",
                    Switches, WarmUp);
        if (!active)
            std::printf("a window did not get the activation: its typed keys went elsewhere\n");
        std::printf("in them the grid was painted %d times, the baseline's table %d times\n",
                    gridPaints.Paints - gridPaintsBefore, baseline.Paints() - baselinePaintsBefore);
        BenchFigures::PrintHeading("typed: frame / fair baseline (ms)");
        BenchFigures::Print("switch until idle", typedFrame.Idle, typedPlain.Idle);
        BenchFigures::Print("  digits and Enter handled, rows open", typedFrame.Open, typedPlain.Open);
        BenchFigures::Print("  widgets painted until idle (count)", typedFrame.Paints, typedPlain.Paints);
        BenchFigures::Print("  grid paints until idle (count)", typedFrame.GridPaints, typedPlain.GridPaints);
        BenchFigures::PrintHeading("picked: frame / fair baseline (ms)");
        BenchFigures::Print("switch until idle", pickedFrame.Idle, pickedPlain.Idle);
        BenchFigures::Print("  older measure: open, painted once", pickedFrame.Timed, pickedPlain.Timed);
        BenchFigures::Print("  number confirmed, rows open", pickedFrame.Open, pickedPlain.Open);
        BenchFigures::Print("  painted once", pickedFrame.Painted, pickedPlain.Painted);
        BenchFigures::Print("  widgets painted until idle (count)", pickedFrame.Paints, pickedPlain.Paints);
        BenchFigures::Print("  grid paints until idle (count)", pickedFrame.GridPaints, pickedPlain.GridPaints);
        BenchFigures::PrintHeading("frame's select / bare select (ms)");
        BenchFigures::Print("select alone, own transaction", frameSqlMs, bareMs);
        QString framePlan;
        FrameStatement(db, frameSql, Number(0), counts, &framePlan);
        std::printf("plan of the frame's select: %s\n", qPrintable(framePlan));
        std::printf("plan of the bare select:    %s\n", qPrintable(barePlan));
        qApp->removeEventFilter(&events);
        if (mismatches != 0)
            std::printf("the grid or the plain table showed another number of rows than the bare select in %d "
                        "switches\n",
                        mismatches);
        return mismatches == 0 ? 0 : 1;
    });
}
