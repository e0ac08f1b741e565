#pragma once
// The picture of an action from the four image lists a form keeps: the
// 16-pixel list for menus, the 24-pixel list for tool bars, and the grey
// copy of each for a disabled action. Each picture is made on first use, so
// that a form can give every action its icon at creation and decode only
// the ones it shows. The lists must outlive nothing: a picture of a list
// that is gone is empty.

class QAction;
class QObject;
class QString;
class TCustomQorResImgList;

struct TActionImageLists
{
    TCustomQorResImgList *Normal16 = nullptr;
    TCustomQorResImgList *Gray16 = nullptr;
    TCustomQorResImgList *Normal24 = nullptr;
    TCustomQorResImgList *Gray24 = nullptr;
};

// Gives Action the image with index Image of Lists.
void SetActionImage(QAction *action, const TActionImageLists &lists, int image);

// A new action of Owner (an action list) with its name, caption, hint (tool
// tip and status text) and, unless Image is negative, its image of Lists.
QAction *NewListAction(QObject *owner, const char *name, const QString &caption, const QString &hint,
                       const TActionImageLists &lists, int image);
