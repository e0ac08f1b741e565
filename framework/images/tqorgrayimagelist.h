#pragma once
// The disabled look of a linked list: the same images in the linked list's
// size, PNGs blended and greyed, bitmaps lightened by BlendDisabled (and
// greyed with GrayOnDisabled). Changing an option reloads it.

#include "framework/images/tcustomqorcopyresimglist.h"

class TQORGrayImageList : public TCustomQorCopyResImgList
{
    Q_OBJECT

public:
    explicit TQORGrayImageList(QObject *parent = nullptr);

protected:
    void UpdateFromLinkedImages() override;
    void DisabledOptionsChanged() override;
};
