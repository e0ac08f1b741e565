#pragma once
// The kit's push button with a standard type; it shows its caption.

#include "framework/tqorcustombitbtn.h"
#include "framework/ttypedbutton.h"

class TQORBitBtn : public TTypedButton<TQORCustomBitBtn>
{
    Q_OBJECT

public:
    explicit TQORBitBtn(QWidget *parent = nullptr);
};
