/*
 * Mirrors another image list by copying it whole on each of its Changed signals. SetLinkedImages
 * holds one connection for changes and one for destruction, and Unlink drops both together with
 * the pointer.
 */
#include "framework/images/tcustomqorcopyresimglist.h"

TCustomQorCopyResImgList::TCustomQorCopyResImgList(int Width, int Height, QObject *parent)
    : TCustomQorResImgList(Width, Height, parent)
{
}

TCustomQorCopyResImgList::~TCustomQorCopyResImgList()
{
    Unlink();
}

void TCustomQorCopyResImgList::Unlink()
{
    disconnect(FChangeLink);
    disconnect(FFreeLink);
    FLinkedImages = nullptr;
}

void TCustomQorCopyResImgList::SetLinkedImages(TCustomQorResImgList *Value)
{
    if (Value == FLinkedImages)
        return;
    // Follows the chain of copies from Value; meeting this list would make each update trigger the
    // next without end.
    for (TCustomQorResImgList *list = Value; list;) {
        if (list == this)
            return;
        auto *copy = qobject_cast<TCustomQorCopyResImgList *>(list);
        list = copy ? copy->LinkedImages() : nullptr;
    }
    Unlink();
    FLinkedImages = Value;
    if (Value) {
        FChangeLink = connect(Value, &TCustomQorResImgList::Changed, this,
                              &TCustomQorCopyResImgList::UpdateFromLinkedImages);
        FFreeLink = connect(Value, &QObject::destroyed, this, [this] {
            // The pointer must be cleared first, so that the update empties this list instead of
            // reading the dying one.
            Unlink();
            UpdateFromLinkedImages();
        });
    }
    UpdateFromLinkedImages();
}

void TCustomQorCopyResImgList::UpdateFromLinkedImages()
{
    if (FLinkedImages) {
        Assign(*FLinkedImages);
        return;
    }
    ResourceList().BeginUpdate();
    ResourceList().Clear();
    ResourceList().EndUpdate();
}
