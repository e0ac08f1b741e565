// The program's look on a form with an inline frame.

#include "app/applyformstyle.h"
#include "framework/tformstyleproc.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Q_OBJECT gives the class its own name in Qt's meta-object system instead of QFrame's; it also
// makes the moc include at the end necessary.
class TframeTest : public QFrame
{
    Q_OBJECT
public:
    using QFrame::QFrame;
};

TEST(ApplyFormStyle, StylesTheControlsOfFormAndFrameButNotTheFrame)
{
    InitializeDaten();
    ASSERT_EQ(FormStyleProc(), &ApplyFormStyle);
    ASSERT_FALSE(UIFontName.isEmpty());

    QWidget form;
    auto *edit = new QLineEdit(&form);
    auto *frame = new TframeTest(&form);
    auto *label = new QLabel(QStringLiteral("Text"), frame);
    QFont big = frame->font();
    big.setPointSize(20);
    frame->setFont(big);
    // Set on the label itself, so that the expected 9 points cannot come from the frame by
    // inheritance.
    label->setFont(big);

    FormStyleProc()(&form);
    for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(label)}) {
        EXPECT_EQ(w->font().family(), UIFontName);
        EXPECT_EQ(w->font().pointSize(), 9);
    }
    // Still the 20 points set above; a styled frame would have 9 like the controls.
    EXPECT_EQ(frame->font().pointSize(), 20);
}

} // namespace

#include "tst_applyformstyle.moc"
