#pragma once
// Shows notification windows (TAlertWindow) stacked upwards from the
// bottom-right corner of the screen and owns them: a window is deleted after
// it closed, and the windows above it move down. With WindowMaxCount above 0,
// windows beyond that number wait, hidden, until one closes.
//
// The settings apply to the windows shown after they change.

#include "framework/notify/talertwindow.h"

#include <QFlags>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QPainter;
class TCustomQorResImgList;

class TAlertWindowManager : public QObject
{
    Q_OBJECT

public:
    enum TCaptionButton { cbPin = 1, cbClose = 2 };
    Q_DECLARE_FLAGS(TCaptionButtons, TCaptionButton)

    // Draws the background of Window into Rect and answers true, or answers
    // false to leave the default background.
    using TCustomDrawBackground = std::function<bool(TAlertWindow *Window, QPainter &Painter, const QRect &Rect)>;
    // Pin or close button of Window pressed (before it takes effect).
    using TButtonClick = std::function<void(TAlertWindow *Window, TCaptionButton Button)>;

    explicit TAlertWindowManager(QObject *parent = nullptr);
    ~TAlertWindowManager() override;

    // 0 (transparent) to 255 (opaque).
    int AlphaBlendValue = 255;
    // Milliseconds a new window stays.
    int DisplayTime = 20000;
    TCaptionButtons CaptionButtons = TCaptionButtons(cbPin | cbClose);
    QFont CaptionFont;
    QFont TextFont;
    // Width: at least MinWidth, wider when the caption asks for it. Height:
    // fitted to the text with AutoHeight, otherwise exactly Height.
    int MinWidth = 250;
    bool AutoHeight = true;
    int Height = 100;
    // Image list of the windows' images; not owned, may be null.
    TCustomQorResImgList *Images = nullptr;
    // 0 = no limit.
    int WindowMaxCount = 0;
    TCustomDrawBackground OnCustomDrawBackground;
    TButtonClick OnButtonClick;

    // A new window with the settings in force; shown at once unless
    // WindowMaxCount windows are shown already.
    TAlertWindow *Show(const QString &Caption, const QString &Text, int ImageIndex = -1);

    // Windows shown and waiting, in the order they were made.
    QList<TAlertWindow *> Windows() const;
    int Count() const { return int(FWindows.size()); }

private:
    void WindowClosed(TAlertWindow *Window);
    void PopupWaiting();
    void Restack();
    QPoint TargetFor(int ShownBelow, const QSize &Size) const;

    QList<QPointer<TAlertWindow>> FWindows;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TAlertWindowManager::TCaptionButtons)
