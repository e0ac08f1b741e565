/*
 * Measures the details once, in the constructor, and fixes the memo's size, scroll bars and place
 * from that; afterwards only the form's height changes. The form must therefore already have its
 * final width, height and buttons when the memo is made. Button clicks arrive at btnDetailClick,
 * key presses at CustomKeyDown, which copies the text put together by GetFormText.
 */
#include "framework/messages/tmmemo.h"

#include "framework/messages/tmessageform.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

namespace {

constexpr int MaxWidth = 500;
constexpr int MaxHeight = 200;
const QString LineBreak = QStringLiteral("\r\n");
const QString Hyphens = QString(27, QLatin1Char('-')) + LineBreak;

} // namespace

TMMemo::TMMemo(TMessageForm *form, const QString &details)
    : QPlainTextEdit(form)
    , FForm(form)
{
    setObjectName(QStringLiteral("Details"));
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, form->palette().color(QPalette::Window));
    setPalette(colours);
    QString text = details;
    // Brings all line ends to "\n", "\r\n" first so that it does not become two breaks.
    // GetFormText relies on this when it splits the text again.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(text);

    const QFontMetrics metrics(form->font());
    const QRect measured = metrics.boundingRect(QRect(0, 0, MaxWidth, 0), Qt::TextWordWrap | Qt::TextExpandTabs, text);
    const bool horizontalBar = measured.width() > MaxWidth;
    // A horizontal bar takes height away from the text, so it brings the vertical bar with it.
    const bool verticalBar = measured.height() > MaxHeight || horizontalBar;
    setHorizontalScrollBarPolicy(horizontalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(verticalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int frame = 2 * frameWidth();
    int width = (horizontalBar ? MaxWidth : measured.width() + 10) + frame;
    int height = (measured.height() > MaxHeight ? MaxHeight : measured.height() + 10) + frame;
    if (verticalBar)
        width += verticalScrollBar()->sizeHint().width();
    if (horizontalBar)
        height += horizontalScrollBar()->sizeHint().height();

    const int clientWidth = form->width();
    // The memo keeps 5 pixels free on both sides. Example: form 300 wide, memo 412: the form grows
    // to 422 and the buttons move by (412 - 300 + 10) / 2 = 61, half the growth, so they keep
    // their place relative to the middle.
    if (width > clientWidth - 10) {
        const int shift = (width - clientWidth + 10) / 2;
        for (QPushButton *button : form->Buttons())
            button->move(button->x() + shift, button->y());
        form->setFixedWidth(width + 10);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            form->move(screen->availableGeometry().center().x() - form->width() / 2, form->y());
    } else {
        width = clientWidth - 10;
    }
    // Placed at the form's current bottom edge, outside the visible area until btnDetailClick
    // makes the form higher.
    setGeometry(5, form->height(), width, height);
    hide();

    if (QPushButton *switchButton = form->CancelButton()) {
        switchButton->setText(QStringLiteral("Details..."));
        connect(switchButton, &QPushButton::clicked, this, &TMMemo::btnDetailClick);
    }
    // The form owns the memo but may outlive it.
    form->OnKeyDown = [memo = QPointer<TMMemo>(this)](QKeyEvent *event) {
        if (memo)
            memo->CustomKeyDown(event);
    };
}

void TMMemo::btnDetailClick()
{
    // Memo height plus a 5 pixel margin below it. The same amount is added and taken away, so
    // repeated switching brings the form back to its old height.
    const int delta = height() + 5;
    if (isVisible()) {
        hide();
        FForm->setFixedHeight(FForm->height() - delta);
    } else {
        FForm->setFixedHeight(FForm->height() + delta);
        show();
    }
}

void TMMemo::CustomKeyDown(QKeyEvent *event)
{
    if (!TMessageForm::IsCopyKey(event))
        return;
    event->accept();
    TMessageForm::CopyToClipboard(GetFormText());
}

// Each line gets its own line break, the last one too: "a\nb" becomes "a\r\nb\r\n".
QString TMMemo::GetFormText() const
{
    QString details;
    const QStringList lines = toPlainText().split(QLatin1Char('\n'));
    for (const QString &line : lines)
        details += line + LineBreak;
    QString buttons;
    for (const QPushButton *button : FForm->Buttons())
        buttons += TMessageForm::StripAmpersands(button->text()) + QLatin1String("   ");
    return Hyphens + FForm->windowTitle() + LineBreak + Hyphens + FForm->MessageText() + LineBreak + LineBreak
           + details + LineBreak + Hyphens + buttons + LineBreak + Hyphens;
}
