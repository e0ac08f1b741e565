/*
 * Switches off autoDefault, which a QPushButton inside a QDialog has on.
 */
#include "framework/buttons/tqorcustombitbtn.h"

TQORCustomBitBtn::TQORCustomBitBtn(QWidget *parent) : TGlyphButton<QPushButton>(parent)
{
    setAutoDefault(false);
}
