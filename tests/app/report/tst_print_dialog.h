#pragma once
// Printing from the preview's "Drucken..." as the clerk prints: the
// platform's print dialog filled in (the printer, a queue by its name or the
// PDF file; which pages, copies, collation and order), and what came out
// compared with the preview's pages.

#include "app/report/tfrmreportpreview.h"
#include "framework/report/treporttextlayout.h"
#include "tests/support/runmodal.h"
#include "tests/support/testcups.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

struct TPrintChoice
{
    enum TPages { All, FromTo, Current, Listed };

    const char *Name;
    TPages Pages;
    int From = 0;
    int To = 0;
    // The dialog's "pages" field, such as "2-3,5".
    const char *Ranges = "";
    int Copies = 1;
    bool Collate = true;
    bool LastFirst = false;
    // The page numbers that come out, in order.
    QList<int> Printed;
    // The dialog's "Seiten-Satz": all, the odd or the even pages.
    enum TSet { AllOfThem, Odd, Even };
    TSet Set = AllOfThem;
    // The message instead of a print, when nothing is chosen that exists.
    QString Error = {};
    // Only the printer is chosen; the rest stays as the dialog opens.
    bool Untouched = false;
    // Letter portrait chosen in the dialog's properties (its page setup).
    bool LetterPortrait = false;
};

// What the print dialog shows when it opens: the page range, the page set,
// copies, collation and order, and whether these options are in view.
struct TPrintDialogState
{
    bool AllPages = false;
    int Set = -1;
    int Copies = 0;
    bool Collate = false;
    bool LastFirst = true;
    bool OptionsShown = false;
};

inline TPrintDialogState StateOf(QPrintDialog *dialog)
{
    TPrintDialogState state;
    auto *copies = dialog->findChild<QSpinBox *>(QStringLiteral("copies"));
    state.AllPages = dialog->findChild<QRadioButton *>(QStringLiteral("printAll"))->isChecked();
    state.Set = dialog->findChild<QComboBox *>(QStringLiteral("pageSetCombo"))->currentIndex();
    state.Copies = copies->value();
    state.Collate = dialog->findChild<QCheckBox *>(QStringLiteral("collate"))->isChecked();
    state.LastFirst = dialog->findChild<QCheckBox *>(QStringLiteral("reverse"))->isChecked();
    state.OptionsShown = copies->isVisible();
    return state;
}

// Queue: the printer to choose by its name; empty chooses printing into File.
inline void FillPrintDialog(QPrintDialog *dialog, const TPrintChoice &choice, const QString &queue,
                            const QString &file)
{
    auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
    ASSERT_NE(printers, nullptr);
    const int index = queue.isEmpty() ? printers->count() - 1 : printers->findText(queue);
    ASSERT_GE(index, 0) << "printer " << queue.toStdString();
    printers->setCurrentIndex(index);
    if (queue.isEmpty())
        dialog->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(file);
    if (choice.Untouched) {
        dialog->accept();
        return;
    }
    const char *radio[] = {"printAll", "printRange", "printCurrentPage", "pagesRadioButton"};
    auto *range = dialog->findChild<QRadioButton *>(QLatin1String(radio[choice.Pages]));
    ASSERT_NE(range, nullptr);
    ASSERT_TRUE(range->isEnabled()) << radio[choice.Pages];
    range->click();
    if (choice.Pages == TPrintChoice::FromTo) {
        dialog->findChild<QSpinBox *>(QStringLiteral("from"))->setValue(choice.From);
        dialog->findChild<QSpinBox *>(QStringLiteral("to"))->setValue(choice.To);
    }
    if (choice.Pages == TPrintChoice::Listed)
        dialog->findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"))->setText(QLatin1String(choice.Ranges));
    auto *pageSet = dialog->findChild<QComboBox *>(QStringLiteral("pageSetCombo"));
    ASSERT_NE(pageSet, nullptr);
    if (choice.Set != TPrintChoice::AllOfThem) {
        ASSERT_TRUE(pageSet->isEnabled());
        ASSERT_EQ(pageSet->count(), 3);
    }
    if (pageSet->isEnabled())
        pageSet->setCurrentIndex(int(choice.Set));
    dialog->findChild<QSpinBox *>(QStringLiteral("copies"))->setValue(choice.Copies);
    if (choice.LetterPortrait) {
        auto *properties = dialog->findChild<QPushButton *>(QStringLiteral("properties"));
        ASSERT_NE(properties, nullptr);
        ASSERT_TRUE(properties->isEnabled());
        bool driven = false;
        msgtest::DriveNextModal<QDialog>(
            [](QDialog *setup) {
                auto *size = setup->findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
                ASSERT_NE(size, nullptr);
                const int letter = size->findText(QStringLiteral("Letter"), Qt::MatchContains);
                ASSERT_GE(letter, 0);
                size->setCurrentIndex(letter);
                setup->findChild<QRadioButton *>(QStringLiteral("portrait"))->click();
                setup->accept();
            },
            &driven);
        properties->click();
        ASSERT_TRUE(driven);
    }
    dialog->findChild<QCheckBox *>(QStringLiteral("collate"))->setChecked(choice.Collate);
    dialog->findChild<QCheckBox *>(QStringLiteral("reverse"))->setChecked(choice.LastFirst);
    dialog->accept();
}

