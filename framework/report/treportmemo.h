#pragma once
// A text box of a report band. Lengths are centimetres from the band's top
// left corner; colours are 0x00BBGGRR values, TReportMemo::NoFill paints no
// background. The band that holds the memo owns it.

#include <QString>

#include <utility>

#include <QtGlobal>

enum class TReportHAlign { Left = 0, Right = 1, Center = 2 };
enum class TReportVAlign { Top, Center, Bottom };

// Frame sides, combined as a bit set.
enum TReportFrameSide : unsigned {
    FrameNone = 0,
    FrameLeft = 1,
    FrameTop = 2,
    FrameRight = 4,
    FrameBottom = 8,
    FrameAll = FrameLeft | FrameTop | FrameRight | FrameBottom
};

struct TReportFont
{
    QString Family = QStringLiteral("Arial");
    double SizePt = 8.0;
    bool Bold = false;
    quint32 Color = 0x000000;
};

class TReportMemo
{
public:
    static constexpr quint32 NoFill = 0x1FFFFFFF;

    explicit TReportMemo(QString name) : Name(std::move(name)) {}

    QString Name;
    double LeftCm = 0.0;
    double TopCm = 0.0;
    double WidthCm = 0.0;
    double HeightCm = 0.0;
    QString Text;
    TReportHAlign HAlign = TReportHAlign::Left;
    TReportVAlign VAlign = TReportVAlign::Top;
    TReportFont Font;
    quint32 FillColor = NoFill;
    unsigned FrameSides = FrameNone;
    quint32 FrameColor = 0x000000;
    // Carried to the printed object; the text itself is never reformatted by it.
    QString DisplayFormat;
    // Off: the text prints exactly as set, "[Page]" from a database included.
    bool Expressions = true;
    // On: <b>...</b> makes bold; every other character prints as it stands.
    bool AllowHtml = false;
    bool WordWrap = false;
    // With word wrap: a word wider than the memo is broken where it reaches
    // the edge, rather than standing alone on a line and being cut.
    bool WordBreak = false;
    double GapXCm = 0.05;
    // On: the memo reaches from its top down to the band's bottom.
    bool StretchToBand = false;
    bool Visible = true;
    bool Printable = true;
};
