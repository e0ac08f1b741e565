/*
 * Builds a number as text from buttons or keys and writes it back into the edit. The text of
 * FedtZahl is the whole state: TypeChar appends to it, ToggleSign, Backspace and Clear change it,
 * and WriteBack hands it unchanged to WriteBackText, which closes the form. Nothing is calculated
 * or parsed here, so an empty display is passed on as an empty text. The display and the buttons
 * take no focus, which leaves the keys to the form's keyPressEvent.
 */
#include "framework/edits/tfrmziffern.h"

#include "framework/core/qorformatsettings.h"
#include "platform/vcl/exception.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

TfrmZiffern::TfrmZiffern(QWidget *Owner, QWidget *Sender) : TEditPopup(Owner, Sender)
{
    setObjectName(QStringLiteral("frmZiffern"));
    setFocusPolicy(Qt::StrongFocus);
    auto *grid = new QGridLayout(Panel());
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    FedtZahl = new QLineEdit(Panel());
    FedtZahl->setObjectName(QStringLiteral("edtZahl"));
    FedtZahl->setEnabled(false);
    FedtZahl->setFocusPolicy(Qt::NoFocus);
    FedtZahl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(FedtZahl, 0, 0, 1, 4);

    // A button's place in the grid. Row 0 belongs to the display, and OK spans rows 3 and 4 of the
    // last column, which is why row 4 lists only three keys.
    struct TKey
    {
        const char *caption;
        int row, column, rowSpan;
    };
    static const TKey keys[] = {{"7", 1, 0, 1}, {"8", 1, 1, 1}, {"9", 1, 2, 1},   {"<-", 1, 3, 1},
                                {"4", 2, 0, 1}, {"5", 2, 1, 1}, {"6", 2, 2, 1},   {"C", 2, 3, 1},
                                {"1", 3, 0, 1}, {"2", 3, 1, 1}, {"3", 3, 2, 1},   {"OK", 3, 3, 2},
                                {"0", 4, 0, 1}, {"+/-", 4, 1, 1}, {",", 4, 2, 1}};
    for (const TKey &key : keys) {
        const QString caption = QString::fromLatin1(key.caption);
        auto *button = new QToolButton(Panel());
        button->setText(caption);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        grid->addWidget(button, key.row, key.column, key.rowSpan, 1);
        if (caption == u"<-") {
            connect(button, &QToolButton::clicked, this, &TfrmZiffern::Backspace);
        } else if (caption == u"C") {
            connect(button, &QToolButton::clicked, this, &TfrmZiffern::Clear);
        } else if (caption == u"OK") {
            connect(button, &QToolButton::clicked, this, &TfrmZiffern::WriteBack);
        } else if (caption == u"+/-") {
            connect(button, &QToolButton::clicked, this, &TfrmZiffern::ToggleSign);
        } else {
            // The captions left over are a single character long, so the first one stands for the
            // whole key.
            const QChar c = caption.at(0);
            button->setProperty("Tag", int(c.unicode()));
            connect(button, &QToolButton::clicked, this, [this, c] { TypeChar(c); });
        }
    }
    resize(158, 180);
}

QString TfrmZiffern::Display() const
{
    return FedtZahl->text();
}

void TfrmZiffern::TypeChar(QChar c)
{
    // The comma, typed or clicked, becomes the decimal separator of the formats. Other characters
    // are ignored, a typed minus included.
    if (c.isDigit())
        FedtZahl->setText(FedtZahl->text() + c);
    else if (c == u',')
        FedtZahl->setText(FedtZahl->text() + FormatSettings().DecimalSeparator);
}

void TfrmZiffern::ToggleSign()
{
    const QString text = FedtZahl->text();
    // An empty display stays empty, so no lone minus arises here. Otherwise 12 becomes -12, and
    // -12 becomes 12 again.
    if (text.isEmpty())
        return;
    FedtZahl->setText(text.startsWith(u'-') ? text.mid(1) : QStringLiteral("-") + text);
}

void TfrmZiffern::Backspace()
{
    // An empty display is left as it is, since chopped takes no count above the length of the
    // text.
    FedtZahl->setText(FedtZahl->text().chopped(FedtZahl->text().isEmpty() ? 0 : 1));
}

void TfrmZiffern::Clear()
{
    FedtZahl->clear();
}

void TfrmZiffern::WriteBack()
{
    WriteBackText(Display());
}

void TfrmZiffern::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    event->accept();
    // Enter writes back even with a modifier held, while Esc cancels only without one;
    // KeypadModifier does not count as a modifier.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        WriteBack();
    else if (key == Qt::Key_Escape && plain)
        reject();
    else if (event->text().size() == 1)
        TypeChar(event->text().at(0));
}

void TfrmZiffern::showEvent(QShowEvent *event)
{
    TEditPopup::showEvent(event);
    setFocus(Qt::PopupFocusReason);
}

TfrmZiffern *ShowZiffern(QWidget *Owner, QWidget *Sender)
{
    if (!Sender)
        throw Exception(QStringLiteral("Ziffern: Sender fehlt."));
    auto *form = new TfrmZiffern(Owner, Sender);
    form->ShowAtSender();
    return form;
}
