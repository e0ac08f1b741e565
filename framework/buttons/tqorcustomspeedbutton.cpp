/*
 * Sets text beside the icon and a frame raised only under the mouse.
 */
#include "framework/buttons/tqorcustomspeedbutton.h"

TQORCustomSpeedButton::TQORCustomSpeedButton(QWidget *parent) : TGlyphButton<QToolButton>(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
}
