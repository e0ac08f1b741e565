// The capture list on a real client database: the rows of the current
// client only, for all and for the frame's person; a month that does not
// exist; and the dialog opened from the main window.

#include "app/report/tfrmerfassungsliste.h"
#include "app/start/tdmdaten.h"
#include "framework/edits/teditex.h"
#include "framework/buttons/tqorbitbtn.h"
#include "tests/app/capture/tst_capture_fixture.h"
#include "framework/report/treportrenderer.h"
#include "framework/report/treporttextlayout.h"
#include "framework/messages/tsimpleprinter.h"
#include "tests/app/report/tst_print_dialog.h"
#include "tests/framework/report/tst_report_helpers.h"
#include "tests/support/testcups.h"
#include "tests/support/testenv.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

class ErfassungslisteDbTest : public CaptureTest
{
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        // Client 6's employee 1001 has a row in the same month: it must
        // never reach client 5's list.
        Exec({
            Row(1, 101, 51, 81, 8),
            Row(2, 101, 52, 81, 4),
            Row(3, 102, 51, 82, 2),
            Row(4, 106, 151, 181, 9),
            QStringLiteral("insert into KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, ART, NACHRICHT) "
                           "values (1, 101, 72, 'Info', 'Urlaub ab 20.')"),
        });
        TqxfrxReport::SetViewer([this](const TPreparedReport &pages, QWidget *) {
            shown.append(pages.Dump());
            prepared = pages;
        });
    }

    void TearDown() override
    {
        TqxfrxReport::SetViewer({});
        CaptureTest::TearDown();
    }

    static QString Row(int id, int person, int kst, int lohnart, double stunden)
    {
        const int client = person == 106 ? 6 : 5;
        return QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, KOSTENSTELLE, "
                              "LOHNART, ARBEITSSTUNDEN, VERGUETUNG, MANDANTID, IMPORTIERT) values (%1, %2, 72, "
                              "'2014-02-03', %3, %4, %5, 12.5, %6, 0)")
            .arg(id)
            .arg(person)
            .arg(kst)
            .arg(lohnart)
            .arg(stunden)
            .arg(client);
    }

    // Chooses the month and the persons and runs the preview.
    void Preview(TfrmErfassungsliste &dialog, int monat, int jahr, bool aktuell)
    {
        dialog.cbMonat->setCurrentIndex(monat - 1);
        dialog.sedtJahr->setValue(jahr);
        (aktuell ? dialog.rbAktuell : dialog.rbAlle)->setChecked(true);
        dialog.actVorschau->trigger();
    }

    // The whole list of client 5's February 2014, as the dialog previews it.
    void PreviewFebruary()
    {
        TfrmErfassungsliste dialog(main.get(), dmDaten->dbMandant);
        dialog.SetMandantID(5);
        Preview(dialog, 2, 2014, false);
    }

    QStringList shown;
    TPreparedReport prepared;
};

TEST_F(ErfassungslisteDbTest, ListKeepsToTheCurrentClient)
{
    const struct
    {
        bool aktuell;
        bool secondPerson;
    } cases[] = {{false, true}, {true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.aktuell);
        shown.clear();
        TfrmErfassungsliste dialog(main.get(), dmDaten->dbMandant);
        dialog.SetMandantID(5);
        dialog.SetPersonalNr(QStringLiteral("1001"));
        Preview(dialog, 2, 2014, c.aktuell);
        ASSERT_EQ(shown.size(), 1);
        const QString &dump = shown.first();
        EXPECT_TRUE(dump.contains(QStringLiteral("1001 - Muster, Max")));
        EXPECT_TRUE(dump.contains(QStringLiteral("100 - Verwaltung")));
        EXPECT_TRUE(dump.contains(QStringLiteral("200 - Vertrieb")));
        EXPECT_TRUE(dump.contains(QStringLiteral("Urlaub ab 20.")));
        EXPECT_TRUE(dump.contains(QStringLiteral("1 - Stundenlohn")));
        EXPECT_TRUE(dump.contains(QStringLiteral("03.02.2014")));
        EXPECT_TRUE(dump.contains(QStringLiteral("8,00")));
        EXPECT_EQ(dump.contains(QStringLiteral("1002 - Beispiel, Erika")), c.secondPerson);
        EXPECT_FALSE(dump.contains(QStringLiteral("Fremd")));
        EXPECT_FALSE(dump.contains(QStringLiteral("9,00")));
        EXPECT_TRUE(messages.Messages().empty());
    }
}

