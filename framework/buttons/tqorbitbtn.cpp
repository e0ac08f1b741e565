/*
 * Passes buttonText as true, so UpdateButton does not blank the caption.
 */
#include "framework/buttons/tqorbitbtn.h"

TQORBitBtn::TQORBitBtn(QWidget *parent) : TTypedButton<TQORCustomBitBtn>(parent, true) {}
