#pragma once
// An image list that follows another one (LinkedImages): it takes over the
// other's resource items and reloads them in its own size, so a 24-pixel
// copy of a 16-pixel list shows the "_24" pictures. It follows every change
// of the linked list and empties itself when that list goes away. A link
// that would close a cycle of copies is ignored. The linked list is not owned.

#include "framework/images/tcustomqorresimglist.h"

#include <QMetaObject>

class TCustomQorCopyResImgList : public TCustomQorResImgList
{
    Q_OBJECT

public:
    explicit TCustomQorCopyResImgList(int Width = 16, int Height = 16, QObject *parent = nullptr);
    ~TCustomQorCopyResImgList() override;

    TCustomQorResImgList *LinkedImages() const { return FLinkedImages; }
    void SetLinkedImages(TCustomQorResImgList *Value);

protected:
    virtual void UpdateFromLinkedImages();

private:
    void Unlink();

    TCustomQorResImgList *FLinkedImages = nullptr;
    QMetaObject::Connection FChangeLink;
    QMetaObject::Connection FFreeLink;
};
