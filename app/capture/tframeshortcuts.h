#pragma once
// The shortcuts of a frame's actions while the focus is anywhere in the
// frame. They go before everything else the window knows for the same keys:
// a menu's mnemonic (Alt+S of "&Stammdaten" beside Alt+S of "Speichern")
// would otherwise make the key ambiguous and Qt would fire neither, and an
// edit would keep keys it handles itself. Each key press runs its action
// once. Only an enabled action takes its key: a disabled one's goes on to the
// window (its menu bar) as if the frame had none. Outside the frame the keys
// are the window's.
//
// Watches the application's events for as long as it lives; the frame owns
// it.

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QWidget;

class TFrameShortcuts : public QObject
{
    Q_OBJECT

public:
    explicit TFrameShortcuts(QWidget *frame);
    ~TFrameShortcuts() override;

    void Add(QAction *action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *ActionOf(const QKeyEvent &key) const;

    QWidget *FFrame;
    QList<QPointer<QAction>> FActions;
};
