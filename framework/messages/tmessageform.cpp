/*
 * Builds a message dialog in code and turns keys, clicks and the close box into a modal result.
 * The constructor sets only the window flags and the font; Build then measures the text and
 * buttons with that font, fixes the window size and places the controls, so it has to run before
 * the form is shown. The buttons it stores serve later for the access letters, for Esc and for the
 * copied text.
 */
#include "framework/messages/tmessageform.h"

#include "framework/buttons/accessletters.h"
#include "framework/messages/qormsgicons.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

const QString Hyphens = QString(27, QLatin1Char('-')) + QLatin1String("\r\n");
const QString LineBreak = QStringLiteral("\r\n");
constexpr int IconSize = 32;

// Only the label gets this form of the text; FText keeps the breaks as given. "\r\n" is replaced
// first, or its "\r" would turn into a second line break.
QString DisplayText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The fallback rectangle keeps the layout working when there is no primary screen.
QRect ScreenRect()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

TMessageForm::TMessageForm(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QApplication::font("QMessageBox"));
}

void TMessageForm::Build(const QString &text, quint8 icon, const std::vector<TButton> &buttons, int defaultIndex,
                         int cancelIndex)
{
    FText = text;
    const QFontMetrics metrics(font());
    // The layout units of the class library: the average width of the 52
    // letters and the height of a line.
    const int w = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    const int h = metrics.height();
    // Each factor multiplies before the integer division, so little is lost by rounding. With w =
    // 6 and h = 16 the margins are 12 and 16, the spacings 15 and 20, a button is 28 high and the
    // gap between buttons is 6.
    const int horzMargin = 8 * w / 4;
    const int vertMargin = 8 * h / 8;
    const int horzSpacing = 10 * w / 4;
    const int vertSpacing = 10 * h / 8;
    const int buttonHeight = 14 * h / 8;
    const int buttonSpacing = 4 * w / 4;

    // The minimum, 75 for w = 6; a longer standard caption widens all standard buttons.
    int standardWidth = 50 * w / 4;
    for (const TButton &button : buttons) {
        if (!button.Custom)
            standardWidth = std::max(standardWidth, metrics.horizontalAdvance(StripAmpersands(button.Caption)) + 8);
    }
    // Needs the final standardWidth, because it is also the least width of a custom button.
    std::vector<int> widths;
    int buttonsWidth = 0;
    for (const TButton &button : buttons) {
        const int width = button.Custom
                              ? std::max(standardWidth, metrics.horizontalAdvance(StripAmpersands(button.Caption)) + 16)
                              : standardWidth;
        widths.push_back(width);
        buttonsWidth += width;
    }
    // n buttons have n - 1 gaps; without the test an empty row would get a negative width.
    if (!buttons.empty())
        buttonsWidth += buttonSpacing * int(buttons.size() - 1);

    const QPixmap pixmap = MessageIconPixmap(icon, IconSize);
    const QString display = DisplayText(text);
    // The text wraps at half the screen width. The height of 0 is only a start, as the result
    // grows with the lines.
    QRect textRect = metrics.boundingRect(QRect(0, 0, ScreenRect().width() / 2, 0),
                                          Qt::TextWordWrap | Qt::TextExpandTabs, display);
    int textLeft = 0;
    if (!pixmap.isNull()) {
        textLeft = IconSize + horzSpacing;
        // A one-line text still leaves room for the whole icon.
        textRect.setHeight(std::max(textRect.height(), IconSize));
    }
    const int clientWidth = 2 * horzMargin + std::max(textLeft + textRect.width(), buttonsWidth);
    const int clientHeight = 2 * vertMargin + textRect.height() + vertSpacing + buttonHeight;
    setFixedSize(clientWidth, clientHeight);

    if (!pixmap.isNull()) {
        auto *image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image"));
        image->setPixmap(pixmap);
        image->setGeometry(horzMargin, vertMargin, IconSize, IconSize);
    }
    FMessage = new QLabel(this);
    FMessage->setObjectName(QStringLiteral("Message"));
    FMessage->setTextFormat(Qt::PlainText);
    FMessage->setWordWrap(true);
    FMessage->setText(display);
    FMessage->setGeometry(horzMargin + textLeft, vertMargin, textRect.width(), textRect.height());

    // Centres the row; when the buttons are the widest part, x equals the left margin.
    int x = (clientWidth - buttonsWidth) / 2;
    const int y = clientHeight - vertMargin - buttonHeight;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const TButton &info = buttons[i];
        auto *button = new QPushButton(info.Caption, this);
        button->setObjectName(info.Name);
        // The default follows the focus between the buttons.
        button->setAutoDefault(true);
        button->setGeometry(x, y, widths[i], buttonHeight);
        x += widths[i] + buttonSpacing;
        if (info.ModalResult != mrNone) {
            // The handler keeps a copy of the number, because info refers to the caller's vector,
            // which may be gone by the time of the click.
            const int result = info.ModalResult;
            connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        }
        if (int(i) == defaultIndex) {
            button->setDefault(true);
            // Focus given to the form itself goes on to the default button.
            setFocusProxy(button);
            button->setFocus();
        }
        if (int(i) == cancelIndex)
            FCancelButton = button;
        FButtons << button;
    }

    const QRect screen = ScreenRect();
    move(screen.center() - QPoint(clientWidth / 2, clientHeight / 2));
}

QString TMessageForm::GetFormText() const
{
    QString buttons;
    for (const QPushButton *button : FButtons)
        buttons += StripAmpersands(button->text()) + QLatin1String("   ");
    return Hyphens + windowTitle() + LineBreak + Hyphens + FText + LineBreak + Hyphens + buttons + LineBreak + Hyphens;
}

void TMessageForm::CopyToClipboard(const QString &text)
{
    QApplication::beep();
    QGuiApplication::clipboard()->setText(text);
}

bool TMessageForm::IsCopyKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_C && event->modifiers() == Qt::ControlModifier;
}

QString TMessageForm::StripAmpersands(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

void TMessageForm::reject()
{
    // Replaces the base class's result for a rejected dialog, so callers see mrCancel.
    done(mrCancel);
}

void TMessageForm::keyPressEvent(QKeyEvent *event)
{
    if (OnKeyDown) {
        // Key events arrive accepted, so the flag is cleared first; afterwards it tells whether
        // the handler took the key.
        event->ignore();
        OnKeyDown(event);
        if (event->isAccepted())
            return;
    } else if (IsCopyKey(event)) {
        CopyToClipboard(GetFormText());
        return;
    }
    // Returns even without an enabled cancel button, so that QDialog does not close the form on
    // Esc.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (FCancelButton && FCancelButton->isEnabled())
            FCancelButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TMessageForm::showEvent(QShowEvent *event)
{
    // After Build the details switch may have been renamed.
    GiveAccessLetters(FButtons);
    QDialog::showEvent(event);
}

void TMessageForm::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Does not go through the cancel button, so the close box works without one.
    done(mrCancel);
}
