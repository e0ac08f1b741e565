/*
 * Passes buttonText as false, so UpdateButton sets an empty caption.
 */
#include "framework/buttons/tqorspeedbutton.h"

TQORSpeedButton::TQORSpeedButton(QWidget *parent) : TTypedButton<TQORCustomSpeedButton>(parent, false) {}
