/*
 * Builds the dialog frame with its two buttons and adds its own keys to those of the base form.
 * Esc and F10 arrive before the focused control sees them and work by clicking a button, so keys
 * and mouse end in the same virtual click handlers. The client layout is still empty after
 * construction, so the control to focus first is looked for only when the dialog is shown.
 */
#include "framework/forms/tbasisdialogpnl.h"

#include "framework/core/qormodalresult.h"
#include "framework/buttons/tqorbitbtn.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Typing in an edit that Esc should undo rather than end the dialog.
bool HasUnsavedTyping(const QWidget *widget)
{
    // The flag is set by typing and cleared by setText(), so a text the program filled in does not
    // hold Esc back. Other widgets, and no widget at all, count as having nothing to undo.
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->isModified();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(widget))
        return memo->document()->isModified();
    if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
        return rich->document()->isModified();
    return false;
}

TQORBitBtn *NewDialogButton(QWidget *panel, const char *name, TButtonType type, const QString &hint)
{
    auto *button = new TQORBitBtn(panel);
    button->setObjectName(QLatin1String(name));
    button->SetButtonType(type);
    button->SetDefaultCaption(true);
    // A push button inside a QDialog is auto-default unless told otherwise, and could then become
    // the dialog's default button.
    button->setAutoDefault(false);
    button->setFixedSize(100, 25);
    button->setToolTip(hint);
    return button;
}

} // namespace

TBasisDialogPnl::TBasisDialogPnl(QWidget *owner) : TBasisForm(owner)
{
    SetBorderStyle(bsDialog);
    resize(588, 369);

    auto *formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(2, 2, 2, 2);
    formLayout->setSpacing(7);
    FClientLayout = new QVBoxLayout();
    formLayout->addLayout(FClientLayout, 1);

    pnlDialogButtons = new QWidget(this);
    pnlDialogButtons->setObjectName(QStringLiteral("pnlDialogButtons"));
    pnlDialogButtons->setFixedHeight(25);
    auto *buttons = new QHBoxLayout(pnlDialogButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(5);
    buttons->addStretch(1);
    // The member of the same name hides the button type, hence the leading "::".
    btnUebernehmen = NewDialogButton(pnlDialogButtons, "btnUebernehmen", ::btnUebernehmen,
                                     QStringLiteral("Schließt das Fenster und speichert alle vorgenommenen Änderungen."));
    btnAbbrechen = NewDialogButton(pnlDialogButtons, "btnAbbrechen", ::btnAbbrechen,
                                   QStringLiteral("Schließt das Fenster ohne die vorgenommenen Änderungen zu speichern."));
    buttons->addWidget(btnUebernehmen);
    buttons->addWidget(btnAbbrechen);
    formLayout->addWidget(pnlDialogButtons);

    // The lambdas make a virtual call at click time, so an override in a descendant runs although
    // the connection is made in this constructor.
    connect(btnUebernehmen, &QPushButton::clicked, this, [this] { btnUebernehmenClick(); });
    connect(btnAbbrechen, &QPushButton::clicked, this, [this] { btnAbbrechenClick(); });
}

void TBasisDialogPnl::btnUebernehmenClick()
{
    done(mrOk);
}

void TBasisDialogPnl::btnAbbrechenClick()
{
    done(mrCancel);
}

bool TBasisDialogPnl::FormKeyDown(QKeyEvent *event)
{
    // The base runs first and alone decides whether the key is used up; Esc and F10 are not, so
    // they are still delivered after the handling below.
    const bool usedUp = TBasisForm::FormKeyDown(event);
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return usedUp;
    if (event->key() == Qt::Key_Escape) {
        if (!HasUnsavedTyping(focusWidget()))
            btnAbbrechen->click();
    } else if (event->key() == Qt::Key_F10) {
        btnUebernehmen->setFocus(Qt::OtherFocusReason);
        // A control that refuses to be left takes the focus back through a
        // queued call made during the focus change; this one runs after it.
        QMetaObject::invokeMethod(
            this,
            [button = QPointer<TQORBitBtn>(btnUebernehmen)] {
                // The pointer is null if the button was deleted before the queued call ran; if the
                // focus went back, nothing is clicked and the dialog stays open.
                if (button && button->hasFocus())
                    button->click();
            },
            Qt::QueuedConnection);
    }
    return usedUp;
}

void TBasisDialogPnl::showEvent(QShowEvent *event)
{
    // Descendants create their controls after the buttons, so the buttons
    // come first in the focus chain; the dialog still opens in its first
    // control, and Tab and Enter reach the buttons after the last one.
    if (!focusWidget()) {
        // The focus chain is a ring: coming round to the dialog itself means that no control
        // qualified, and the focus is left unset.
        for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            if (w != pnlDialogButtons && !pnlDialogButtons->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)
                && w->isEnabled() && w->isVisibleTo(this)) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    TBasisForm::showEvent(event);
}
