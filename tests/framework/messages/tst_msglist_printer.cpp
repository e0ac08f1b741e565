// The plain printer on real PDF files: pages as the lines need them (never a
// page too many), wrapping of long lines, pages too small for any line, and
// the printer setup that stands for the current printer.

#include "framework/messages/tsimpleprinter.h"
#include "platform/vcl/exception.h"
#include "tests/support/runmodal.h"
#include "tests/framework/messages/tst_msglist_pdf.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <gtest/gtest.h>

#include <memory>

namespace {

using msglisttest::IsPdf;
using msglisttest::PdfPageCount;

// Checks a text printer that wraps its lines to the width, splits them into pages and paints these
// on any paged device. PrintTo writes to a device the test supplies, while Print first asks the
// printer setup, a callback shared by the whole process, for one. Tests that replace the setup
// hold it in a scope object that puts the old one back. Most measure on an A4 writer at 300 dpi
// whose 5 mm border acts as the unprintable edge of a printer. A writer is released before its
// file is read, so that the PDF is complete.
std::unique_ptr<QPdfWriter> NewWriter(const QString &path)
{
    auto writer = std::make_unique<QPdfWriter>(path);
    writer->setResolution(300);
    writer->setPageSize(QPageSize(QPageSize::A4));
    writer->setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    return writer;
}

// Numbering starts at 1, so the last line carries the count, which lets a test recognise the first
// and last line of a print. A count of 0 gives no lines.
QStringList NumberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Zeile %1").arg(i);
    return lines;
}

// Restores the printer setup of the process after a test.
class PrinterSetupScope
{
public:
    // The old setup is copied in the initialiser list, before the body replaces it. The other way
    // round the new setup would be "restored".
    explicit PrinterSetupScope(TSimplePrinter::TPrinterSetup setup)
        : FPrevious(TSimplePrinter::PrinterSetup())
    {
        TSimplePrinter::SetPrinterSetup(std::move(setup));
    }
    // Runs as well when a failed ASSERT leaves the test early, so later tests do not inherit a
    // callback that refers to variables already gone.
    ~PrinterSetupScope() { TSimplePrinter::SetPrinterSetup(FPrevious); }

private:
    TSimplePrinter::TPrinterSetup FPrevious;
};

// The rectangle is measured from the corner of the printable area, while the margins count from
// the edge of the paper, so the border has to be subtracted.
TEST(SimplePrinter, PrintRectKeepsTheMarginsFromThePaperEdges)
{
    const QString path = TestEnv::NewDir("rect") + "/rect.pdf";
    auto writer = NewWriter(path);
    TSimplePrinter printer;
    // 15 mm from the paper's edge, where the printable area starts 5 mm in.
    const QRect rect = printer.PrintRect(*writer);
    const QRect paper = writer->pageLayout().fullRectPixels(300);
    const QRect printable = writer->pageLayout().paintRectPixels(300);
    // 15 mm at 300 dpi are 177 pixels. The 5 mm border takes about 59 of them, so the text starts
    // about 118 pixels inside the printable area.
    const int margin = qRound(300 * 15 / 25.4);
    // With no border both origins would coincide, and the checks below could not tell them apart.
    ASSERT_GT(printable.left(), 0);
    EXPECT_EQ(rect.left(), margin - printable.left());
    EXPECT_EQ(rect.top(), margin - printable.top());
    EXPECT_EQ(rect.right(), paper.width() - margin - printable.left());
    EXPECT_EQ(rect.bottom(), paper.height() - margin - printable.top());

    // Margins inside the unprintable border are pulled into the printable area.
    printer.MarginLeft = printer.MarginTop = printer.MarginRight = printer.MarginBottom = 2;
    // 2 mm are about 24 pixels, less than the border of about 59, and would give negative
    // positions. The result is held at the printable area itself.
    EXPECT_EQ(printer.PrintRect(*writer), QRect(QPoint(0, 0), printable.size()));
}

