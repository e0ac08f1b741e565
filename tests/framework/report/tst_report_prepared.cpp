// Prepared pages beyond their layout: the outline the bands leave, the
// search in their texts, the move onto other paper, and the report file
// they are saved in and loaded from (with its German errors).

#include "framework/report/tpreparedreportreader.h"
#include "framework/report/tpreparedreportwriter.h"
#include "platform/vcl/exception.h"
#include "tests/framework/report/tst_report_helpers.h"
#include "tests/support/testenv.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Takes prepared list reports through what follows the layout: reading their outline, searching
// their texts, moving them onto other paper, and writing them to a file and reading it back.
// OutlinedList supplies the pages for the outline, search and saving tests; the others use a plain
// ListReport. Outline entries and hits name a page by its index from 0, while the reader's errors
// count pages and objects from 1. Reading is tested both for an equal result and for the exact
// message of the exception it throws.
const QDateTime Noon(QDate(2026, 12, 16), QTime(14, 5, 9));

// 200 lines; every 50th names an employee "Muster <n>" and leaves an
// outline entry; line 120 says "MUSTERMANN" in bold.
struct OutlinedList
{
    OutlinedList()
    {
        list.row->AllowHtml = true;
        // Replaces the callback of list, which was built with 0 lines; the count runs in this
        // struct's next. The callback holds this, and the clock member keeps the struct from being
        // copied.
        list.report.SetNextRecord([this] {
            if (next >= 200)
                return false;
            ++next;
            list.report.MasterData().OutlineText.clear();
            list.row->Text = QStringLiteral("Zeile %1").arg(next);
            if (next % 50 == 1) {
                list.row->Text = QStringLiteral("Muster %1").arg(next / 50 + 1);
                list.report.MasterData().OutlineText = list.row->Text;
            }
            if (next == 120)
                list.row->Text = QStringLiteral("Herr <b>MUSTERMANN</b>");
            return true;
        });
    }

    FixedReportClock clock{Noon};
    ListReport list{0};
    int next = 0;
};

TEST(PreparedReportTest, BandsWithAnOutlineTextLeaveEntriesAtTheirPlace)
{
    OutlinedList outlined;
    const TPreparedReport prepared = outlined.list.report.Prepare();
    ASSERT_EQ(prepared.Pages.size(), 4);
    // 59 lines a page below a page header of 3.41 cm and a top margin of 1 cm.
    const QList<TPreparedReport::TOutlineEntry> expected = {
        {QStringLiteral("Muster 1"), 0, 1.0 + 3.41},
        {QStringLiteral("Muster 2"), 0, 1.0 + 3.41 + 50 * 0.4},
        {QStringLiteral("Muster 3"), 1, 1.0 + 3.41 + (100 - 59) * 0.4},
        {QStringLiteral("Muster 4"), 2, 1.0 + 3.41 + (150 - 118) * 0.4},
    };
    ASSERT_EQ(prepared.Outline.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(prepared.Outline[i].Text, expected[i].Text);
        EXPECT_EQ(prepared.Outline[i].Page, expected[i].Page);
        EXPECT_NEAR(prepared.Outline[i].TopCm, expected[i].TopCm, 1e-9);
    }
}

