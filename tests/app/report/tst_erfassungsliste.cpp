// The capture list without a database: the layout from the client's
// options and the printed lines NextRow gives from rows in memory.

#include "app/capture/calclohn.h"
#include "app/report/tfrmerfassungsliste.h"
#include "framework/report/treporttextlayout.h"

#include <QComboBox>
#include <QDate>
#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using TSpalte = TfrmErfassungsliste::TSpalte;
using TZeile = TfrmErfassungsliste::TZeile;

// The order matters: a column's index is its position here, so the quantity option is data column
// 5 and the overtime hours are column 8 in the alignment checks. An entry pairs an option's key
// with its caption, and the key need not be the field that is printed, as "ArbeitsMenge" shows.
const QList<TSpalte> DefaultOptions = {
    {QStringLiteral("ANFANGSDATUM"), QStringLiteral("Anfangsdatum")},
    {QStringLiteral("ENDDATUM"), QStringLiteral("Enddatum")},
    {QStringLiteral("KOSTENSTELLE"), QStringLiteral("Kostenstelle")},
    {QStringLiteral("KOSTENTRAEGER"), QStringLiteral("Kostenträger")},
    {QStringLiteral("LOHNART"), QStringLiteral("Lohnart")},
    {QStringLiteral("ArbeitsMenge"), QStringLiteral("Arbeitsmenge")},
    {QStringLiteral("ARBEITSSTUNDEN"), QStringLiteral("Arbeitsstunden")},
    {QStringLiteral("VERGUETUNG"), QStringLiteral("Vergütung")},
    {QStringLiteral("UEBERSTUNDEN"), QStringLiteral("Überstunden")},
    {QStringLiteral("UEBERSTUNDENZUSCHLAG"), QStringLiteral("Überstundenzuschlag")},
};

// Collects the header texts from left to right, including the filler column after the wage. Its
// text is empty, which is why the expected lists end with an empty string.
QStringList Captions(TkvrfrxReport &report)
{
    QStringList captions;
    for (const TReportMemo *memo : report.HeaderColumns())
        captions << memo->Text;
    return captions;
}