// The risky counts are those at a page boundary: exactly full pages must not add an empty one, and
// one line more must. With 50 lines per page, for example, 100 lines need 2 pages, 101 need 3 and
// 149 still need 3.
TEST(SimplePrinter, FullPagesPrintExactlyTheirNumberOfPages)
{
    const struct
    {
        int pagesOfLines; // lines = pagesOfLines * lines per page + extra
        int extra;
        int pages;
    } cases[] = {{1, 0, 1}, {2, 0, 2}, {2, 1, 3}, {0, 1, 1}, {3, -1, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pagesOfLines << " pages + " << c.extra);
        const QString path = TestEnv::NewDir("pages") + "/list.pdf";
        {
            // The inner block destroys the writer before the file is read.
            auto writer = NewWriter(path);
            TSimplePrinter printer;
            printer.Title = "Fehler";
            printer.HeaderText = "Kopf";
            printer.PageNumbers = true;
            // Measured on the device rather than fixed, because it depends on the font. Title,
            // header and page numbers are set first, so that the measurement and the print use the
            // same settings.
            const int perPage = printer.LinesPerPage(*writer);
            ASSERT_GT(perPage, 10);
            printer.Lines = NumberedLines(c.pagesOfLines * perPage + c.extra);

            const QList<QStringList> pages = printer.Paginate(*writer);
            // Ends the test before first() and last() could be called on an empty list.
            ASSERT_EQ(pages.size(), c.pages);
            for (const QStringList &page : pages)
                EXPECT_LE(page.size(), perPage);
            EXPECT_EQ(pages.first().first(), "Zeile 1");
            EXPECT_EQ(pages.last().last(), QStringLiteral("Zeile %1").arg(printer.Lines.size()));
            printer.PrintTo(*writer);
        }
        const QByteArray pdf = TestEnv::ReadFile(path);
        EXPECT_TRUE(IsPdf(pdf));
        // The pages counted in the file must agree with what Paginate announced.
        EXPECT_EQ(PdfPageCount(pdf), c.pages);
    }
}

TEST(SimplePrinter, PageNumbersCountThePages)
{
    // The first argument is the page, counted from 1, the second the total.
    EXPECT_EQ(TSimplePrinter::PageNumberText(1, 2), "Seite 1 von 2");
    EXPECT_EQ(TSimplePrinter::PageNumberText(2, 2), "Seite 2 von 2");
}

