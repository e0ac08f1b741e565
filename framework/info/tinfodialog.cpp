/*
 * Leads the close button and Esc into the one overridden reject, so that they share a result code,
 * and handles F1 before QDialog sees it.
 */
#include "framework/info/tinfodialog.h"

#include "framework/buttons/tqorbitbtn.h"
#include "framework/core/qormodalresult.h"

#include <QKeyEvent>

TQORBitBtn *TInfoDialog::NewCloseButton()
{
    auto *button = new TQORBitBtn(this);
    button->setObjectName(QStringLiteral("btnSchliessen"));
    button->SetButtonType(TButtonType::btnSchliessen);
    button->SetDefaultCaption(true);
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &TInfoDialog::reject);
    return button;
}

void TInfoDialog::keyPressEvent(QKeyEvent *event)
{
    // With a modifier, such as Shift+F1, the key goes on to QDialog; plain F1 is consumed even
    // when no handler is set.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F1) {
        if (OnHelp)
            OnHelp(this);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TInfoDialog::reject()
{
    done(mrCancel);
}
