/*
 * Builds one notification window, slides it up to its target and closes it when its display time
 * has run out. The constructor takes fonts, image, opacity and size from the manager's settings of
 * that moment. Popup then starts a repeating tick that both moves the window and checks its age.
 * Tick, close button and outside callers all close through closeEvent, which ends the tick and
 * emits Closed once. Buttons and painting call back into the manager, so it must outlive the
 * window.
 */
#include "framework/notify/talertwindow.h"

#include "framework/notify/talertwindowmanager.h"
#include "framework/images/tcustomqorresimglist.h"
#include "framework/core/tqorclock.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int TickMs = 20;
constexpr int SlideMs = 250;

QString ScreenText(QString text)
{
    // The pair goes first: otherwise "a\r\nb" would end up with two line breaks and show an empty
    // line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QToolButton *NewCaptionButton(QWidget *parent, const QString &name, QStyle::StandardPixmap icon,
                              const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(icon, nullptr, parent));
    button->setToolTip(hint);
    return button;
}

} // namespace

TAlertWindow::TAlertWindow(TAlertWindowManager &Manager, const QString &Caption, const QString &Text,
                           int ImageIndex)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), FManager(Manager),
      FImageIndex(ImageIndex), FDisplayTime(Manager.DisplayTime)
{
    setObjectName(QStringLiteral("AlertWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(std::clamp(Manager.AlphaBlendValue, 0, 255) / 255.0);

    FImage = new QLabel(this);
    FImage->setObjectName(QStringLiteral("imgImage"));
    FImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const TCustomQorResImgList *images = Manager.Images;
    // An index outside the list, such as -1, leaves the pixmap null; the label is then hidden and
    // takes no room in the layout.
    if (images && ImageIndex >= 0 && ImageIndex < images->Count())
        FImage->setPixmap(QPixmap::fromImage(images->Image(ImageIndex)));
    FImage->setVisible(!FImage->pixmap().isNull());

    FCaption = new QLabel(ScreenText(Caption), this);
    FCaption->setObjectName(QStringLiteral("lblCaption"));
    // Keeps markup in a message from being interpreted; it appears as typed.
    FCaption->setTextFormat(Qt::PlainText);
    FCaption->setFont(Manager.CaptionFont);

    FText = new QLabel(ScreenText(Text), this);
    FText->setObjectName(QStringLiteral("lblText"));
    FText->setTextFormat(Qt::PlainText);
    FText->setWordWrap(true);
    FText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FText->setFont(Manager.TextFont);

    FbtnPin = NewCaptionButton(this, QStringLiteral("btnPin"), QStyle::SP_TitleBarNormalButton,
                               QStringLiteral("Anheften"));
    FbtnPin->setCheckable(true);
    FbtnPin->setVisible(Manager.CaptionButtons.testFlag(TAlertWindowManager::cbPin));
    connect(FbtnPin, &QToolButton::clicked, this, [this] {
        if (FManager.OnButtonClick)
            FManager.OnButtonClick(this, TAlertWindowManager::cbPin);
        // Pinning and unpinning both restart the display time, so an unpinned window stays for its
        // full time again instead of closing at the next tick.
        FCountFrom = TQORClock::Current().NowMSecs();
    });
    FbtnClose = NewCaptionButton(this, QStringLiteral("btnClose"), QStyle::SP_TitleBarCloseButton,
                                 QStringLiteral("Schließen"));
    FbtnClose->setVisible(Manager.CaptionButtons.testFlag(TAlertWindowManager::cbClose));
    connect(FbtnClose, &QToolButton::clicked, this, [this] {
        if (FManager.OnButtonClick)
            FManager.OnButtonClick(this, TAlertWindowManager::cbClose);
        close();
    });

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 6, 6, 8);
    layout->setHorizontalSpacing(8);
    layout->addWidget(FImage, 0, 0, 2, 1);
    layout->addWidget(FCaption, 0, 1);
    layout->addWidget(FbtnPin, 0, 2);
    layout->addWidget(FbtnClose, 0, 3);
    layout->addWidget(FText, 1, 1, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);

    // The layout must be complete here, since the size is computed from it once and then fixed.
    // With MinWidth 250 and a caption that needs 310 pixels, the width is 310, and the text is
    // wrapped to that width for the height.
    const int width = std::max(Manager.MinWidth, layout->totalMinimumSize().width());
    int height = Manager.Height;
    if (Manager.AutoHeight) {
        // Without a text to wrap the layout has no height for a width.
        height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
        height = std::max(height, layout->totalMinimumSize().height());
    }
    setFixedSize(width, std::max(height, 1));
}

TAlertWindow::~TAlertWindow() = default;

QString TAlertWindow::Caption() const
{
    return FCaption->text();
}

QString TAlertWindow::Text() const
{
    return FText->text();
}

bool TAlertWindow::Pinned() const
{
    return FbtnPin->isChecked();
}

void TAlertWindow::SetPinned(bool Value)
{
    FbtnPin->setChecked(Value);
    FCountFrom = TQORClock::Current().NowMSecs();
}

void TAlertWindow::Popup(const QPoint &Target)
{
    FTarget = Target;
    // The slide begins one window height below the target. FShownAt times the slide and FCountFrom
    // the closing; they are separate so that pinning can restart the second without repeating the
    // first.
    FStart = Target + QPoint(0, height());
    FShownAt = FCountFrom = TQORClock::Current().NowMSecs();
    move(FStart);
    show();
    FTicks = TQORClock::Current().StartTicks(TickMs, [this] { Tick(); });
}

void TAlertWindow::SetTarget(const QPoint &Target)
{
    // Start and target shift by the same offset, so a window still sliding keeps its progress and
    // the slide is not restarted.
    FStart += Target - FTarget;
    FTarget = Target;
    UpdatePosition(TQORClock::Current().NowMSecs());
}

void TAlertWindow::UpdatePosition(qint64 Now)
{
    const qint64 sliding = Now - FShownAt;
    if (sliding >= SlideMs)
        move(FTarget);
    else
        move(FStart + (FTarget - FStart) * (double(sliding) / SlideMs));
}

void TAlertWindow::Tick()
{
    const qint64 now = TQORClock::Current().NowMSecs();
    UpdatePosition(now);
    // A display time of 0 or less closes an unpinned window at its first tick.
    if (!Pinned() && now - FCountFrom >= FDisplayTime)
        close();
}

void TAlertWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (FManager.OnCustomDrawBackground && FManager.OnCustomDrawBackground(this, painter, rect()))
        return;
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel pen draws the right and bottom edges just outside the given rectangle, hence one
    // pixel less.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TAlertWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    FTicks.reset();
    // close() can reach a window that has closed already; the flag keeps the manager from handling
    // it twice.
    if (!FClosed) {
        FClosed = true;
        Q_EMIT Closed(this);
    }
}
