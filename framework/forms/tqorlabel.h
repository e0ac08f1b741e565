#pragma once
// The caption label of the program's forms: a label that draws a single
// border, a bevel of one of six shapes, a vertical two-colour gradient and
// its text at an inset, and that can share one width with the labels of its
// group on the same parent.
//
// Colours: an invalid Color means the parent's background; an unset
// BorderColor is the style's button shadow. The bevel's colours are the
// style's button shadow and highlight.
//
// Width groups: labels with the same GroupIndex (not 0) on the same parent
// all take the width of the widest text among them + 20 pixels, and follow
// when a text or font changes (change the text through setText of this
// class). GroupIndex 0 leaves the width alone, or fits the label to its
// text with Autosize.
//
// A click gives the focus to the buddy, when it can take it.

#include <QColor>
#include <QLabel>
#include <QMargins>

// Border of the label: none, or a single line in BorderColor.
enum TBorderStyle : quint8 { bsNone, bsSingle };
// The cut of the bevel.
enum TqorBevelStyle : quint8 { bvNone, bvLowered, bvRaised };
// The shape of the bevel.
enum TqorBevelShape : quint8 { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine };

class TQORLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TQORLabel(QWidget *parent = nullptr);

    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    QColor BorderColor() const;
    void SetBorderColor(const QColor &value);
    TqorBevelStyle Bevel() const { return FBevel; }
    void SetBevel(TqorBevelStyle value);
    TqorBevelShape Bevelstyle() const { return FBevelstyle; }
    void SetBevelstyle(TqorBevelShape value);
    // Inset of the text from the top (bottom with bottom alignment).
    int StartTop() const { return FStartTop; }
    void SetStartTop(int value);
    // Inset of the text from the left (right with right alignment).
    int StartLeft() const { return FStartLeft; }
    void SetStartLeft(int value);
    bool Autosize() const { return FAutosize; }
    void SetAutosize(bool value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    // The fill colour; shows at the next paint.
    QColor Color() const;
    void SetColor(const QColor &value) { FColor = value; }
    // The gradient's end colour (bottom); shows at the next paint.
    QColor ColorGradient() const { return FColorGradient; }
    void SetColorGradient(const QColor &value) { FColorGradient = value; }
    // Fill from Color at the top to ColorGradient at the bottom; shows at the
    // next paint.
    bool Gradient() const { return FGradient; }
    void SetGradient(bool value) { FGradient = value; }
    // Nothing is filled behind the text.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);

    // Sets the text and adjusts the width to it.
    void setText(const QString &text);
    void setWordWrap(bool on);

    // Where the text is drawn: the client rectangle less the frame and the
    // insets, moved down as the vertical alignment asks.
    QRect TextRect() const;
    // Fits the width to the text: the group's width or Autosize.
    void AdjustBounds();

    // QLabel's sizes plus the frame and the insets the text is drawn with,
    // so that a layout never cuts the caption.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int TextFlags() const;
    // What the bevel or border takes from each side of the client rectangle.
    QMargins FrameMargins() const;
    // What the frame and the insets take in all, across and down.
    QSize Chrome() const;
    // Another label of the group changed the group's width.
    void GroupWidthChanged(const TQORLabel *sender);

    TBorderStyle FBorderStyle = bsNone;
    QColor FBorderColor;
    TqorBevelStyle FBevel = bvLowered;
    TqorBevelShape FBevelstyle = bsBox;
    int FStartTop = 2;
    int FStartLeft = 2;
    bool FAutosize = false;
    int FGroupIndex = 0;
    // Positive: this label's own need; negative: taken from another label.
    int FGroupWidth = 0;
    QColor FColor;
    QColor FColorGradient;
    bool FGradient = false;
    bool FTransparent = false;
};