// An empty hit starts the search at the first object, or at the last one when searching backwards,
// and each hit passed back in leads to the next. An invalid hit ends the walk, so the search does
// not start over by itself.
TEST(PreparedReportTest, FindWalksTheHitsInPageOrderBothWays)
{
    OutlinedList outlined;
    const TPreparedReport prepared = outlined.list.report.Prepare();
    const auto textOf = [&prepared](const TPreparedReport::THit &hit) {
        return prepared.Pages[hit.Page][hit.Object].Text;
    };
    const QStringList forward = {QStringLiteral("Muster 1"), QStringLiteral("Muster 2"), QStringLiteral("Muster 3"),
                                 QStringLiteral("Herr <b>MUSTERMANN</b>"), QStringLiteral("Muster 4")};
    QStringList found;
    for (auto hit = prepared.Find(QStringLiteral("muster"), {}); hit.IsValid();
         hit = prepared.Find(QStringLiteral("muster"), hit))
        found << textOf(hit);
    EXPECT_EQ(found, forward);
    found.clear();
    for (auto hit = prepared.Find(QStringLiteral("Muster"), {}, true); hit.IsValid();
         hit = prepared.Find(QStringLiteral("Muster"), hit, true))
        found.prepend(textOf(hit));
    EXPECT_EQ(found, forward);

    const struct
    {
        // Matching goes by the text as printed: the phrase is found across the bold tag, while the
        // tag itself gives no hit. An empty text finds nothing.
        const char *text;
        bool found;
    } cases[] = {{"Herr MUSTERMANN", true}, {"<b>", false}, {"Zeile 200", true}, {"Zeile 201", false}, {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(prepared.Find(QString::fromUtf8(c.text), {}).IsValid(), c.found);
    }
}

// The first case leaves the same 18.0 by 27.7 cm to print on, so objects only shift. On landscape
// the width would allow the full size, but the height decides, and one factor serves both
// directions and the font.
TEST(PreparedReportTest, OnOtherPaperTheContentMovesAndShrinksToFit)
{
    FixedReportClock clock(Noon);
    ListReport list(10);
    const TPreparedReport prepared = list.report.Prepare();
    const TPreparedObject &first = prepared.Pages[0][0];
    const struct
    {
        const char *name;
        QPageLayout::Orientation orientation;
        double left, top, right, bottom;
        double scale;
    } cases[] = {
        {"other margins", QPageLayout::Portrait, 25.0, 15.0, 5.0, 5.0, 1.0},
        // Landscape: 19 cm of printable height for 27.7 cm of content.
        {"landscape", QPageLayout::Landscape, 10.0, 10.0, 10.0, 10.0, 19.0 / 27.7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TReportPage paper;
        paper.Orientation = c.orientation;
        paper.LeftMarginMm = c.left;
        paper.TopMarginMm = c.top;
        paper.RightMarginMm = c.right;
        paper.BottomMarginMm = c.bottom;
        const TPreparedReport moved = prepared.OnPaper(paper);
        EXPECT_EQ(moved.Paper.Orientation, c.orientation);
        ASSERT_EQ(moved.Pages.size(), prepared.Pages.size());
        const TPreparedObject &o = moved.Pages[0][0];
        // The distance from the old margin is scaled, then the new margin added: the info memo at
        // 16.0 cm goes to 1.0 + 14.0 * 19.0 / 27.7, about 10.6 cm, on landscape.
        EXPECT_NEAR(o.LeftCm, c.left / 10.0 + (first.LeftCm - 2.0) * c.scale, 1e-9);
        EXPECT_NEAR(o.TopCm, c.top / 10.0 + (first.TopCm - 1.0) * c.scale, 1e-9);
        EXPECT_NEAR(o.WidthCm, first.WidthCm * c.scale, 1e-9);
        EXPECT_NEAR(o.Font.SizePt, first.Font.SizePt * c.scale, 1e-9);
        for (const TPreparedReport::TPage &page : moved.Pages)
            for (const TPreparedObject &each : page) {
                EXPECT_LE(each.LeftCm + each.WidthCm, (moved.Paper.PaperWidthMm() - c.right) / 10.0 + 1e-9);
                // On landscape the footer ends exactly at this limit, 20.0 cm, so the comparison
                // has to allow for rounding.
                EXPECT_LE(each.TopCm + each.HeightCm, (moved.Paper.PaperHeightMm() - c.bottom) / 10.0 + 1e-9);
            }
    }
}

TEST(PreparedReportFileTest, SavedPagesLoadBackAsTheyWere)
{
    OutlinedList outlined;
    TPreparedReport prepared = outlined.list.report.Prepare();
    prepared.Title = QStringLiteral("Erfassungsliste");
    // Set after the layout, so only the stored paper changes and the objects keep their places.
    prepared.Paper.Orientation = QPageLayout::Landscape;
    prepared.Paper.Size = QPageSize(QPageSize::A5);
    prepared.Pages[0][0].Font.Bold = true;
    prepared.Pages[0][0].Text = QStringLiteral("Zeile\r\nmit \"Umlaut\" äöüß\\ und Tab\t");
    const QString file = TestEnv::NewDir(QStringLiteral("reportfile")) + QStringLiteral("/liste.kvrr");
    ASSERT_TRUE(TPreparedReportWriter::Write(prepared, file));
    const TPreparedReport loaded = TPreparedReportReader::Read(file);
    EXPECT_EQ(loaded.Title, prepared.Title);
    EXPECT_EQ(loaded.Dump(), prepared.Dump());
    EXPECT_EQ(loaded.Outline, prepared.Outline);
    EXPECT_EQ(loaded.Paper.Size.id(), QPageSize::A5);
    EXPECT_EQ(loaded.Paper.Orientation, QPageLayout::Landscape);
    // Every value an object carries, not only those of the dump.
    EXPECT_EQ(TPreparedReportWriter::ToJson(loaded), TPreparedReportWriter::ToJson(prepared));
}

TEST(PreparedReportFileTest, AFileThatIsNotAWholeReportIsRefusedWithItsReason)
{
    FixedReportClock clock(Noon);
    ListReport list(2);
    // Three of the damaged files come from these bytes by replacement, which depends on the
    // writer's names and spacing. If a pattern no longer matched, the file would load and the
    // empty message fail the test.
    const QByteArray good = TPreparedReportWriter::ToJson(list.report.Prepare());
    const QString dir = TestEnv::NewDir(QStringLiteral("damaged"));
    QByteArray noText = good;
    noText.replace("\"Text\": \"Zeile 1\"", "\"Txt\": \"Zeile 1\"");
    QByteArray badAlign = good;
    // Changes every memo aligned with 0; the info memo, object 1, is aligned right and stays
    // valid, so the first error is in object 2.
    badAlign.replace("\"Horizontal\": 0", "\"Horizontal\": 7");
    QByteArray newer = good;
    newer.replace("\"Version\": 1", "\"Version\": 2");
    const QByteArray cut = good.left(good.size() / 2);
    // The parser's own offset gives the place to expect; the reader's message counts characters
    // from 1, hence the + 1 below.
    QJsonParseError cutError;
    QJsonDocument::fromJson(cut, &cutError);
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {"a PDF", QByteArray("%PDF-1.4\n"), QStringLiteral("ist kein gespeicherter Report.")},
        {"cut short", cut,
         QStringLiteral("ist beschädigt (Zeichen %1): Der Inhalt ist unvollständig oder verändert.")
             .arg(cutError.offset + 1)},
        {"no text", noText, QStringLiteral("ist beschädigt (Seite 1, Objekt 2): \"Text\" fehlt oder ist kein Text.")},
        {"bad alignment", badAlign,
         QStringLiteral("ist beschädigt (Seite 1, Objekt 2): \"Horizontal\" ist keine ganze Zahl von 0 bis 2.")},
        {"newer", newer, QStringLiteral("enthält einen Report der Version 2; dieses Programm liest nur Version 1.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir + u'/' + QLatin1String(c.name);
        TestEnv::WriteFile(file, c.bytes);
        // Stays empty when Read does not throw, which then fails the comparison below.
        QString message;
        try {
            TPreparedReportReader::Read(file);
        } catch (const Exception &e) {
            message = e.Message();
        }
        EXPECT_EQ(message, QStringLiteral("Die Datei \"%1\" ").arg(file) + c.error);
    }
    QString missing;
    try {
        TPreparedReportReader::Read(dir + QStringLiteral("/fehlt.kvrr"));
    } catch (const Exception &e) {
        missing = e.Message();
    }
    EXPECT_EQ(missing, QStringLiteral("Die Datei \"%1/fehlt.kvrr\" konnte nicht gelesen werden.").arg(dir));
}

} // namespace
