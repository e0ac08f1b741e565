#pragma once
// The resource image list components place on forms (16 x 16 unless told).

#include "framework/images/tcustomqorresimglist.h"

class TQorResImgList : public TCustomQorResImgList
{
    Q_OBJECT

public:
    explicit TQorResImgList(int Width = 16, int Height = 16, QObject *parent = nullptr)
        : TCustomQorResImgList(Width, Height, parent)
    {
    }
};
