/*
 * Keeps the values of one bar and repeats them on the widgets whenever they change. Setters store
 * first and then call ShowLabel or UpdateBar, which do nothing to a widget that is absent, so
 * values set early appear with Attach. FText is the text that was set, while FShown is the full
 * text last meant for the label, which can also be the default.
 */
#include "framework/messages/tqorprogressstatusitem.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace {

QString BarStyleSheet(quint8 state)
{
    const char *colour = "rgb(40, 211, 0)";
    // Any state other than red or yellow gives green.
    if (state == TQORProgressStatusItem::psRed)
        colour = "rgb(230, 0, 0)";
    else if (state == TQORProgressStatusItem::psYellow)
        colour = "rgb(255, 215, 0)";
    return QStringLiteral("QProgressBar { background: #D7D7D7; border: 1px solid #A0A0A0; }"
                          " QProgressBar::chunk { background: %1; }")
        .arg(QLatin1String(colour));
}

} // namespace

void TQORProgressStatusItem::SetText(const QString &value)
{
    FText = value;
    ShowLabel(value);
}

void TQORProgressStatusItem::SetDefaultText(const QString &value)
{
    FDefaultText = value;
    // Tests what is shown, not FText. Once a default is on show, a later one is only stored and
    // appears with Reset.
    if (FShown.isEmpty())
        ShowLabel(value);
}

void TQORProgressStatusItem::SetMax(int value)
{
    FMax = value;
    UpdateBar();
}

int TQORProgressStatusItem::GetPosition() const
{
    // Limits the answer, not the stored value: 150 with Max 100 reads as 100, and as 150 again
    // after Max is raised to 200.
    if (FBar && FMax > 0)
        return std::clamp(FPosition, 0, FMax);
    return FPosition;
}

void TQORProgressStatusItem::SetPosition(int value)
{
    FPosition = value;
    UpdateBar();
}

void TQORProgressStatusItem::SetState(quint8 value)
{
    FState = value;
    if (FBar)
        FBar->setStyleSheet(BarStyleSheet(FState));
}

void TQORProgressStatusItem::SetStyle(quint8 value)
{
    FStyle = value;
    UpdateBar();
}

void TQORProgressStatusItem::SetEllipsis(quint8 value)
{
    FEllipsis = value;
    // Shortens again from the full text, not from what the label holds.
    ShowLabel(FShown);
}

void TQORProgressStatusItem::Reset()
{
    // Cleared before SetText, so the default text is laid out without shortening.
    FEllipsis = elNone;
    SetText(FDefaultText);
    FMax = 100;
    FPosition = 0;
    FStyle = psNormal;
    SetState(psGreen);
    UpdateBar();
}

void TQORProgressStatusItem::Attach(QLabel *label, QProgressBar *bar)
{
    FLabel = label;
    FBar = bar;
    ShowLabel(FText.isEmpty() ? FDefaultText : FText);
    SetState(FState);
    UpdateBar();
}

void TQORProgressStatusItem::ShowLabel(const QString &text)
{
    FShown = text;
    if (!FLabel)
        return;
    Qt::TextElideMode mode = Qt::ElideNone;
    if (FEllipsis == elPath)
        mode = Qt::ElideMiddle;
    else if (FEllipsis == elEnd || FEllipsis == elWord)
        mode = Qt::ElideRight;
    FLabel->setToolTip(mode == Qt::ElideNone ? QString() : text);
    FLabel->setText(QFontMetrics(FLabel->font()).elidedText(text, mode, FLabel->width()));
}

void TQORProgressStatusItem::UpdateBar()
{
    if (!FBar)
        return;
    if (FStyle == psMarquee) {
        FBar->setRange(0, 0);
        return;
    }
    // A negative Max counts as 0, since std::clamp needs an upper bound not below the lower one. A
    // range of 0 to 0 makes Qt show the busy bar, as for psMarquee above.
    FBar->setRange(0, std::max(FMax, 0));
    FBar->setValue(std::clamp(FPosition, 0, std::max(FMax, 0)));
}
