/*
 * Fills a temporary image list with one resource and returns its first icon.
 */
#include "framework/images/qorresimglist.h"

#include "framework/images/tqorresimglist.h"

QIcon LoadResourceIcon(const QString &ResourceName, int Size)
{
    TQorResImgList list(Size, Size);
    list.ResourceList().AddResource(ResourceName);
    return list.Icon(0);
}
