// Capture-list figures: the list of January 2014 (a month with notes) of the
// demo client "Muster GmbH", once with the 300 employees kvr_demo_data
// writes and once with 1,000, from the database to a PDF file through the
// dialog's own routines. Timed apart: fetch (the month, the client's capture
// columns and the month's rows read into memory), layout (preparing the
// pages) and rendering (painting them into a PDF file). Beside it, in the
// same run, a bare QPdfWriter at the same resolution that paints the same
// fills, texts, frames and lines of the prepared pages with plain QPainter
// calls. Prints the median of several runs of each, the ratio of rendering
// and bare painting, the page count and the file sizes; run by hand.

#include "app/report/tfrmerfassungsliste.h"
#include "app/start/tdmdaten.h"
#include "bench/benchclientdb.h"
#include "bench/kvrdemodata.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/report/treportrenderer.h"
#include "platform/vcl/tinifile.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSpinBox>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Runs = 5;
// The resolution the report writes its PDF files at.
constexpr int Dpi = 300;
constexpr int Months = 12;
constexpr int RowsPerEmployeeMonth = 5;

double Ms(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The bare side: every object of the prepared pages painted with one plain
// QPainter call each (fill, text in its rectangle, frame sides, line), no
// markup and no word wrap of our own.
bool BarePdf(const TPreparedReport &report, const QString &fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(Dpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), report.Paper.Orientation, QMarginsF(),
                                     QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const double dots = Dpi / 2.54;
    QPen pen(QColor(0x70, 0x70, 0x70));
    pen.setWidthF(0.026 * dots);
    for (qsizetype p = 0; p < report.Pages.size(); ++p) {
        if (p > 0 && !writer.newPage())
            return false;
        for (const TPreparedObject &o : report.Pages[p]) {
            const QRectF r(o.LeftCm * dots, o.TopCm * dots, o.WidthCm * dots, o.HeightCm * dots);
            painter.setPen(pen);
            if (o.Kind == TPreparedObject::TKind::Line) {
                painter.drawLine(r.topLeft(), r.bottomRight());
                continue;
            }
            if (o.FillColor != TReportMemo::NoFill)
                painter.fillRect(r, TReportRenderer::ColorOf(o.FillColor));
            if (!o.Text.isEmpty()) {
                QFont font(QStringLiteral("Liberation Sans"));
                font.setPointSizeF(o.Font.SizePt);
                painter.setFont(font);
                painter.setPen(Qt::black);
                const int align = o.HAlign == TReportHAlign::Right    ? Qt::AlignRight
                                  : o.HAlign == TReportHAlign::Center ? Qt::AlignHCenter
                                                                      : Qt::AlignLeft;
                painter.drawText(r.adjusted(o.GapXCm * dots, 0, -o.GapXCm * dots, 0), align | Qt::AlignTop,
                                 QString(o.Text).remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>")));
                painter.setPen(pen);
            }
            if (o.FrameSides & FrameLeft)
                painter.drawLine(r.topLeft(), r.bottomLeft());
            if (o.FrameSides & FrameTop)
                painter.drawLine(r.topLeft(), r.topRight());
            if (o.FrameSides & FrameRight)
                painter.drawLine(r.topRight(), r.bottomRight());
            if (o.FrameSides & FrameBottom)
                painter.drawLine(r.bottomLeft(), r.bottomRight());
        }
    }
    return painter.end();
}

// The printed data rows: one data memo of the first column each.
int DataRows(const TPreparedReport &report)
{
    int rows = 0;
    for (const TPreparedReport::TPage &page : report.Pages)
        rows += int(std::count_if(page.begin(), page.end(),
                                  [](const TPreparedObject &o) { return o.Name == QLatin1String("Datenspalte1"); }));
    return rows;
}

// Fills a new client database with Employees and measures its January list.
bool Measure(TQORIbDb &db, int employees, const QTemporaryDir &dir)
{
    QElapsedTimer fillClock;
    fillClock.start();
    const KvrDemoData::TCounts counts = KvrDemoData::Fill(db, {employees, Months, RowsPerEmployeeMonth});
    std::printf("\n%d employees: %d movement rows in %d months, %d notes, written in %.1f s\n", counts.Employees,
                counts.Rows, counts.Months, counts.Notes, Ms(fillClock) / 1000);

    const QString listFile = dir.filePath(QStringLiteral("liste%1.pdf").arg(employees));
    const QString bareFile = dir.filePath(QStringLiteral("bare%1.pdf").arg(employees));
    std::vector<double> fetchMs, layoutMs, renderMs, bareMs;
    TPreparedReport pages;
    for (int run = 0; run < Runs; ++run) {
        TfrmErfassungsliste dialog(nullptr, &db);
        dialog.SetMandantID(counts.ClientID);
        dialog.cbMonat->setCurrentIndex(0);
        dialog.sedtJahr->setValue(2014);
        QElapsedTimer clock;
        clock.start();
        if (!dialog.ReadList())
            return false;
        fetchMs.push_back(Ms(clock));
        clock.start();
        pages = dialog.Report().PrepareChecked();
        layoutMs.push_back(Ms(clock));
        clock.start();
        if (!TReportRenderer::SavePdf(pages, listFile))
            return false;
        renderMs.push_back(Ms(clock));
        clock.start();
        if (!BarePdf(pages, bareFile))
            return false;
        bareMs.push_back(Ms(clock));
    }

    const double fetch = Median(fetchMs);
    const double layout = Median(layoutMs);
    const double render = Median(renderMs);
    const double bare = Median(bareMs);
    std::printf("  %d data rows on %lld pages (%s)\n", DataRows(pages), qlonglong(pages.Pages.size()),
                pages.Paper.Orientation == QPageLayout::Landscape ? "landscape" : "portrait");
    std::printf("  capture list, median of %d runs: fetch %.1f ms, layout %.1f ms, rendering %.1f ms, "
                "database to PDF %.1f ms; PDF %.2f MiB\n",
                Runs, fetch, layout, render, fetch + layout + render, BenchClientDb::MiB(QFileInfo(listFile).size()));
    std::printf("  bare QPdfWriter, same pages: %.1f ms; PDF %.2f MiB\n", bare,
                BenchClientDb::MiB(QFileInfo(bareFile).size()));
    std::printf("  ratio rendering / bare: %.2fx; database to PDF / bare: %.2fx\n", render / bare,
                (fetch + layout + render) / bare);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    return BenchClientDb::RunProgram(argc, argv, [](TQORIbDb &db, const QTemporaryDir &dir) {
        std::printf("cores: %d, PDF at %d dpi\n", QThread::idealThreadCount(), Dpi);
        std::unique_ptr<TdmDaten> module(dmDaten);
        if (!Measure(db, 300, dir))
            return 1;
        // The second client gets a new, empty database file of its own.
        module.reset();
        dmDaten = nullptr;
        TIniFile(TdmDaten::SettingsFileName())
            .WriteString(QStringLiteral("Database"), QStringLiteral("DatabaseName"),
                         dir.filePath(QStringLiteral("kvr1000.fb3")));
        module = std::make_unique<TdmDaten>();
        dmDaten = module.get();
        const bool measured = module->dbMandant->Connected() && Measure(*module->dbMandant, 1000, dir);
        if (!module->dbMandant->Connected())
            std::fprintf(stderr, "no second client database: %s\n", qPrintable(module->LastError()));
        dmDaten = nullptr;
        return measured ? 0 : 1;
    });
}
