// The program's look on a form with an inline frame.

#include "app/start/applyformstyle.h"
#include "framework/forms/tformstyleproc.h"
#include "framework/forms/tqorlabel.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Puts controls directly on a form and inside a QFrame subclass, runs the style routine on the
// form alone and checks that both levels are restyled while the frame keeps its own font.
// InitializeDaten has to come first: the tests rely on it for UIFontName and for the installed
// form style procedure.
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
    // 20 points differ from the program's 9, so a restyled control can be told from one left
    // alone.
    QFont big = frame->font();
    big.setPointSize(20);
    frame->setFont(big);
    label->setFont(big);

    FormStyleProc()(&form);
    for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(label)}) {
        EXPECT_EQ(w->font().family(), UIFontName);
        EXPECT_EQ(w->font().pointSize(), 9);
    }
    EXPECT_EQ(frame->font().pointSize(), 20);
}

TEST(ApplyFormStyle, GivesStyledLabelsTheProgramsCaptionLook)
{
    InitializeDaten();
    QWidget form;
    auto *onForm = new TQORLabel(&form);
    auto *frame = new TframeTest(&form);
    auto *inFrame = new TQORLabel(frame);
    // Each label starts with settings opposite to the expected ones, so the checks cannot pass on
    // defaults.
    for (TQORLabel *label : {onForm, inFrame}) {
        label->SetTransparent(true);
        label->SetBevel(bvRaised);
        label->SetBevelstyle(bsTopLine);
    }

    ApplyFormStyle(&form);
    for (TQORLabel *label : {onForm, inFrame}) {
        EXPECT_EQ(label->BorderColor(), QColor(0xA4, 0xA4, 0xA4));
        EXPECT_TRUE(label->Gradient());
        // With red in the low byte, a value of 0xE4EAED stands for red ED, green EA, blue E4.
        EXPECT_EQ(label->Color(), QColor(0xED, 0xEA, 0xE4)) << "red is the low byte of the colour value";
        EXPECT_EQ(label->ColorGradient(), QColor(0xE7, 0xE2, 0xDA));
        EXPECT_FALSE(label->Transparent());
        EXPECT_EQ(label->Bevel(), bvNone);
        EXPECT_EQ(label->Bevelstyle(), bsBox);
        EXPECT_EQ(label->BorderStyle(), bsSingle);
        EXPECT_EQ(label->font().family(), UIFontName);
        EXPECT_EQ(label->font().pointSize(), 9);
    }
}

} // namespace

#include "tst_applyformstyle.moc"
