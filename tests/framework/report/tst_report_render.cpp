// Painting prepared pages: onto an image, into a PDF file (A4 in the
// report's orientation, one page per prepared page) and the colour and font
// rules. No pixel comparisons: fonts differ between machines.

#include "framework/report/treportrenderer.h"
#include "tests/framework/report/tst_report_helpers.h"
#include "tests/support/testenv.h"

#include <QFontInfo>
#include <QPainter>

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

TEST(ReportRenderTest, PdfHoldsEveryPageOnA4)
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
        const TPreparedReport prepared = list.report.Prepare();
        ASSERT_EQ(prepared.Pages.size(), c.pages);
        const QString file = dir + QStringLiteral("/liste%1.pdf").arg(c.orientation);
        ASSERT_TRUE(TReportRenderer::SavePdf(prepared, file));
        const QByteArray pdf = TestEnv::ReadFile(file);
        EXPECT_EQ(PdfPageCount(pdf), c.pages);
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