// Settings that leave no room must still bring every line onto paper. A page holding 0 lines would
// never get through the list, so the smallest answer is 1.
TEST(SimplePrinter, APageWithoutRoomForALineStillPrintsOneLinePerPage)
{
    const struct
    {
        const char *what;
        QSizeF pageMillimetres;
        int margin;
        int pointSize;
    } cases[] = {
        {"margins eat the page", {25, 25}, 15, 8},
        {"font taller than the page", {60, 60}, 15, 400},
        {"room for two lines only", {60, 42}, 15, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = TestEnv::NewDir("tiny") + "/tiny.pdf";
        {
            QPdfWriter writer(path);
            writer.setResolution(150);
            writer.setPageSize(QPageSize(c.pageMillimetres, QPageSize::Millimeter));
            // The device keeps no border of its own, so only the margins of the printer reduce the
            // page.
            writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
            TSimplePrinter printer;
            printer.MarginLeft = printer.MarginTop = printer.MarginRight = printer.MarginBottom = c.margin;
            printer.Font.setPointSize(c.pointSize);
            printer.Lines = NumberedLines(3);
            EXPECT_EQ(printer.LinesPerPage(writer), 1);
            printer.PrintTo(writer);
        }
        const QByteArray pdf = TestEnv::ReadFile(path);
        EXPECT_TRUE(IsPdf(pdf));
        // At least 3 rather than exactly 3, since a narrow page can also wrap a line into several
        // pieces, each on its own page.
        EXPECT_GE(PdfPageCount(pdf), 3);
    }
}

// A line is cut after the last break character that still fits. Characters inside quotes do not
// count as breaks, and without a usable one the line is cut where the width ends.
TEST(SimplePrinter, LongLinesWrapAfterABreakCharacterOutsideQuotes)
{
    // With a fixed pitch ten characters fit into the width, eleven do not.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(10);
    const QFontMetrics metrics(font);
    // The expected pieces count characters, which only works if space, hyphen, full stop and quote
    // are as wide as a digit. This stops the test when the font found is not of fixed pitch.
    ASSERT_EQ(metrics.horizontalAdvance(" -.\""), 4 * metrics.horizontalAdvance("0"));
    // A piece has to be narrower than the width, not equal to it, hence the extra pixel that lets
    // exactly ten characters in.
    const int width = metrics.horizontalAdvance(QStringLiteral("0123456789")) + 1;
    // In "12-45.7890abcd" the first ten characters end at "0", and the last break among them is
    // the full stop, giving "12-45." and "7890abcd". In the quoted line the only break outside the
    // quotes is the space after "1". The rest then starts with the quote, has no usable break and
    // is cut after ten characters.
    const struct
    {
        const char *line;
        QStringList wrapped;
    } cases[] = {
        {"kurz", {"kurz"}},
        {"", {""}},
        {"1234 678 abcdefg", {"1234 678 ", "abcdefg"}},
        {"12-45.7890abcd", {"12-45.", "7890abcd"}},
        {"1234567890123", {"1234567890", "123"}},
        {"1 \"34 67 90 23\"", {"1 ", "\"34 67 90 ", "23\""}},
        {"abcdefghi-klmno", {"abcdefghi-", "klmno"}},
        {"12345678901234567890123", {"1234567890", "1234567890", "123"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        TSimplePrinter printer;
        printer.Lines = {QString::fromUtf8(c.line)};
        const QStringList wrapped = printer.WrapLines(metrics, width);
        EXPECT_EQ(wrapped.join('\n'), c.wrapped.join('\n'));
        EXPECT_EQ(wrapped.join(QString()), QString::fromUtf8(c.line)) << "no character lost or added";
        for (const QString &piece : wrapped)
            EXPECT_LT(metrics.horizontalAdvance(piece), width) << piece.toStdString();
    }
}

// Every piece takes at least one character even if none fits. Otherwise the remaining text would
// never get shorter and the wrapping would not end.
TEST(SimplePrinter, NoWidthStillEndsWithOneCharacterPerLine)
{
    TSimplePrinter printer;
    printer.Lines = {"abc"};
    const QFontMetrics metrics(printer.Font);
    EXPECT_EQ(printer.WrapLines(metrics, 0), QStringList({"a", "b", "c"}));
}

// The setup receives the wish for a dialog and returns the device. The writer still belongs to the
// test, so it must live until Print has returned.
TEST(SimplePrinter, PrintGoesToTheDeviceOfThePrinterSetup)
{
    const QString path = TestEnv::NewDir("setup") + "/setup.pdf";
    auto writer = NewWriter(path);
    int asked = 0;
    bool dialogWanted = false;
    // Declared after the variables it captures, so the scope is destroyed first and the callback
    // is gone before they are.
    PrinterSetupScope scope([&](bool showDialog, const TSimplePrinter::TPrintPages &) -> QPagedPaintDevice * {
        ++asked;
        dialogWanted = showDialog;
        return writer.get();
    });
    TSimplePrinter printer;
    printer.Title = "Meldungen";

    printer.Print();
    EXPECT_EQ(asked, 0) << "nothing to print, nobody asked";

    printer.Lines = NumberedLines(5);
    printer.Print();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialogWanted);
    EXPECT_EQ(writer->title(), "Meldungen");
    // Releasing the writer completes the file before it is read.
    writer.reset();
    const QByteArray pdf = TestEnv::ReadFile(path);
    EXPECT_TRUE(IsPdf(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 1);
}

// A setup that returns null means the user cancelled, which ends Print quietly and is not an
// error.
TEST(SimplePrinter, CancelledDialogPrintsNothing)
{
    // Starts with the opposite of the expected value, so the check also proves that the callback
    // was called.
    bool dialogWanted = true;
    PrinterSetupScope scope([&](bool showDialog, const TSimplePrinter::TPrintPages &) -> QPagedPaintDevice * {
        dialogWanted = showDialog;
        return nullptr;
    });
    TSimplePrinter printer;
    printer.ShowPrintDialog = false;
    printer.Lines = NumberedLines(2);
    EXPECT_NO_THROW(printer.Print());
    EXPECT_FALSE(dialogWanted);
}

// CurrentPrinter returns the same object each time, so the output file set here is the one
// SystemPrinterSetup prints to. PDF output makes the test independent of an installed printer.
TEST(SimplePrinter, TheCurrentPrinterPrintsAsTheJobOfTheTitle)
{
    PrinterSetupScope scope(&TSimplePrinter::SystemPrinterSetup);
    QPrinter &current = TSimplePrinter::CurrentPrinter();
    EXPECT_EQ(&current, &TSimplePrinter::CurrentPrinter());
    const QString path = TestEnv::NewDir("current") + "/current.pdf";
    current.setOutputFormat(QPrinter::PdfFormat);
    current.setOutputFileName(path);

    TSimplePrinter printer;
    printer.ShowPrintDialog = false;
    printer.Title = "Fehler";
    printer.Lines = NumberedLines(3);
    printer.Print();
    EXPECT_EQ(current.docName(), "Fehler");
    const QByteArray pdf = TestEnv::ReadFile(path);
    EXPECT_TRUE(IsPdf(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 1);
}

// ShowPrintDialog keeps its default of true, so Print opens the dialog and waits there until the
// callback rejects it.
TEST(SimplePrinter, ThePrintDialogCancelledPrintsNothing)
{
    PrinterSetupScope scope(&TSimplePrinter::SystemPrinterSetup);
    const QString path = TestEnv::NewDir("dialog") + "/dialog.pdf";
    QPrinter &current = TSimplePrinter::CurrentPrinter();
    current.setOutputFormat(QPrinter::PdfFormat);
    // The shared printer may still carry the file name of another test, so it gets a new path
    // whose absence can be checked afterwards.
    current.setOutputFileName(path);

    TSimplePrinter printer;
    printer.Lines = NumberedLines(3);
    msgtest::RunModal<QPrintDialog>([&] { printer.Print(); return 0; },
                                    [](QPrintDialog *dialog) { dialog->reject(); });
    EXPECT_FALSE(QFile::exists(path));
}

TEST(SimplePrinter, WithoutPrinterPrintRaises)
{
    // Braces are needed here: with parentheses the line would declare a function instead of an
    // object.
    PrinterSetupScope scope{TSimplePrinter::TPrinterSetup()};
    TSimplePrinter printer;
    // Print asks for a device only if there are lines, so without this one nothing would be
    // raised.
    printer.Lines = NumberedLines(1);
    EXPECT_EQ(TestEnv::ExceptionText([&] { printer.Print(); }), "Es ist kein Drucker eingerichtet.");
}

TEST(SimplePrinter, FontsFollowTheClassLibraryDefaults)
{
    TSimplePrinter printer;
    EXPECT_EQ(printer.Font.pointSize(), 8);
    EXPECT_FALSE(printer.Font.bold());
    EXPECT_EQ(printer.TitleFont.pointSize(), 9);
    EXPECT_TRUE(printer.TitleFont.bold());
    // The 15 mm margins are the ones the rectangle test relies on without setting them.
    EXPECT_EQ(printer.MarginLeft, 15);
    EXPECT_EQ(printer.MarginBottom, 15);
    EXPECT_FALSE(printer.PageNumbers);
    EXPECT_TRUE(printer.ShowPrintDialog);
}

} // namespace