TEST_F(ErfassungslisteDbTest, ClientListEqualsTheReference)
{
    FixedReportClock clock(QDateTime(QDate(2026, 12, 16), QTime(8, 0, 0)));
    PreviewFebruary();
    ASSERT_EQ(shown.size(), 1);
    // The program's version and file date change with every build.
    const QRegularExpression version(QStringLiteral("Kolvarendaten [^\n]*"));
    const QString dump = QString(shown.first()).replace(version, QStringLiteral("Kolvarendaten"));
    const QString reference = QStringLiteral(KVR_SOURCE_DIR "/tests/app/report/erfassungsliste_mandant5.txt");
    QFile file(reference);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(file.readAll());
    EXPECT_EQ(dump, expected) << "reference " << reference.toStdString();
}

// The captions of the list break between words or where German hyphenates
// them, a hyphen ending the line, whatever margins the page is set up with:
// never inside a syllable where the cell ends.
TEST_F(ErfassungslisteDbTest, CaptionsBreakOnlyWhereAHyphenGoes)
{
    // Where each caption's words may be hyphenated.
    const QHash<QString, QString> hyphenated{
        {QStringLiteral("Anfangsdatum"), QStringLiteral("An-fangs-da-tum")},
        {QStringLiteral("Enddatum"), QStringLiteral("End-da-tum")},
        {QStringLiteral("Kostenstelle"), QStringLiteral("Kos-ten-stel-le")},
        {QStringLiteral("Kostenträger"), QStringLiteral("Kos-ten-trä-ger")},
        {QStringLiteral("Lohnart"), QStringLiteral("Lohn-art")},
        {QStringLiteral("Arbeitsmenge"), QStringLiteral("Ar-beits-men-ge")},
        {QStringLiteral("Arbeitsstd"), QStringLiteral("Ar-beits-std")},
        {QStringLiteral("Vergütung"), QStringLiteral("Ver-gü-tung")},
        {QStringLiteral("Überstunden"), QStringLiteral("Über-stun-den")},
        {QStringLiteral("Überstundenzuschlag"), QStringLiteral("Über-stun-den-zu-schlag")},
        {QStringLiteral("Lohn"), QStringLiteral("Lohn")},
    };
    PreviewFebruary();
    ASSERT_EQ(shown.size(), 1);
    for (const double margin : {3.0, 12.0, 25.0, 40.0}) {
        TReportPage paper = prepared.Paper;
        paper.LeftMarginMm = paper.TopMarginMm = paper.RightMarginMm = paper.BottomMarginMm = margin;
        const TPreparedReport pages = prepared.OnPaper(paper);
        for (const TPreparedObject &caption : pages.Pages.first()) {
            if (!caption.Name.startsWith(QLatin1String("Kopfspalte")) || caption.Text.isEmpty())
                continue;
            SCOPED_TRACE(testing::Message() << margin << " mm, " << caption.Text.toStdString());
            ASSERT_TRUE(hyphenated.contains(caption.Text)) << "a caption without its hyphenation";
            const double inner = (caption.WidthCm - 2.0 * caption.GapXCm) * TReportTextLayout::ReferenceDotsPerCm;
            const TReportTextLayout layout(caption, inner, TReportTextLayout::ReferenceDevice());
            // The lines joined, a hyphen for each break inside the word.
            QString joined;
            for (const TReportTextLayout::TLine &line : layout.Lines()) {
                QString text;
                for (const TReportTextLayout::TRun &run : line.Runs)
                    text += run.Text;
                const bool last = &line == &layout.Lines().back();
                EXPECT_TRUE(last || text.endsWith(u'-')) << "a line ends inside a syllable: " << text.toStdString();
                joined += last ? text : text.chopped(1) + u'-';
            }
            const QString allowed = hyphenated.value(caption.Text);
            // Every hyphen of the lines stands where the word may take one.
            qsizetype at = 0;
            for (const QChar c : std::as_const(joined)) {
                while (at < allowed.size() && allowed[at] == u'-' && c != u'-')
                    ++at;
                ASSERT_LT(at, allowed.size()) << joined.toStdString();
                EXPECT_EQ(allowed[at], c) << joined.toStdString();
                ++at;
            }
        }
    }
}