// The numbers of the "Seite: n" lines in Texts, in order.
inline QList<int> PageNumbersIn(const QStringList &texts)
{
    QList<int> numbers;
    static const QRegularExpression page(QStringLiteral("Seite: (\\d+)"));
    for (const QString &text : texts) {
        const QRegularExpressionMatch match = page.match(text);
        if (match.hasMatch())
            numbers << match.captured(1).toInt();
    }
    return numbers;
}

// Shows the preview of Pages, goes to its third page (or its last) and
// prints from "Drucken..." as Choice says, on Queue or (Queue empty) into
// File; the pages as the preview printed them.
inline TPreparedReport PrintFromPreview(const TPreparedReport &pages, const TPrintChoice &choice, const QString &queue,
                                        const QString &file, TPrintDialogState *opened = nullptr)
{
    TPreparedReport printed;
    TfrmReportPreview preview(pages, QStringLiteral("Liste"));
    msgtest::RunModal<TfrmReportPreview>([&preview] { return preview.exec(); }, [&](TfrmReportPreview *window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->windowHandle(), Qt::Key_PageDown);
        QTest::keyClick(window->windowHandle(), Qt::Key_PageDown);
        bool driven = false;
        msgtest::DriveNextModal<QPrintDialog>(
            [&](QPrintDialog *dialog) {
                if (opened)
                    *opened = StateOf(dialog);
                FillPrintDialog(dialog, choice, queue, file);
            },
            &driven);
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(driven);
        printed = window->Printed();
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    });
    return printed;
}

// The words a page of the preview prints, sorted: the lines of each memo
// as they are set, a hyphenated word in its parts.
inline QStringList SortedWords(const TPreparedReport::TPage &page)
{
    QStringList words;
    for (const TPreparedObject &o : page) {
        if (!o.Printable || o.Kind != TPreparedObject::TKind::Memo)
            continue;
        const double inner = (o.WidthCm - 2.0 * o.GapXCm) * TReportTextLayout::ReferenceDotsPerCm;
        const TReportTextLayout layout(o, inner, TReportTextLayout::ReferenceDevice());
        for (const TReportTextLayout::TLine &line : layout.Lines()) {
            QString text;
            for (const TReportTextLayout::TRun &run : line.Runs)
                text += run.Text;
            words << text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        }
    }
    words.sort();
    return words;
}

// The least margins of the queue on A4, in points, for paper held upright.
inline QMarginsF QueueMargins(const QString &queue)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(QPageSize(QPageSize::A4));
    return printer.pageLayout().minimumMargins();
}

// Each printed page is the preview's page Numbers[i] on A4 landscape: the
// same words, every one of them inside the paper less Margins (for paper
// held upright).
inline void ExpectPagesAsShown(const QList<TestCups::TPdfPage> &printed, const QList<int> &numbers,
                               const TPreparedReport &shown, const QMarginsF &margins)
{
    // Points of A4's sides.
    constexpr double A4Short = 595.0;
    constexpr double A4Long = 842.0;
    ASSERT_EQ(printed.size(), numbers.size());
    for (qsizetype i = 0; i < printed.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "printed page " << i + 1 << " (page " << numbers[i] << ")");
        const TestCups::TPdfPage &page = printed[i];
        const QSizeF size = page.Size.width() > page.Size.height() ? page.Size : page.Size.transposed();
        EXPECT_NEAR(size.width(), A4Long, 1.0);
        EXPECT_NEAR(size.height(), A4Short, 1.0);
        EXPECT_TRUE(page.Landscape);
        QStringList missing = SortedWords(shown.Pages.value(numbers[i] - 1));
        QStringList extra;
        for (const QString &word : page.Words) {
            if (!missing.removeOne(word))
                extra << word;
        }
        EXPECT_TRUE(missing.isEmpty() && extra.isEmpty())
            << "missing on paper: " << missing.join(u' ').toStdString() << "; not in the preview: "
            << extra.join(u' ').toStdString();
        const bool upright = page.Size.height() > page.Size.width();
        const QMarginsF m = upright ? margins : QMarginsF(margins.top(), margins.left(), margins.bottom(), margins.right());
        const QRectF printable = QRectF(QPointF(0, 0), page.Size).marginsRemoved(m).adjusted(-0.5, -0.5, 0.5, 0.5);
        const auto outside = std::find_if(page.Boxes.cbegin(), page.Boxes.cend(),
                                          [&](const QRectF &word) { return !printable.contains(word); });
        EXPECT_EQ(outside, page.Boxes.cend())
            << "a word at " << outside->x() << ", " << outside->y() << " of " << page.Size.width() << " x "
            << page.Size.height() << " points outside " << printable.x() << ", " << printable.y() << ", "
            << printable.width() << " x " << printable.height();
    }
}
