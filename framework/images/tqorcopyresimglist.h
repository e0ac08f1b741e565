#pragma once
// The copy list components place on forms.

#include "framework/images/tcustomqorcopyresimglist.h"

class TQorCopyResImgList : public TCustomQorCopyResImgList
{
    Q_OBJECT

public:
    explicit TQorCopyResImgList(int Width = 16, int Height = 16, QObject *parent = nullptr)
        : TCustomQorCopyResImgList(Width, Height, parent)
    {
    }
};
