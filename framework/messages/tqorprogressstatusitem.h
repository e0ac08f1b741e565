#pragma once
// One labelled bar of the progress window. The item keeps its values; once
// the window exists it is attached to a label and a bar and shows them there.
// When the label or bar is destroyed the item drops it and only stores its
// values from then on.

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QString>

class TQORProgressStatusItem
{
public:
    // Bar colours (State).
    enum TState : quint8 { psGreen = 0, psRed = 1, psYellow = 2 };
    // Bar styles (Style): a bar that shows Position, or a moving block.
    enum TStyle : quint8 { psNormal = 0, psMarquee = 1 };
    // How an over-long label is shortened (Ellipsis).
    enum TEllipsis : quint8 { elNone = 0, elPath = 1, elEnd = 2, elWord = 3 };

    QString Text() const { return FText; }
    // Shows Text on the label, also when it is empty.
    void SetText(const QString &value);

    QString DefaultText() const { return FDefaultText; }
    // Shows DefaultText when the label is empty.
    void SetDefaultText(const QString &value);

    // Read back as the bar shows them: the position stays within 0..Max
    // once a bar is attached.
    int GetMax() const { return FMax; }
    void SetMax(int value);
    int GetPosition() const;
    void SetPosition(int value);

    quint8 State() const { return FState; }
    void SetState(quint8 value);
    quint8 Style() const { return FStyle; }
    void SetStyle(quint8 value);
    quint8 Ellipsis() const { return FEllipsis; }
    void SetEllipsis(quint8 value);

    // Ellipsis none, Text := DefaultText, Max 100, Position 0, State green,
    // Style normal.
    void Reset();

    // Shows the item on Label and Bar (either may be nullptr).
    void Attach(QLabel *label, QProgressBar *bar);
    QLabel *Label() const { return FLabel; }
    QProgressBar *Bar() const { return FBar; }

private:
    void ShowLabel(const QString &text);
    void UpdateBar();

    QString FText;
    QString FDefaultText;
    int FMax = 100;
    int FPosition = 0;
    quint8 FState = psGreen;
    quint8 FStyle = psNormal;
    quint8 FEllipsis = elNone;
    QPointer<QLabel> FLabel;
    QPointer<QProgressBar> FBar;
    QString FShown;
};
