/*
 * Cancels modal dialogs by two ways: Start goes through the top-level windows already open, and an
 * event filter on the application catches the Show event of later ones. Both only queue the call
 * that ends the dialog.
 */
#include "framework/forms/tmodaldialogcanceller.h"

#include "framework/core/qormodalresult.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

namespace {

bool IsModal(const QDialog *dialog)
{
    return dialog->isVisible() && dialog->isModal();
}

// Queued: a dialog is shown by exec() before its event loop runs, and only
// that loop can be ended.
void CancelLater(QDialog *dialog)
{
    QMetaObject::invokeMethod(
        dialog,
        [dialog] {
            // Asked again because the dialog may have closed since the call was queued. If it was
            // destroyed, Qt drops the call, as the dialog is its context object.
            if (IsModal(dialog))
                dialog->done(mrCancel);
        },
        Qt::QueuedConnection);
}

} // namespace

TModalDialogCanceller::TModalDialogCanceller(QObject *parent)
    : QObject(parent)
{
}

TModalDialogCanceller::~TModalDialogCanceller()
{
    if (FActive)
        qApp->removeEventFilter(this);
}

void TModalDialogCanceller::Start()
{
    // A second Start installs no second filter but goes through the open dialogs again.
    if (!FActive) {
        FActive = true;
        qApp->installEventFilter(this);
    }
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && IsModal(dialog))
            CancelLater(dialog);
    }
}

bool TModalDialogCanceller::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow() && IsModal(dialog))
            CancelLater(dialog);
    }
    return QObject::eventFilter(watched, event);
}
