#pragma once
// A list report as the program builds them (3.41 cm page header with the
// date and page memo, 0.4 cm data lines, 0.4 cm footer) and a clock that
// stands still, for the report layer's tests.

#include "framework/core/tqorclock.h"
#include "framework/report/treport.h"

#include <QImage>
#include <QRegularExpression>
#include <QStringList>

#include <memory>

class FixedReportClock : public TQORClock
{
public:
    explicit FixedReportClock(QDateTime now) : FNow(std::move(now)), FPrevious(TQORClock::SetCurrent(this)) {}
    ~FixedReportClock() override { TQORClock::SetCurrent(FPrevious); }
    FixedReportClock(const FixedReportClock &) = delete;
    FixedReportClock &operator=(const FixedReportClock &) = delete;

    qint64 NowMSecs() const override { return 0; }
    QDateTime NowDateTime() const override { return FNow; }
    std::unique_ptr<QObject> StartTicks(int, TTick) override { return std::make_unique<QObject>(); }

private:
    QDateTime FNow;
    TQORClock *FPrevious;
};

// Fills the data band's memo "Zeile" with "Zeile <n>" for n = 1..Count.
struct ListReport
{
    explicit ListReport(int count, QPageLayout::Orientation orientation = QPageLayout::Portrait)
    {
        report.Page.Orientation = orientation;
        if (orientation == QPageLayout::Landscape) {
            report.Page.LeftMarginMm = 10.0;
            report.Page.TopMarginMm = 20.0;
        }
        const double width = report.Page.PrintableWidthCm();
        report.Title().Visible = false;
        report.Summary().Visible = false;
        report.PageHeader().HeightCm = 3.41;
        TReportMemo *info = report.PageHeader().AddMemo(QStringLiteral("Infoblock"));
        info->LeftCm = width - 4.0;
        info->WidthCm = 4.0;
        info->HeightCm = 1.0;
        info->HAlign = TReportHAlign::Right;
        info->AllowHtml = true;
        info->Text = QStringLiteral("[<Date>] [<Time>]\r\nSeite: [Page]");
        report.MasterData().HeightCm = 0.4;
        row = report.MasterData().AddMemo(QStringLiteral("Zeile"));
        row->WidthCm = width;
        row->StretchToBand = true;
        row->FrameSides = FrameLeft | FrameRight;
        row->FrameColor = 0x707070;
        report.PageFooter().HeightCm = 0.4;
        TReportMemo *version = report.PageFooter().AddMemo(QStringLiteral("Version"));
        version->WidthCm = width;
        version->StretchToBand = true;
        version->Text = QStringLiteral("Kolvarendaten");
        version->FrameSides = FrameTop;
        report.SetNextRecord([this, count] {
            if (next >= count)
                return false;
            row->Text = QStringLiteral("Zeile %1").arg(++next);
            return true;
        });
    }

    TReport report;
    TReportMemo *row = nullptr;
    int next = 0;
};

// The texts of the objects named Name on Page, in order.
inline QStringList TextsOf(const TPreparedReport::TPage &page, const QString &name)
{
    QStringList texts;
    for (const TPreparedObject &o : page)
        if (o.Name == name)
            texts << o.Text;
    return texts;
}

// The pages of a PDF file's bytes: its page objects, not the page tree.
inline int PdfPageCount(const QByteArray &pdf)
{
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

// The rows of ink (darker than the frames' grey) in a rectangle of an image,
// as runs of rows from the top: one run per printed text line.
inline QList<int> InkRuns(const QImage &image, const QRect &area)
{
    QList<int> runs;
    bool inRun = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 100;
        if (ink && !inRun)
            runs.append(0);
        if (ink)
            ++runs.back();
        inRun = ink;
    }
    return runs;
}
