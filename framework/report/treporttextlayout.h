#pragma once
// How a memo's text is set in the fonts of a paint device: its printed
// lines (line breaks and bold markup; with word wrap on, words carried over
// at the memo's inner width, a word too wide for a line broken with word
// break on: after a hyphen of its own or hyphenated where German allows,
// cut at the edge only where neither fits), each line a few runs of one
// weight with their
// widths. Every run is measured once, and word by word only a line that is
// too wide to stand as it is. Lengths are the device's pixels.

#include "framework/report/treportmarkup.h"
#include "framework/report/treportmemo.h"

#include <QFont>
#include <QList>

class QFontMetricsF;
class QPaintDevice;

class TReportTextLayout
{
public:
    struct TRun
    {
        QString Text;
        bool Bold = false;
        double Width = 0.0;
    };
    struct TLine
    {
        QList<TRun> Runs;
        double Width = 0.0;
    };

    // InnerWidth: the memo's width less its gaps, in Device's pixels.
    TReportTextLayout(const TReportMemo &memo, double innerWidth, QPaintDevice *device);

    const QList<TLine> &Lines() const { return FLines; }
    double Ascent() const { return FAscent; }
    double LineHeight() const { return FLineHeight; }
    double Height() const { return FLineHeight * double(FLines.size()); }
    // Whether every line fits the inner width.
    bool FitsWidth() const;

    // The memo's font drawn in either weight ("Arial" as Liberation Sans).
    static QFont Font(const TReportMemo &memo, bool bold);
    // The height the text of Memo takes in centimetres, set on the
    // reference device; 0 without text.
    static double HeightCm(const TReportMemo &memo);

    // The device of print resolution every memo's text is set on, whatever
    // device draws it, so that screen, printer and PDF break and cut its
    // lines alike. User-interface thread only.
    static constexpr double ReferenceDotsPerCm = 300.0 / 2.54;
    static QPaintDevice *ReferenceDevice();

private:
    // Where a word too wide for a line is broken: its first Length
    // characters stay, followed by a hyphen when Hyphen.
    struct TBreak
    {
        qsizetype Length = 0;
        bool Hyphen = false;
    };

    TLine Measured(TMarkupLine runs) const;
    // Points: where the word (the rest of one) may be hyphenated.
    TBreak Break(const QString &word, const QList<qsizetype> &points, const QFontMetricsF &metrics) const;
    QList<TMarkupLine> Wrapped(const TMarkupLine &line) const;
    // How many characters of Word's start fit the inner width; at least one.
    qsizetype FittingLength(const QString &word, const QFontMetricsF &metrics) const;

    const TReportMemo &FMemo;
    double FInnerWidth;
    QPaintDevice *FDevice;
    QList<TLine> FLines;
    double FAscent = 0.0;
    double FLineHeight = 0.0;
};
