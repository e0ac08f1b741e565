/*
 * Constructs the push button through the typed-button template with the flag true.
 */
#include "framework/tqorbitbtn.h"

TQORBitBtn::TQORBitBtn(QWidget *parent) : TTypedButton<TQORCustomBitBtn>(parent, true) {}
