/*
 * Lays the bands of a report out on pages and gives back the prepared result. Prepare decides
 * which band comes next and when a page is full, while TPageBuilder measures bands, copies their
 * memos and lines onto the current page and tracks the height used. Each record goes through the
 * same steps: fetch it, measure the band, break the page if needed, append. The bands are only
 * read during layout, since objects are placed as copies.
 */
#include "framework/report/treport.h"

#include "framework/core/tqorclock.h"
#include "framework/report/treporttextlayout.h"

#include <algorithm>

namespace {

// Lengths compare with a little slack: 59 rows of 0.4 cm must fit into 23.6 cm.
constexpr double Slack = 1e-6;

// NewPage must come before the first Place or Append, as both write to the last page. Page and
// result are held by reference and must outlive the builder.
class TPageBuilder
{
public:
    TPageBuilder(const TReportPage &page, const QDateTime &now, TPreparedReport &out)
        : FPage(page), FDate(now.toString(QStringLiteral("dd.MM.yyyy"))),
          FTime(now.toString(QStringLiteral("HH:mm:ss"))), FOut(out)
    {
    }

    void NewPage()
    {
        FOut.Pages.append(TPreparedReport::TPage());
        FY = 0.0;
    }
    double Y() const { return FY; }

    // The height of the band's next instance, its memos as they stand now.
    double HeightOf(const TReportBand &band) const
    {
        if (!band.Stretched)
            return band.HeightCm;
        // The band's own height is the minimum. At 0.5 cm, with a memo at 0.1 cm whose text needs
        // 1.2 cm, it grows to 1.3 cm.
        double height = band.HeightCm;
        for (const auto &memo : band.Memos()) {
            if (!memo->Visible)
                continue;
            double memoHeight = memo->HeightCm;
            if (memo->StretchToBand) {
                // Measured on a copy with the placeholders filled in, so the band's memo keeps
                // them for the next page.
                TReportMemo expanded = *memo;
                if (memo->Expressions)
                    expanded.Text = Expanded(memo->Text);
                memoHeight = std::max(memoHeight, TReportTextLayout::HeightCm(expanded));
            }
            height = std::max(height, memo->TopCm + memoHeight);
        }
        for (const auto &line : band.Lines())
            if (line->Visible)
                height = std::max(height, line->TopCm + line->HeightCm);
        return height;
    }

    // Leaves FY and the outline alone, which lets the footer go to a fixed height.
    void Place(const TReportBand &band, double topCm, double heightCm)
    {
        for (const auto &memo : band.Memos())
            if (memo->Visible)
                FOut.Pages.back().append(PlacedMemo(*memo, heightCm, topCm));
        for (const auto &line : band.Lines())
            if (line->Visible)
                FOut.Pages.back().append(PlacedLine(*line, topCm));
    }

    void Append(const TReportBand &band, double heightCm)
    {
        // Recorded before FY moves on, so the entry points at the band's top; the page index
        // counts from 0.
        if (!band.OutlineText.isEmpty())
            FOut.Outline.append({band.OutlineText, FOut.Pages.size() - 1, FPage.TopMarginMm / 10.0 + FY});
        Place(band, FY, heightCm);
        FY += heightCm;
    }

private:
    TPreparedObject PlacedMemo(const TReportMemo &memo, double bandHeight, double bandTop) const
    {
        TPreparedObject o(memo, TPreparedObject::TKind::Memo);
        MoveOntoPaper(o, bandTop);
        // Reaches from the memo's top to the band's bottom: 1.3 - 0.1 = 1.2 cm.
        if (memo.StretchToBand)
            o.HeightCm = bandHeight - memo.TopCm;
        if (memo.Expressions)
            o.Text = Expanded(memo.Text);
        return o;
    }