// A note of three lines prints whole: its row grows to the three lines, each
// line drawn at its full height, while person and data rows keep 0.4 cm.
TEST_F(ErfassungslisteDbTest, NoteOfSeveralLinesPrintsWhole)
{
    const QString note = QStringLiteral("Urlaub ab 20.\r\nKrank bis 3.\r\nNeue Anschrift");
    Exec({QStringLiteral("update KVR_BENACHRICHTIGUNGEN set NACHRICHT = '%1' where ID = 1")
              .arg(QString(note).replace(QStringLiteral("\r\n"), QStringLiteral("' || ascii_char(13) || ascii_char(10) || '")))});
    QList<TPreparedReport> viewed;
    TqxfrxReport::SetViewer([&viewed](const TPreparedReport &pages, QWidget *) { viewed.append(pages); });
    TfrmErfassungsliste dialog(main.get(), dmDaten->dbMandant);
    dialog.SetMandantID(5);
    Preview(dialog, 2, 2014, false);
    ASSERT_EQ(viewed.size(), 1);
    const TPreparedReport &report = viewed.first();
    ASSERT_EQ(report.Pages.size(), 1);
    const TPreparedObject *noteRow = nullptr;
    QList<double> otherRows;
    for (const TPreparedObject &o : report.Pages[0]) {
        if (o.Name == QLatin1String("Zeilenmemo1") && o.Text == note)
            noteRow = &o;
        else if (o.Name == QLatin1String("Zeilenmemo1") || o.Name == QLatin1String("Datenspalte1"))
            otherRows << o.HeightCm;
    }
    ASSERT_NE(noteRow, nullptr);
    EXPECT_NEAR(noteRow->HeightCm, TReportTextLayout::HeightCm(*noteRow), 1e-9);
    EXPECT_GT(noteRow->HeightCm, 0.9);
    EXPECT_EQ(otherRows.size(), 5); // two person rows, three data rows
    for (const double height : otherRows)
        EXPECT_NEAR(height, 0.4, 1e-9);

    // The rows of ink inside the note's frame (the frame's grey stays out):
    // one run per line, none of them cut.
    constexpr double dots = 300.0 / 2.54;
    const QImage image = TReportRenderer::RenderImage(report, 0, dots);
    const QList<int> runs = InkRuns(
        image, QRect(QPoint(qRound(noteRow->LeftCm * dots) + 10, qRound(noteRow->TopCm * dots)),
                     QPoint(qRound((noteRow->LeftCm + 6.0) * dots), qRound((noteRow->TopCm + noteRow->HeightCm) * dots))));
    ASSERT_EQ(runs.size(), 3);
    for (const int rows : runs)
        EXPECT_GE(rows, *std::max_element(runs.begin(), runs.end()) * 8 / 10);

    // The PDF draws each line of the note.
    const QString pdf = TestEnv::NewDir(QStringLiteral("notiz")) + QStringLiteral("/liste.pdf");
    ASSERT_TRUE(TReportRenderer::SavePdf(report, pdf));
    const QStringList texts = PdfTexts(TestEnv::ReadFile(pdf));
    EXPECT_TRUE(texts.contains(QStringLiteral("1001 - Muster, Max"))) << texts.join(u'|').toStdString();
    for (const QString &line : note.split(QStringLiteral("\r\n")))
        EXPECT_TRUE(texts.contains(line)) << line.toStdString();
}