// Builds the layout for many, few and no options. The wage column and a filler come after the
// options in each case, and the filler takes the width the other columns leave: with no option the
// wage uses 1.6 cm of 18.0, so 16.4 remain.
TEST(ErfassungslisteLayoutTest, OptionsGiveColumnsPageAndFiller)
{
    const struct
    {
        const char *name;
        QList<TSpalte> options;
        // The page's usable width in cm, which depends on the columns chosen: the ten default
        // options get 27.7, the short selections 18.0.
        double printable;
        // The headings do not simply repeat the option's caption: "Art" and "Std" are passed in
        // the second case, yet "Lohnart" and "Arbeitsstd" are expected.
        QStringList captions;
        double filler;
    } cases[] = {
        {"ten default options", DefaultOptions, 27.7,
         {QStringLiteral("Anfangsdatum"), QStringLiteral("Enddatum"), QStringLiteral("Kostenstelle"),
          QStringLiteral("Kostenträger"), QStringLiteral("Lohnart"), QStringLiteral("Arbeitsmenge"),
          QStringLiteral("Arbeitsstd"), QStringLiteral("Vergütung"), QStringLiteral("Überstunden"),
          QStringLiteral("Überstundenzuschlag"), QStringLiteral("Lohn"), QString()},
         3.2},
        {"wage type and hours",
         {{QStringLiteral("LOHNART"), QStringLiteral("Art")},
          {QStringLiteral("ARBEITSSTUNDEN"), QStringLiteral("Std")}},
         18.0,
         {QStringLiteral("Lohnart"), QStringLiteral("Arbeitsstd"), QStringLiteral("Lohn"), QString()},
         9.9},
        {"no option", {}, 18.0, {QStringLiteral("Lohn"), QString()}, 16.4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmErfassungsliste dialog(nullptr, nullptr);
        // The index counts from zero, so 1 is February, the month the heading check below expects.
        dialog.cbMonat->setCurrentIndex(1);
        dialog.BuildColumns(c.options);
        TkvrfrxReport &report = dialog.Report();
        EXPECT_NEAR(report.PrintableWidthCm(), c.printable, 1e-9);
        EXPECT_EQ(Captions(report), c.captions);
        EXPECT_NEAR(report.HeaderColumns().last()->WidthCm, c.filler, 1e-9);
        // Columns and filler together must use up the printable width, so nothing may remain. In
        // the second case 8.1 cm of columns and 9.9 cm of filler make 18.0.
        EXPECT_NEAR(report.RemainingWidth(), 0.0, 1e-9);
        EXPECT_NEAR(report.GetLineMemo(0)->WidthCm, c.printable, 1e-9);
        EXPECT_EQ(report.GetLineMemo(0)->FrameSides, unsigned(FrameAll));
        // The field list has no entry for the filler, so its last entry is the wage, whereas the
        // last header column is the filler.
        EXPECT_EQ(dialog.ColumnFields().last(), QStringLiteral("LOHN"));
        // The options take the indexes 0 to size - 1, so this index is the wage column: 10 with
        // the default options, 0 with none. Its data cells are shaded like the header.
        EXPECT_EQ(report.GetDataColumn(c.options.size())->FillColor, report.Colors.HeaderBackground);
        EXPECT_EQ(report.Heading().Text,
                  QStringLiteral("<b>Erfassungsliste</b>\r\nFebruar %1").arg(QDate::currentDate().year()));
    }
}

// The quantity option's key is no field name here: the column must read ARBEITSTAGE. The quantity
// is right-aligned, while the overtime hours at index 8 stay left-aligned.
TEST(ErfassungslisteLayoutTest, QuantityOptionShowsTheViewsDaysColumn)
{
    TfrmErfassungsliste dialog(nullptr, nullptr);
    dialog.BuildColumns(DefaultOptions);
    EXPECT_EQ(dialog.ColumnFields().at(5), QStringLiteral("ARBEITSTAGE"));
    EXPECT_EQ(dialog.Report().GetDataColumn(5)->HAlign, TReportHAlign::Right);
    EXPECT_EQ(dialog.Report().GetDataColumn(8)->HAlign, TReportHAlign::Left);
}

// Every caption prints whole in its cell: a caption too long for one line
// goes on in the next (the caption row grows for all columns, and the page
// header with it), so no caption is cut and two different captions never
// read alike.
TEST(ErfassungslisteLayoutTest, CaptionsPrintWholeInTheirCells)
{
    // 300 dots per inch turned into dots per cm, about 118.11. The layout measures in dots while
    // the memos hold cm, so widths and heights are multiplied by this before they are compared.
    constexpr double DotsPerCm = 300.0 / 2.54;
    // Nothing is painted on this image. One pixel is enough, because it only gives the text layout
    // a device with a fixed resolution, independent of the screen.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(DotsPerCm * 100.0));
    device.setDotsPerMeterY(qRound(DotsPerCm * 100.0));
    const struct
    {
        const char *name;
        QList<TSpalte> options;
        double rowCm;
    } cases[] = {
        // "Überstundenzuschlag" takes three lines of 1.5 cm.
        {"ten default options", DefaultOptions, 1.2},
        {"short captions", {{QStringLiteral("ARBEITSSTUNDEN"), QStringLiteral("Std")}}, 0.4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmErfassungsliste dialog(nullptr, nullptr);
        dialog.BuildColumns(c.options);
        TkvrfrxReport &report = dialog.Report();
        // The height of 3.41 cm already contains a caption row of one line, 0.4 cm, so only the
        // growth is added: three lines give 3.41 + 1.2 - 0.4 = 4.21.
        EXPECT_NEAR(report.Report().PageHeader().HeightCm, 3.41 + c.rowCm - 0.4, 1e-9);
        for (const TReportMemo *memo : report.HeaderColumns()) {
            SCOPED_TRACE(memo->Text.toStdString());
            EXPECT_NEAR(memo->HeightCm, c.rowCm, 1e-9);
            // The row's top stays at 3.0 cm however many lines it has, so a taller row grows
            // downwards.
            EXPECT_NEAR(memo->TopCm, 3.0, 1e-9);
            // The text has the cell's width less the gap on both sides. Measuring with the full
            // width would let a caption pass that does not fit between the gaps.
            const TReportTextLayout layout(*memo, (memo->WidthCm - 2 * memo->GapXCm) * DotsPerCm, &device);
            EXPECT_TRUE(layout.FitsWidth());
            EXPECT_LE(layout.Height(), memo->HeightCm * DotsPerCm);
            // The captions have no hyphens of their own: one that ends a
            // line hyphenates its word.
            QString printed;
            for (const TReportTextLayout::TLine &line : layout.Lines()) {
                QString text;
                for (const TReportTextLayout::TRun &run : line.Runs)
                    text += run.Text;
                // The last line is recognised by its address, so the loop variable has to stay a
                // reference; a copy would never match. A hyphen at the end of the last line is
                // kept, since no word goes on after it.
                if (&line != &layout.Lines().back() && text.endsWith(u'-'))
                    text.chop(1);
                printed += text;
            }
            // Blanks are removed on both sides because a line break may replace one. The memo's
            // text is copied first, as remove changes the string it is called on.
            EXPECT_EQ(printed.remove(u' '), QString(memo->Text).remove(u' '));
        }
    }
}

// One row in memory with the fields NextRow reads. An empty kst leaves the cost centre cell blank
// although its name is set, and a null nachricht becomes an invalid QVariant, a row without a
// note. The wage type number is padded with blanks to ten characters and must print as "100".
TZeile Zeile(qint64 person, const char *nummer, const char *name, const char *kst, double stunden,
             const char *nachricht)
{
    return {
        {QStringLiteral("PERSONALNUMMER"), person},
        {QStringLiteral("PERSONALNR"), QString::fromLatin1(nummer)},
        {QStringLiteral("PERSONALNAME"), QString::fromUtf8(name)},
        {QStringLiteral("LOHNARTNUMMER"), QStringLiteral("       100")},
        {QStringLiteral("LOHNARTBEZEICHNUNG"), QStringLiteral("Stundenlohn")},
        {QStringLiteral("BUCHART"), QStringLiteral("STD")},
        {QStringLiteral("VERARBKZ"), QString()},
        {QStringLiteral("FAKTOR"), 1.0},
        {QStringLiteral("KSTNUMMER"), QString::fromLatin1(kst)},
        {QStringLiteral("KSTBEZEICHNUNG"), QStringLiteral("Verwaltung")},
        {QStringLiteral("ARBEITSSTUNDEN"), stunden},
        {QStringLiteral("VERGUETUNG"), 12.5},
        {QStringLiteral("UEBERSTUNDEN"), 1.5},
        {QStringLiteral("ANFANGSDATUM"), QDate(2014, 2, 3)},
        {QStringLiteral("NACHRICHT"), nachricht ? QVariant(QString::fromUtf8(nachricht)) : QVariant()},
    };
}

// A printed line: the line memo's text, or the data memos' texts and the
// first memo's frame sides.
QString Line(TkvrfrxReport &report)
{
    // A printed line is either one memo across the page or the row of data memos; the line memo's
    // visibility tells which one NextRow prepared.
    if (report.GetLineMemo(0)->Visible)
        return QStringLiteral("line: ") + report.GetLineMemo(0)->Text;
    QStringList texts;
    for (qsizetype i = 0; i < report.DataColumnCount(); ++i)
        texts << report.GetDataColumn(i)->Text;
    return QStringLiteral("data %1: ").arg(report.GetDataColumn(0)->FrameSides) + texts.join(QLatin1Char('|'));
}

// A person's line comes before their first data row, and a note follows its own row. "4711" with
// and without trailing blanks is the same person and gives one line.
TEST(ErfassungslisteNextRowTest, PersonRowsDataRowsAndNotes)
{
    const QList<TSpalte> options = {{QStringLiteral("ANFANGSDATUM"), QStringLiteral("Anfang")},
                                    {QStringLiteral("KOSTENSTELLE"), QString()},
                                    {QStringLiteral("LOHNART"), QString()},
                                    {QStringLiteral("ARBEITSSTUNDEN"), QString()},
                                    {QStringLiteral("UEBERSTUNDEN"), QStringLiteral("Ü")}};
    // The first data row after a person's line has the top edge, later ones only the sides. The
    // bottom edge belongs to the last data row of the whole list, not of each person, and stays on
    // that row even when a note follows it.
    const unsigned top = FrameLeft | FrameRight | FrameTop;
    const unsigned middle = FrameLeft | FrameRight;
    // The wage is hours times 12,50.
    const auto data = [&](unsigned frame, const char *kst, double stunden) {
        // For 8 hours at cost centre 100 this gives "03.02.2014|100 - Verwaltung|100 -
        // Stundenlohn|8,00|1,5|100,00|" after the frame number. The final bar stands before the
        // empty filler. The 1,5 overtime hours add nothing to the wage, as the row has no
        // surcharge.
        return QStringLiteral("data %1: 03.02.2014|%2|100 - Stundenlohn|%3|1,5|%4|")
            .arg(frame)
            .arg(*kst ? QStringLiteral("%1 - Verwaltung").arg(QLatin1String(kst)) : QString())
            .arg(QString::number(stunden, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')),
                 QString::number(stunden * 12.5, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    };
    const struct
    {
        const char *name;
        QList<TZeile> rows;
        QStringList lines;
    } cases[] = {
        {"the first with a note",
         {Zeile(1, "4711  ", "Muster, Max", "100", 8, nullptr), Zeile(1, "4711", "Muster, Max", "", 7.5, "Urlaub"),
          Zeile(2, "4712", "Beispiel, Erika", "100", 4, nullptr)},
         {QStringLiteral("line: 4711 - Muster, Max"), data(top, "100", 8), data(middle, "", 7.5),
          QStringLiteral("line: Urlaub"), QStringLiteral("line: 4712 - Beispiel, Erika"),
          data(top | FrameBottom, "100", 4)}},
        {"the last with a note",
         {Zeile(1, "4711", "Muster, Max", "100", 8, nullptr), Zeile(2, "4712", "Beispiel, Erika", "100", 4, nullptr),
          Zeile(2, "4712", "Beispiel, Erika", "100", 2, "Krank")},
         {QStringLiteral("line: 4711 - Muster, Max"), data(top, "100", 8),
          QStringLiteral("line: 4712 - Beispiel, Erika"), data(top, "100", 4), data(middle | FrameBottom, "100", 2),
          QStringLiteral("line: Krank")}},
        {"no rows", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmErfassungsliste dialog(nullptr, nullptr);
        dialog.BuildColumns(options);
        dialog.SetRows(c.rows);
        QStringList lines;
        // The report's memos are filled anew for each line, so the text has to be taken before
        // NextRow is called again.
        while (dialog.NextRow())
            lines << Line(dialog.Report());
        EXPECT_EQ(lines, c.lines);
        // Once the rows are used up, a further call must still return false instead of starting
        // over.
        EXPECT_FALSE(dialog.NextRow());
    }
}

// The wage column by the rule a payroll office computes by hand: the
// product in decimals (15 significant digits, what a double holds for
// certain), rounded half away from zero to the cent.
TEST(ErfassungslisteNextRowTest, WageIsTheDecimalProductRoundedHalfAwayFromZero)
{
    // STD and U rows are paid by hours, MEN by quantity, and the factor of 0 does not make these
    // wages zero. Overtime adds only its surcharge: 8.5 * 12.5 = 106.25 plus 1.5 * 12.5 * 25 % =
    // 4.6875 gives 110.9375, printed as 110,94. The halves such as 2.675 and 1.005 matter because
    // their doubles lie slightly below the decimal value, and -0.004 must print without a minus
    // sign.
    const struct
    {
        const char *buchart;
        double menge;
        double stunden;
        double verguetung;
        double faktor;
        double ueberstunden;
        double zuschlag;
        const char *lohn;
    } cases[] = {
        {"STD", 0, 8.5, 13.35, 0, 0, 0, "113,48"},
        {"STD", 0, 0.5, 13.35, 0, 0, 0, "6,68"},
        {"STD", 0, 1.5, 1.15, 0, 0, 0, "1,73"},
        {"STD", 0, 4.35, 1.5, 0, 0, 0, "6,53"},
        {"STD", 0, 0.1, 0.05, 0, 0, 0, "0,01"},
        {"STD", 0, 8.5, 12.5, 0, 1.5, 25, "110,94"},
        {"MEN", 2.675, 0, 1, 0, 0, 0, "2,68"},
        {"U", 0, 1.005, 1, 0, 0, 0, "1,01"},
        // Negative halves round away from zero as well.
        {"STD", 0, -8.5, 13.35, 0, 0, 0, "-113,48"},
        {"STD", 0, -1.5, 1.15, 0, 0, 0, "-1,73"},
        {"STD", 0, -0.1, 0.05, 0, 0, 0, "-0,01"},
        {"STD", 0, -0.1, 0.04, 0, 0, 0, "0,00"},
        // At the 15-digit limit: a half of 15 digits rounds away from zero,
        // and a 16th digit is rounded away first (100162222214,9049 has the
        // 15 digits 100162222214,905).
        {"STD", 0, 8123456789.05, 100.1, 0, 0, 0, "813158024583,91"},
        {"STD", 0, -8123456789.05, 100.1, 0, 0, 0, "-813158024583,91"},
        {"STD", 0, 8123456789.53, 12.33, 0, 0, 0, "100162222214,91"},
    };
    for (const auto &c : cases) {
        // The hours are traced with 15 digits, since the default of six would show both
        // 8123456789.05 and 8123456789.53 as 8.12346e+09.
        SCOPED_TRACE(QStringLiteral("%1 M %2 H %3 V %4")
                         .arg(QLatin1String(c.buchart))
                         .arg(c.menge)
                         .arg(c.stunden, 0, 'g', 15)
                         .arg(c.verguetung)
                         .toStdString());
        TfrmErfassungsliste dialog(nullptr, nullptr);
        // Without options the wage is data column 0, the column read at the end.
        dialog.BuildColumns({});
        TZeile zeile = Zeile(1, "4711", "Muster, Max", "100", c.stunden, nullptr);
        // These inserts replace the helper's defaults, such as its rate of 12.5, and add the
        // quantity and surcharge it leaves out.
        zeile.insert(QStringLiteral("BUCHART"), QLatin1String(c.buchart));
        zeile.insert(QStringLiteral("ARBEITSTAGE"), c.menge);
        zeile.insert(QStringLiteral("VERGUETUNG"), c.verguetung);
        zeile.insert(QStringLiteral("FAKTOR"), c.faktor);
        zeile.insert(QStringLiteral("UEBERSTUNDEN"), c.ueberstunden);
        zeile.insert(QStringLiteral("UEBERSTUNDENZUSCHLAG"), c.zuschlag);
        dialog.SetRows({zeile});
        ASSERT_TRUE(dialog.NextRow()); // the person's line
        ASSERT_TRUE(dialog.NextRow());
        EXPECT_EQ(dialog.Report().GetDataColumn(0)->Text, QLatin1String(c.lohn));
    }
}

} // namespace
