/*
 * Constructs the tool button through the typed-button template with the flag false.
 */
#include "framework/tqorspeedbutton.h"

TQORSpeedButton::TQORSpeedButton(QWidget *parent) : TTypedButton<TQORCustomSpeedButton>(parent, false) {}
