#include "framework/edits/teditpopup.h"

#include "framework/core/qormodalresult.h"
#include "framework/edits/tdbeditex.h"
#include "framework/edits/tqordbedit.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/vcl/tdataset.h"
#include "platform/vcl/tfield.h"

#include <QCloseEvent>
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
    const QPointer<TEditPopup> self(this);
    const QPoint at = pos();
    FShowingError = true;
    try {
        ErrorDlg(message);
    } catch (...) {
        if (self)
            FShowingError = false;
        throw;
    }
    if (!self)
        return;
    FShowingError = false;
    // A pop-up gives way to the modal box; it comes back for the next input.
    if (!isVisible()) {
        move(at);
        show();
    }
    raise();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

void TEditPopup::closeEvent(QCloseEvent *event)
{
    if (FShowingError) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
