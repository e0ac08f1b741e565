/*
 * Places a pop-up window at an edit and carries its result back into that edit. ShowAtSender
 * positions and shows it. A write-back then runs in a fixed order: BeginWriteBack for a data-aware
 * edit, the value itself, then EndWriteBack; WriteBackText does all three for a text. Confirming
 * and cancelling both end in done, after which WA_DeleteOnClose gets rid of the window.
 */
#include "framework/edits/teditpopup.h"

#include "framework/core/qormodalresult.h"
#include "framework/edits/tdbeditex.h"
#include "framework/edits/tqordbedit.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/vcl/tdataset.h"
#include "platform/vcl/tfield.h"

#include <QFrame>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

TEditPopup::TEditPopup(QWidget *owner, QWidget *sender)
    : QDialog(owner, Qt::Popup | Qt::FramelessWindowHint), FSender(sender), FPanel(new QFrame(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    QFont popupFont(QStringLiteral("Tahoma"));
    popupFont.setPointSize(8);
    setFont(popupFont);
    FPanel->setFrameShape(QFrame::Box);
    FPanel->setFrameShadow(QFrame::Plain);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPanel);
}

void TEditPopup::reject()
{
    done(mrCancel);
}

void TEditPopup::ShowAtSender()
{
    QWidget *sender = FSender;
    QPoint point = sender->parentWidget()
        ? sender->parentWidget()->mapToGlobal(QPoint(sender->x(), sender->y() + sender->height()))
        : sender->mapToGlobal(QPoint(0, sender->height()));
    const QScreen *screen = sender->screen();
    // Without a screen the space below counts as exactly height(), so the window stays below the
    // edit. Otherwise, if an edit 20 high ends at 1020 on a screen 1080 high, the 60 pixels left
    // cannot hold a window of 170, and its top moves to 1020 - 190 = 830, which puts its bottom at
    // the top of the edit.
    const int desktopHeight = screen ? screen->geometry().bottom() + 1 : point.y() + height();
    if (desktopHeight - point.y() < height())
        point.ry() -= sender->height() + height();
    move(point);
    show();
    raise();
}

TField *TEditPopup::SenderField() const
{
    if (auto *edit = qobject_cast<TDBEditEx *>(FSender.data()))
        return edit->Field();
    if (auto *edit = qobject_cast<TQORDBEdit *>(FSender.data()))
        return edit->Field();
    return nullptr;
}

TField *TEditPopup::BeginWriteBack() const
{
    TField *field = SenderField();
    if (field && !field->DataSet()->Editing())
        field->DataSet()->Edit();
    return field;
}

void TEditPopup::WriteSenderText(const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(FSender.data())) {
        edit->setText(text);
        // setText clears the modified flag, so the flag has to be set afterwards.
        edit->setModified(true);
    }
}

void TEditPopup::EndWriteBack()
{
    if (auto *edit = qobject_cast<QLineEdit *>(FSender.data()))
        edit->selectAll();
    done(mrOk);
}

void TEditPopup::WriteBackText(const QString &text)
{
    if (TField *field = BeginWriteBack())
        field->SetEditText(text);
    else
        WriteSenderText(text);
    EndWriteBack();
}

void TEditPopup::ShowError(const QString &message)
{
    // An open pop-up takes every key and click of the application, the
    // modal box's included: it gives way while the box is answered and
    // comes back where it was for the next input.
    const QPointer<TEditPopup> self(this);
    const QPoint at = pos();
    hide();
    try {
        ErrorDlg(message);
    } catch (...) {
        // The window may be gone by the time the box is answered, for instance together with its
        // owner; self is null then.
        if (self)
            ShowAgain(at);
        throw;
    }
    if (self)
        ShowAgain(at);
}

void TEditPopup::ShowAgain(const QPoint &at)
{
    move(at);
    show();
    raise();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}