TEST_F(ErfassungslisteDbTest, MonthThatDoesNotExistShowsNothing)
{
    const struct
    {
        int monat;
        int jahr;
    } cases[] = {{3, 2014}, {2, 14}, {2, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2").arg(c.monat).arg(c.jahr).toStdString());
        shown.clear();
        messages.Clear();
        TfrmErfassungsliste dialog(main.get(), dmDaten->dbMandant);
        dialog.SetMandantID(5);
        Preview(dialog, c.monat, c.jahr, false);
        EXPECT_TRUE(shown.isEmpty());
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(), QStringLiteral("Der Abrechnungsmonat existiert nicht."));
    }
}

// A month that exists but has no rows for the choice: one page with the
// page header (heading and column captions) and the footer at the bottom,
// no data-band object at all.
TEST_F(ErfassungslisteDbTest, MonthWithoutRowsPrintsHeaderAndFooterOnly)
{
    const struct
    {
        const char *name;
        int monat;
        const char *personalNr;
        const char *heading;
    } cases[] = {
        {"January has no rows", 1, "1001", "<b>Erfassungsliste</b>\\r\\nJanuar 2014"},
        {"February has none of 1003", 2, "1003", "<b>Erfassungsliste</b>\\r\\nFebruar 2014"},
    };
    QStringList expectedNames = {QStringLiteral("Mandant"), QStringLiteral("Infoblock"),
                                 QStringLiteral("Ueberschrift")};
    for (int i = 1; i <= 12; ++i)
        expectedNames << QStringLiteral("Kopfspalte%1").arg(i);
    expectedNames << QStringLiteral("Version");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        TfrmErfassungsliste dialog(main.get(), dmDaten->dbMandant);
        dialog.SetMandantID(5);
        dialog.SetPersonalNr(QLatin1String(c.personalNr));
        Preview(dialog, c.monat, 2014, c.monat == 2);
        ASSERT_EQ(shown.size(), 1);
        QStringList names;
        for (const QString &line : shown.first().split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(u'\t');
            ASSERT_EQ(fields.size(), 10) << line.toStdString();
            EXPECT_EQ(fields[0], QStringLiteral("1")) << "one page";
            names << fields[1];
            if (fields[1] == QLatin1String("Ueberschrift")) {
                EXPECT_EQ(fields[9], QLatin1String(c.heading));
            }
            if (fields[1] == QLatin1String("Version")) {
                // Landscape: 210 mm less the bottom margin and the footer.
                EXPECT_EQ(fields[4], QStringLiteral("1960"));
                EXPECT_TRUE(fields[9].startsWith(QStringLiteral("Kolvarendaten ")));
            }
        }
        EXPECT_EQ(names, expectedNames);
        EXPECT_TRUE(messages.Messages().empty());
    }
}

