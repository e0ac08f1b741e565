/*
 * Starts as a 16 x 16 list and, on each update with a linked list, takes over that list's width
 * and height before the base class update runs, both inside one update bracket. A changed disabled
 * option runs the same update again.
 */
#include "framework/images/tqorgrayimagelist.h"

TQORGrayImageList::TQORGrayImageList(QObject *parent) : TCustomQorCopyResImgList(16, 16, parent)
{
    FIsGreyList = true;
}

void TQORGrayImageList::UpdateFromLinkedImages()
{
    if (LinkedImages()) {
        BeginUpdate();
        SetSize(LinkedImages()->Width(), LinkedImages()->Height());
        TCustomQorCopyResImgList::UpdateFromLinkedImages();
        EndUpdate();
        return;
    }
    TCustomQorCopyResImgList::UpdateFromLinkedImages();
}

void TQORGrayImageList::DisabledOptionsChanged()
{
    UpdateFromLinkedImages();
}
