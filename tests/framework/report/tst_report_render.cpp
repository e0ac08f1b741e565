// Painting prepared pages: onto an image, into a PDF file (A4 in the
// report's orientation, one page per prepared page) and the colour and font
// rules. No pixel comparisons: fonts differ between machines.

#include "framework/report/treportrenderer.h"
#include "tests/framework/report/tst_report_helpers.h"
#include "tests/support/testenv.h"

#include <QFontInfo>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>

#include <gtest/gtest.h>

#include <utility>

namespace {

const QDateTime Noon(QDate(2026, 12, 16), QTime(14, 5, 9));

TEST(ReportRenderTest, ImageIsThePaperWithFillAndFramePainted)
{
    FixedReportClock clock(Noon);
    ListReport list(3);
    list.row->FillColor = 0x0000FF; // red in 0x00BBGGRR
    const TPreparedReport prepared = list.report.Prepare();
    const QImage image = TReportRenderer::RenderImage(prepared, 0, 40.0);
    EXPECT_EQ(image.size(), QSize(840, 1188));
    // Inside the first data line, away from text and frame: the fill.
    const QColor fill = image.pixelColor(qRound(15.0 * 40), qRound((1.0 + 3.41 + 0.3) * 40));
    EXPECT_EQ(fill, QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
}

TEST(ReportRenderTest, NoFillLeavesThePaperWhite)
{
    FixedReportClock clock(Noon);
    ListReport list(1);
    list.row->FillColor = TReportMemo::NoFill;
    const QImage image = TReportRenderer::RenderImage(list.report.Prepare(), 0, 40.0);
    EXPECT_EQ(image.pixelColor(qRound(15.0 * 40), qRound((1.0 + 3.41 + 0.3) * 40)), QColor(Qt::white));
}

TEST(ReportRenderTest, ObjectsThatAreNotPrintableShowOnlyOnScreen)
{
    FixedReportClock clock(Noon);
    ListReport list(1);
    TReportLine *line = list.report.MasterData().AddLine(QStringLiteral("Datenlinie"));
    line->WidthCm = 18.0;
    line->TopCm = 0.2;
    line->Color = 0xFF0000; // blue
    line->Printable = false;
    const TPreparedReport prepared = list.report.Prepare();
    for (const bool preview : {true, false}) {
        SCOPED_TRACE(preview);
        QImage image(840, 1188, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TReportRenderer::RenderPage(painter, prepared.Pages[0], 40.0, 40.0, preview);
        painter.end();
        const QColor at = image.pixelColor(qRound(15.0 * 40), qRound((1.0 + 3.41 + 0.2) * 40));
        EXPECT_EQ(at, preview ? QColor(0, 0, 255) : QColor(Qt::white));
    }
}

// Text that does not fit its memo is cut at the memo's edge; the same text
// in a wide memo shows that it reaches there otherwise.
TEST(ReportRenderTest, TextWiderThanItsMemoIsCutAtItsEdge)
{
    const struct
    {
        double widthCm;
        bool inkBeyond;
    } cases[] = {{2.0, false}, {18.0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.widthCm);
        FixedReportClock clock(Noon);
        ListReport list(1);
        list.row->WidthCm = c.widthCm;
        list.row->FrameSides = FrameNone;
        list.report.SetNextRecord([&list, done = false]() mutable {
            list.row->Text = QStringLiteral("Zeile mit einem Text, der viel zu lang für die Spalte ist");
            return !std::exchange(done, true);
        });
        const double dots = 40.0;
        const QImage image = TReportRenderer::RenderImage(list.report.Prepare(), 0, dots);
        bool ink = false;
        const double top = 1.0 + 3.41;
        for (int x = qRound((2.0 + 2.0 + 0.1) * dots); x < qRound((2.0 + 6.0) * dots); ++x)
            for (int y = qRound(top * dots); y < qRound((top + 0.4) * dots); ++y)
                ink = ink || image.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_EQ(ink, c.inkBeyond);
    }
}

// One memo "Zeile" in a band of the given height, with Text, as an image
// of the paper at 300 dpi; Wrap: word wrap and word break on.
QImage OneMemo(const QString &text, double widthCm, double bandCm, TReportHAlign align, bool wrap = false)
{
    FixedReportClock clock(Noon);
    ListReport list(1);
    list.report.MasterData().HeightCm = bandCm;
    list.row->WidthCm = widthCm;
    list.row->FrameSides = FrameNone;
    list.row->HAlign = align;
    list.row->WordWrap = wrap;
    list.row->WordBreak = wrap;
    list.report.SetNextRecord([&list, text, done = false]() mutable {
        list.row->Text = text;
        return !std::exchange(done, true);
    });
    return TReportRenderer::RenderImage(list.report.Prepare(), 0, 300.0 / 2.54);
}

// The ink runs of the data line's first memo, reaching a little below it.
QList<int> InkRuns(const QImage &image, double widthCm, double bandCm)
{
    constexpr double dots = 300.0 / 2.54;
    const double top = 1.0 + 3.41;
    return InkRuns(image, QRect(QPoint(qRound(2.0 * dots), qRound(top * dots)),
                                QPoint(qRound((2.0 + widthCm) * dots), qRound((top + bandCm + 0.5) * dots))));
}

// A line too wide for a memo of one line is cut at its end: right-aligned
// and centred it prints as it does left-aligned, its start visible.
TEST(ReportRenderTest, TextTooWideForItsMemoIsCutAtItsEnd)
{
    const QImage left = OneMemo(QStringLiteral("Arbeitsmenge"), 1.0, 0.4, TReportHAlign::Left);
    for (const TReportHAlign align : {TReportHAlign::Right, TReportHAlign::Center}) {
        SCOPED_TRACE(int(align));
        EXPECT_TRUE(OneMemo(QStringLiteral("Arbeitsmenge"), 1.0, 0.4, align) == left);
    }
    EXPECT_FALSE(OneMemo(QStringLiteral("Arbeitsmenge"), 4.0, 0.4, TReportHAlign::Right) ==
                 OneMemo(QStringLiteral("Arbeitsmenge"), 4.0, 0.4, TReportHAlign::Left));
}

// Lines that do not fit a memo's height whole are not drawn: no line is
// cut through; the first line always prints.
TEST(ReportRenderTest, OnlyLinesThatFitWholeArePrinted)
{
    const QString text = QStringLiteral("Urlaub ab 20.\r\nKrank bis 3.\r\nNeue Anschrift");
    const struct
    {
        double bandCm;
        int lines;
    } cases[] = {{0.4, 1}, {0.8, 2}, {1.2, 3}, {0.2, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bandCm);
        const QList<int> runs = InkRuns(OneMemo(text, 6.0, c.bandCm, TReportHAlign::Left, true), 6.0, c.bandCm);
        ASSERT_EQ(runs.size(), c.lines);
        if (c.bandCm < 0.3)
            continue;
        for (const int rows : runs)
            EXPECT_GE(rows, *std::max_element(runs.begin(), runs.end()) * 8 / 10);
    }
}

// The pages of a report of five that a printer's settings put on paper,
// 0-based, in order; a device that is no printer gets each page once.
TEST(ReportRenderTest, APrinterGetsThePagesAndCopiesItsDialogChose)
{
    const struct
    {
        const char *name;
        QPrinter::PrintRange range;
        QString ranges;
        int copies;
        bool collate;
        bool lastFirst;
        QList<qsizetype> pages;
    } cases[] = {
        {"all", QPrinter::AllPages, {}, 1, true, false, {0, 1, 2, 3, 4}},
        {"2 to 3", QPrinter::PageRange, QStringLiteral("2-3"), 1, true, false, {1, 2}},
        {"2 to 3 and 5", QPrinter::PageRange, QStringLiteral("2-3,5"), 1, true, false, {1, 2, 4}},
        {"beyond the last", QPrinter::PageRange, QStringLiteral("4-9"), 1, true, false, {3, 4}},
        {"current (the 3rd)", QPrinter::CurrentPage, {}, 1, true, false, {2}},
        {"two copies collated", QPrinter::PageRange, QStringLiteral("1-2"), 2, true, false, {0, 1, 0, 1}},
        {"two copies page by page", QPrinter::PageRange, QStringLiteral("1-2"), 2, false, false, {0, 0, 1, 1}},
        {"last first", QPrinter::PageRange, QStringLiteral("1-3"), 1, true, true, {2, 1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPrintRange(c.range);
        if (!c.ranges.isEmpty())
            printer.setPageRanges(QPageRanges::fromString(c.ranges));
        printer.setCopyCount(c.copies);
        printer.setCollateCopies(c.collate);
        printer.setPageOrder(c.lastFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        ASSERT_FALSE(printer.supportsMultipleCopies()) << "a PDF printer leaves the copies to the program";
        EXPECT_EQ(TReportRenderer::PrintedPages(printer, 5, 2), c.pages);
    }
    QPdfWriter writer(TestEnv::NewDir(QStringLiteral("seiten")) + QStringLiteral("/alle.pdf"));
    writer.setPageRanges(QPageRanges::fromString(QStringLiteral("2")));
    EXPECT_EQ(TReportRenderer::PrintedPages(writer, 3, 1), (QList<qsizetype>{0, 1, 2}));
}

TEST(ReportRenderTest, ColoursAreBlueGreenRed)
{
    const struct
    {
        quint32 bgr;
        QColor rgb;
    } cases[] = {{0x0000FF, QColor(255, 0, 0)},
                 {0xFBEDDD, QColor(0xDD, 0xED, 0xFB)},
                 {0xF3F3F3, QColor(0xF3, 0xF3, 0xF3)},
                 {0x707070, QColor(0x70, 0x70, 0x70)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bgr);
        EXPECT_EQ(TReportRenderer::ColorOf(c.bgr), c.rgb);
    }
}

TEST(ReportRenderTest, ArialIsDrawnAsLiberationSans)
{
    EXPECT_EQ(TReportRenderer::FontFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(TReportRenderer::FontFamily(QStringLiteral("Courier New")), QStringLiteral("Courier New"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Liberation Sans"))).family(), QStringLiteral("Liberation Sans"));
}

TEST(ReportRenderTest, PdfHoldsEveryPageOnA4WithTheTitle)
{
    const struct
    {
        QPageLayout::Orientation orientation;
        int pages;
        const char *mediaBox;
    } cases[] = {{QPageLayout::Portrait, 4, "[0 0 595"}, {QPageLayout::Landscape, 6, "[0 0 842"}};
    FixedReportClock clock(Noon);
    const QString dir = TestEnv::NewDir(QStringLiteral("pdf"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.orientation);
        ListReport list(200, c.orientation);
        TPreparedReport prepared = list.report.Prepare();
        prepared.Title = QStringLiteral("Liste");
        ASSERT_EQ(prepared.Pages.size(), c.pages);
        const QString file = dir + QStringLiteral("/liste%1.pdf").arg(c.orientation);
        ASSERT_TRUE(TReportRenderer::SavePdf(prepared, file));
        const QByteArray pdf = TestEnv::ReadFile(file);
        EXPECT_EQ(PdfPageCount(pdf), c.pages);
        // The report's title, in UTF-16 with its byte order mark.
        EXPECT_TRUE(pdf.contains(QByteArray("/Title (\xfe\xff\0L\0i\0s\0t\0e)", 21)));
        EXPECT_TRUE(pdf.contains(c.mediaBox)) << pdf.left(2000).toStdString();
    }
}

TEST(ReportRenderTest, PdfIntoAFolderThatIsNotThereFails)
{
    FixedReportClock clock(Noon);
    ListReport list(1);
    EXPECT_FALSE(TReportRenderer::SavePdf(list.report.Prepare(),
                                          TestEnv::NewDir() + QStringLiteral("/fehlt/liste.pdf")));
}

} // namespace
