/*
 * Turns a named resource into a square icon by way of a short-lived image list.
 */
#include "framework/qorresimglist.h"

#include "framework/tqorresimglist.h"

QIcon LoadResourceIcon(const QString &ResourceName, int Size)
{
    TQorResImgList list(Size, Size);
    list.ResourceList().AddResource(ResourceName);
    return list.Icon(0);
}
