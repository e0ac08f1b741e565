#include "app/capture/tframeshortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TFrameShortcuts::TFrameShortcuts(QWidget *frame)
    : QObject(frame)
    , FFrame(frame)
{
    qApp->installEventFilter(this);
}

TFrameShortcuts::~TFrameShortcuts()
{
    qApp->removeEventFilter(this);
}

void TFrameShortcuts::Add(QAction *action)
{
    FActions.append(action);
}

QAction *TFrameShortcuts::ActionOf(const QKeyEvent &key) const
{
    const QKeySequence pressed(key.keyCombination());
    for (QAction *action : FActions) {
        if (!action)
            continue;
        for (const QKeySequence &shortcut : action->shortcuts()) {
            if (shortcut == pressed)
                return action;
        }
    }
    return nullptr;
}

bool TFrameShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || (target != FFrame && !FFrame->isAncestorOf(target)))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    QAction *action = ActionOf(*key);
    // A disabled action's key goes on as if the frame had none for it: Alt+S
    // opens "&Stammdaten" while there is nothing to save.
    if (!action || !action->isEnabled())
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Taken as a key of the focus widget: no shortcut of the window
        // sees it, and the key press below runs the action.
        event->accept();
        return true;
    }
    action->trigger();
    return true;
}
