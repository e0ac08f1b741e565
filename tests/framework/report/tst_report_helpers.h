#pragma once
// A list report as the program builds them (3.41 cm page header with the
// date and page memo, 0.4 cm data lines, 0.4 cm footer) and a clock that
// stands still, for the report layer's tests.

#include "framework/core/tqorclock.h"
#include "framework/report/treport.h"

#include <QHash>
#include <QMap>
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

// The texts a PDF that Qt wrote draws, one entry per text object (BT ... ET)
// in the order drawn, read back through the fonts' ToUnicode maps; white
// space comes back as a space.
inline QStringList PdfTexts(const QByteArray &pdf)
{
    QMap<int, QByteArray> bodies;
    static const QRegularExpression object(QStringLiteral("(\\d+) 0 obj\\b"));
    for (auto it = object.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        bodies.insert(m.captured(1).toInt(),
                      pdf.mid(m.capturedEnd(), pdf.indexOf("endobj", m.capturedEnd()) - m.capturedEnd()));
    }
    QHash<int, QByteArray> dicts;
    // By object number: Qt writes the pages' contents in page order.
    QMap<int, QByteArray> streams;
    static const QRegularExpression length(QStringLiteral("/Length (\\d+)( 0 R)?"));
    for (auto it = bodies.cbegin(); it != bodies.cend(); ++it) {
        const QByteArray &body = it.value();
        const qsizetype stream = body.indexOf("stream");
        dicts.insert(it.key(), stream < 0 ? body : body.left(stream));
        if (stream < 0)
            continue;
        // The data follow one line end after "stream"; /Length, given or
        // in an object of its own, tells their size.
        qsizetype start = stream + 6;
        if (body.mid(start, 2) == "\r\n")
            start += 2;
        else if (body.mid(start, 1) == "\n")
            start += 1;
        const QRegularExpressionMatch size = length.match(QString::fromLatin1(body.left(stream)));
        const qsizetype bytes = !size.hasMatch()            ? body.indexOf("endstream") - start
                                : size.captured(2).isEmpty() ? size.captured(1).toLongLong()
                                                             : bodies.value(size.captured(1).toInt()).trimmed().toLongLong();
        const QByteArray data = body.mid(start, bytes);
        // Qt compresses what it can with zlib; the rest stands as written.
        const bool zlib = data.startsWith("\x78\x9c");
        streams.insert(it.key(), zlib ? qUncompress(QByteArray("\x01\x00\x00\x00", 4) + data) : data);
    }
    // Font object -> glyph -> character.
    QHash<int, QHash<uint, QChar>> fonts;
    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    static const QRegularExpression range(QStringLiteral("<([0-9A-F]+)> <([0-9A-F]+)> \\[([^\\]]*)\\]"));
    static const QRegularExpression hex(QStringLiteral("<([0-9A-F]+)>"));
    for (auto it = dicts.cbegin(); it != dicts.cend(); ++it) {
        const QRegularExpressionMatch m = toUnicode.match(QString::fromLatin1(it.value()));
        if (!m.hasMatch())
            continue;
        QHash<uint, QChar> &glyphs = fonts[it.key()];
        const QString cmap = QString::fromLatin1(streams.value(m.captured(1).toInt()));
        for (auto r = range.globalMatch(cmap); r.hasNext();) {
            const QRegularExpressionMatch entry = r.next();
            uint glyph = entry.captured(1).toUInt(nullptr, 16);
            for (auto c = hex.globalMatch(entry.captured(3)); c.hasNext();)
                glyphs.insert(glyph++, QChar(char16_t(c.next().captured(1).toUInt(nullptr, 16))));
        }
    }
    QStringList texts;
    static const QRegularExpression token(QStringLiteral("/F(\\d+) [\\d.]+ Tf|<([0-9A-F]+)> Tj|\\bBT\\b|\\bET\\b"));
    for (const QByteArray &stream : std::as_const(streams)) {
        int font = 0;
        QString text;
        for (auto it = token.globalMatch(QString::fromLatin1(stream)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(0) == QLatin1String("BT")) {
                text.clear();
            } else if (m.captured(0) == QLatin1String("ET")) {
                texts << text;
            } else if (!m.captured(1).isEmpty()) {
                font = m.captured(1).toInt();
            } else {
                const QString glyphs = m.captured(2);
                for (qsizetype i = 0; i + 4 <= glyphs.size(); i += 4) {
                    const QChar c = fonts.value(font).value(glyphs.mid(i, 4).toUInt(nullptr, 16));
                    text += c.isSpace() ? QChar(u' ') : c;
                }
            }
        }
    }
    return texts;
}
