#include "framework/report/tpreparedreport.h"

#include <QtMath>

namespace {

QString TenthMm(double cm)
{
    return QString::number(qRound(cm * 100.0));
}

QString Hex(quint32 color)
{
    return QStringLiteral("%1").arg(color, 6, 16, QLatin1Char('0')).toUpper();
}

QString Frame(const TPreparedObject &o)
{
    if (o.Kind == TPreparedObject::TKind::Line)
        return Hex(o.FrameColor);
    if (o.FrameSides == FrameNone)
        return QStringLiteral("-");
    QString sides;
    if (o.FrameSides & FrameLeft)
        sides += u'L';
    if (o.FrameSides & FrameTop)
        sides += u'T';
    if (o.FrameSides & FrameRight)
        sides += u'R';
    if (o.FrameSides & FrameBottom)
        sides += u'B';
    return sides + u' ' + Hex(o.FrameColor);
}

QString Fill(const TPreparedObject &o)
{
    return o.FillColor == TReportMemo::NoFill ? QStringLiteral("none") : Hex(o.FillColor);
}

QString Escaped(QString text)
{
    return text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\n', QStringLiteral("\\n"));
}

} // namespace

QString TPreparedReport::Dump() const
{
    QString out;
    for (qsizetype p = 0; p < Pages.size(); ++p) {
        for (const TPreparedObject &o : Pages[p]) {
            const QStringList fields{QString::number(p + 1),
                                     o.Name,
                                     o.Kind == TPreparedObject::TKind::Memo ? QStringLiteral("memo")
                                                                            : QStringLiteral("line"),
                                     TenthMm(o.LeftCm),
                                     TenthMm(o.TopCm),
                                     TenthMm(o.WidthCm),
                                     TenthMm(o.HeightCm),
                                     Frame(o),
                                     Fill(o),
                                     Escaped(o.Text)};
            out += fields.join(u'\t') + u'\n';
        }
    }
    return out;
}
