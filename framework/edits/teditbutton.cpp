/*
 * Sets up the edit's flat button; its name is fixed at construction.
 */
#include "framework/edits/teditbutton.h"

TEditButton::TEditButton(TEditEx *edit) : TQORCustomSpeedButton(edit)
{
    setObjectName(QStringLiteral("SubButton") + edit->objectName());
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setFixedWidth(20);
}
