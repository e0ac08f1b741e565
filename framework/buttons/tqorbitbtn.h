#pragma once
// The kit's push button with a standard type; it shows its caption.

#include "framework/buttons/tqorcustombitbtn.h"
#include "framework/buttons/ttypedbutton.h"

class TQORBitBtn : public TTypedButton<TQORCustomBitBtn>
{
    Q_OBJECT

public:
    explicit TQORBitBtn(QWidget *parent = nullptr);
};
