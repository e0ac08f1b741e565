/*
 * Gives actions icons put together from up to four image lists. Each picture is described by its
 * size, its mode and a function that fetches the image, and the icon engine gets these
 * descriptions instead of finished images.
 */
#include "framework/images/actionimages.h"

#include "framework/images/tcustomqorresimglist.h"
#include "framework/images/tlazyiconengine.h"

#include <QAction>
#include <QPointer>

#include <vector>

void SetActionImage(QAction *action, const TActionImageLists &lists, int image)
{
    const struct
    {
        TCustomQorResImgList *list;
        QIcon::Mode mode;
    } looks[] = {{lists.Normal16, QIcon::Normal},
                 {lists.Gray16, QIcon::Disabled},
                 {lists.Normal24, QIcon::Normal},
                 {lists.Gray24, QIcon::Disabled}};
    std::vector<TLazyIconEngine::TPicture> pictures;
    for (const auto &look : looks) {
        // A list that is not set merely leaves out its size and mode.
        if (!look.list)
            continue;
        // The size is read from the list now, the image only when the function is called; by then
        // the QPointer is null if the list has been destroyed.
        pictures.push_back({QSize(look.list->Width(), look.list->Height()), look.mode,
                            [list = QPointer<TCustomQorResImgList>(look.list), image] {
                                return list ? list->Image(image) : QImage();
                            }});
    }
    // QIcon takes ownership of the engine.
    action->setIcon(QIcon(new TLazyIconEngine(std::move(pictures))));
}

QAction *NewListAction(QObject *owner, const char *name, const QString &caption, const QString &hint,
                       const TActionImageLists &lists, int image)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    if (image >= 0)
        SetActionImage(action, lists, image);
    return action;
}