    TPreparedObject PlacedLine(const TReportLine &line, double bandTop) const
    {
        TReportMemo shape(line.Name);
        shape.LeftCm = line.LeftCm;
        shape.TopCm = line.TopCm;
        shape.WidthCm = line.WidthCm;
        shape.HeightCm = line.HeightCm;
        shape.FrameColor = line.Color;
        shape.Printable = line.Printable;
        TPreparedObject o(shape, TPreparedObject::TKind::Line);
        MoveOntoPaper(o, bandTop);
        return o;
    }

    // Margins are in millimetres: with 20 mm on top and the band at 3 cm, a memo at 0.1 cm lands
    // at 5.1 cm.
    void MoveOntoPaper(TPreparedObject &o, double bandTop) const
    {
        o.LeftCm += FPage.LeftMarginMm / 10.0;
        o.TopCm += FPage.TopMarginMm / 10.0 + bandTop;
    }

    QString Expanded(QString text) const
    {
        // The number of pages so far is the current page's number, counted from 1.
        return text.replace(QStringLiteral("[<Date>]"), FDate)
            .replace(QStringLiteral("[<Time>]"), FTime)
            .replace(QStringLiteral("[Page]"), QString::number(FOut.Pages.size()));
    }

    const TReportPage &FPage;
    // Date and time are taken once, so all pages show the same moment.
    QString FDate;
    QString FTime;
    TPreparedReport &FOut;
    // Where the next band begins, in centimetres below the top margin.
    double FY = 0.0;
};

} // namespace

TReport::TReport()
    : FTitle(TReportBandKind::Title, QStringLiteral("Title")),
      FPageHeader(TReportBandKind::PageHeader, QStringLiteral("PageHeader")),
      FMasterData(TReportBandKind::MasterData, QStringLiteral("MasterData")),
      FSummary(TReportBandKind::Summary, QStringLiteral("Summary")),
      FPageFooter(TReportBandKind::PageFooter, QStringLiteral("PageFooter"))
{
}

TPreparedReport TReport::Prepare()
{
    TPreparedReport out;
    out.Paper = Page;
    TPageBuilder pages(Page, TQORClock::Current().NowDateTime(), out);
    const double footer = FPageFooter.Visible ? pages.HeightOf(FPageFooter) : 0.0;
    // Measured from the top margin like Y: 27.7 cm printable less a 0.7 cm footer leaves 27.0.
    const double bottom = Page.PrintableHeightCm() - footer;
    // Title and page header do not count; if they did, a band too tall for the page would break it
    // again and again.
    bool bandsOnPage = false;

    const auto startPage = [&] {
        pages.NewPage();
        if (out.Pages.size() == 1 && FTitle.Visible)
            pages.Append(FTitle, pages.HeightOf(FTitle));
        if (FPageHeader.Visible)
            pages.Append(FPageHeader, pages.HeightOf(FPageHeader));
        bandsOnPage = false;
    };
    const auto finishPage = [&] {
        // Placed at the fixed bottom, however far the bands above have come.
        if (FPageFooter.Visible)
            pages.Place(FPageFooter, bottom, footer);
    };
    // A band taller than an empty page still goes on it (cut at the footer)
    // rather than pushing empty pages out for ever.
    const auto makeRoom = [&](double height) {
        if (bandsOnPage && pages.Y() + height > bottom + Slack) {
            finishPage();
            startPage();
        }
        bandsOnPage = true;
    };
    const auto append = [&](const TReportBand &band) {
        // The same height serves the page break and the placing, so a band takes up just the room
        // it was checked for.
        const double height = pages.HeightOf(band);
        makeRoom(height);
        pages.Append(band, height);
    };

    startPage();
    if (FMasterData.Visible && FNextRecord) {
        // Called before each band, so what it changes in the memos is measured and copied in the
        // same turn. False ends the loop without a band.
        while (FNextRecord())
            append(FMasterData);
    }
    if (FSummary.Visible)
        append(FSummary);
    // The last page is closed here, as makeRoom only closes a page when another follows. Without
    // records the report still has one page.
    finishPage();
    return out;
}