// A clerk's keys only: 1001 in the frame, the "Auswerten" menu by its
// mnemonic, its first item by Enter, month and year by arrow key and typing,
// the frame's person by the arrow key, Alt+V for the preview and Esc to close.
// Offscreen the dialog becomes the active window only after its loop has
// started, and a mnemonic clicks its button when the button's press
// animation ends: the keys wait for both.
TEST_F(ErfassungslisteDbTest, FromTheMainWindowByKeyboard)
{
    main->show();
    Activate(main.get());
    TEditEx *edit = main->frameBewdat->edtPersonalNr;
    edit->setFocus();
    Type(QStringLiteral("1001"));
    Press(Qt::Key_Return);

    Press(Qt::Key_W, Qt::AltModifier);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->activeAction(), main->actErfassungsliste);
    bool driven = false;
    msgtest::DriveNextModal<TfrmErfassungsliste>(
        [this](TfrmErfassungsliste *dialog) {
            Activate(dialog);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Erfassungsliste"));
            ASSERT_NE(dialog->findChild<QLabel *>(), nullptr);
            EXPECT_EQ(dialog->findChild<QLabel *>()->text(), QStringLiteral("Abrechnungsmonat:"));
            EXPECT_EQ(dialog->rgPersonalauswahl->title(), QStringLiteral("Personalauswahl"));
            EXPECT_TRUE(dialog->rbAlle->isChecked());
            EXPECT_TRUE(dialog->rbAktuell->isEnabled());
            EXPECT_EQ(dialog->btnUebernehmen->text(), QStringLiteral("&Vorschau"));
            EXPECT_FALSE(dialog->btnUebernehmen->isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), dialog->cbMonat);

            // Without a month Alt+V does nothing.
            Press(Qt::Key_V, Qt::AltModifier);
            EXPECT_FALSE(QTest::qWaitFor([this] { return !shown.isEmpty(); }, 300));
            Press(Qt::Key_Down);
            Press(Qt::Key_Down);
            EXPECT_EQ(dialog->cbMonat->currentText(), QStringLiteral("Februar"));
            EXPECT_TRUE(dialog->btnUebernehmen->isEnabled());
            Press(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), dialog->sedtJahr);
            Type(QStringLiteral("2014"));
            Press(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), dialog->rbAlle);
            Press(Qt::Key_Down);
            EXPECT_TRUE(dialog->rbAktuell->isChecked());
            EXPECT_EQ(dialog->sedtJahr->value(), 2014);

            Press(Qt::Key_V, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([this] { return !shown.isEmpty(); }));
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown.first().contains(QStringLiteral("1001 - Muster, Max")));
            EXPECT_TRUE(shown.first().contains(QStringLiteral("Februar 2014")));
            EXPECT_FALSE(shown.first().contains(QStringLiteral("Beispiel")));
            EXPECT_FALSE(shown.first().contains(QStringLiteral("Fremd")));
            EXPECT_TRUE(dialog->isVisible());
            Press(Qt::Key_Escape);
            EXPECT_FALSE(dialog->isVisible());
        },
        &driven);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(driven);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ErfassungslisteDbTest, CurrentPersonChoiceNeedsAPersonalNumber)
{
    TfrmErfassungsliste dialog(main.get(), dmDaten->dbMandant);
    dialog.SetMandantID(5);
    dialog.show();
    EXPECT_FALSE(dialog.rbAktuell->isEnabled());
    dialog.close();
}

// The list printed on a CUPS queue whose default paper is Letter portrait:
// the page comes out A4 landscape with every column, the date, the page
// number and the footer on the paper, its text the preview's.
class ErfassungslistePrintTest : public ErfassungslisteDbTest
{
protected:

    void SetUp() override
    {
        Cups = &TestCups::Shared();
        KVR_REQUIRE_CUPS(Cups);
        ErfassungslisteDbTest::SetUp();
        FPrevious = TSimplePrinter::PrinterSetup();
        TSimplePrinter::SetPrinterSetup(&TSimplePrinter::SystemPrinterSetup);
    }

    void TearDown() override
    {
        if (FPrevious)
            TSimplePrinter::SetPrinterSetup(FPrevious);
        ErfassungslisteDbTest::TearDown();
    }

    TestCups::Scheduler *Cups = nullptr;

private:
    TSimplePrinter::TPrinterSetup FPrevious;
};

TEST_F(ErfassungslistePrintTest, PrintsOnTheQueueOnA4LandscapeWithEveryColumn)
{
    FixedReportClock clock(QDateTime(QDate(2026, 12, 16), QTime(8, 0, 0)));
    PreviewFebruary();
    ASSERT_EQ(shown.size(), 1);
    ASSERT_EQ(prepared.Pages.size(), 1);
    const TestCups::Scheduler::TMark mark = Cups->Mark();
    const TPrintChoice all{"all pages", TPrintChoice::All, 0, 0, "", 1, true, false, {1}};
    const TPreparedReport printed = PrintFromPreview(prepared, all, TestCups::Scheduler::QueueName(), {});
    ASSERT_TRUE(Cups->WaitForJob(mark)) << Cups->Error().toStdString();
    const QList<TestCups::TPdfPage> pages = TestCups::ReadPdf(Cups->OutputFile());
    ExpectPagesAsShown(pages, {1}, printed, QueueMargins(TestCups::Scheduler::QueueName()));
    ASSERT_EQ(pages.size(), 1);
    for (const char *text : {"Kostenstelle", "Lohn", "16.12.2026", "Seite: 1", "Kolvarendaten", "100,00"})
        EXPECT_TRUE(pages.first().Text.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(messages.Messages().empty());
}

} // namespace
