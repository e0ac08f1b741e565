#pragma once
// One notification window: a bold caption, a text and an optional image,
// slid in at the bottom-right edge of the screen, closing itself when its
// display time has run out unless it is pinned. Its manager creates, places
// and (after it closed) deletes it; hold it in a QPointer.
//
// Time comes from TQORClock, so tests move it by hand.

#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QToolButton;
class TAlertWindowManager;

class TAlertWindow : public QWidget
{
    Q_OBJECT

public:
    TAlertWindow(TAlertWindowManager &Manager, const QString &Caption, const QString &Text, int ImageIndex);
    ~TAlertWindow() override;

    QString Caption() const;
    QString Text() const;
    // -1 = no image.
    int ImageIndex() const { return FImageIndex; }

    // The caller's number; the manager's background drawing reads it.
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    // Milliseconds from showing to closing; counts anew when the window is unpinned.
    int DisplayTime() const { return FDisplayTime; }
    void SetDisplayTime(int Ms) { FDisplayTime = Ms; }

    bool Pinned() const;
    void SetPinned(bool Value);

    // Shows the window sliding in towards Target and starts its display time.
    void Popup(const QPoint &Target);
    // Moves the window to a new place (its neighbours closed); never closes it.
    void SetTarget(const QPoint &Target);
    const QPoint &Target() const { return FTarget; }

Q_SIGNALS:
    void Closed(TAlertWindow *Window);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void UpdatePosition(qint64 Now);
    void Tick();

    TAlertWindowManager &FManager;
    QLabel *FImage;
    QLabel *FCaption;
    QLabel *FText;
    QToolButton *FbtnPin;
    QToolButton *FbtnClose;
    int FImageIndex;
    int FTag = 0;
    int FDisplayTime = 0;
    QPoint FTarget;
    QPoint FStart;
    qint64 FShownAt = 0;
    qint64 FCountFrom = 0;
    bool FClosed = false;
    std::unique_ptr<QObject> FTicks;
};
