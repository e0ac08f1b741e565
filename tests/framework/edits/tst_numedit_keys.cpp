// The amount edit driven by keystrokes in a real window: German display,
// the typing rules, the sign toggle, typing in cents, the mark conversion
// and texts that are no number.

#include "framework/core/qorformatsettings.h"
#include "framework/edits/tqornumedit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// A window with the edit and a second field to move the focus to.
struct NumEditWindow
{
    QWidget window;
    TQORNumEdit *edit = new TQORNumEdit(&window);
    QLineEdit *other = new QLineEdit(&window);

    // The second field gets the focus before the window is shown, so the edit's entry handling
    // first runs in Enter, after a test has set format and value. Waiting for the active window
    // matters because hasFocus is true only there.
    NumEditWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        other->setFocus();
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void Enter()
    {
        edit->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(edit->hasFocus());
    }
    void Leave()
    {
        other->setFocus(Qt::TabFocusReason);
        EXPECT_FALSE(edit->hasFocus());
    }
};

// Keys: characters are typed; '>' is End, '<' is Home, '#' selects all.
void Type(QWidget *widget, const QString &keys)
{
    // Keys go in one at a time so that markers and characters keep their order: ">-" moves to the
    // end and then types a minus. The three markers themselves can't be typed as text.
    for (const QChar c : keys) {
        if (c == u'>')
            QTest::keyClick(widget, Qt::Key_End);
        else if (c == u'<')
            QTest::keyClick(widget, Qt::Key_Home);
        else if (c == u'#')
            QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        else
            QTest::keyClicks(widget, QString(c));
    }
}

} // namespace

TEST(NumEdit, NewControlShowsZeroInGerman)
{
    // No window is needed, since text and value must be right before the control is ever shown or
    // focused.
    TQORNumEdit edit;
    EXPECT_EQ(edit.text(), "0,00");
    EXPECT_EQ(edit.Value(), 0);
    EXPECT_TRUE(edit.Alignment() & Qt::AlignRight);
    EXPECT_TRUE(edit.Comma());
    EXPECT_EQ(edit.Decimals(), 2);
    EXPECT_TRUE(edit.ThousandSepVisible());
}

TEST(NumEdit, TypingAndLeaving)
{
    struct Case
    {
        const char *title;
        bool comma;
        int decimals;
        double start;
        const char *keys;
        const char *whileFocused;
        const char *afterLeaving;
    };
    // Without comma the focused text counts the smallest unit: with two decimals 12.5 shows as
    // "1250", and a typed "1250" reads as 12,50. A comma typed all the same makes the text read as
    // written, so "12,5" is also 12,50.
    const Case cases[] = {
        {"amount with comma", true, 2, 0, "1234,5", "1234,5", "1.234,50"},
        {"large amount", true, 2, 0, "1234567,891", "1234567,891", "1.234.567,89"},
        {"entering strips separators", true, 2, 1234.5, ">", "1234,50", "1.234,50"},
        {"cents without comma", false, 2, 0, "1250", "1250", "12,50"},
        {"typed comma wins", false, 2, 0, "12,5", "12,5", "12,50"},
        {"entering shows cents", false, 2, 12.5, ">", "1250", "12,50"},
        {"letters are dropped", true, 2, 0, "1a2b3", "123", "123,00"},
        {"dot is dropped", true, 2, 0, "1.5", "15", "15,00"},
        {"second comma dropped", true, 2, 0, "1,2,3", "1,23", "1,23"},
        {"no comma without decimals", true, 0, 0, "12,5", "125", "125"},
        {"minus toggles on", true, 2, 12.5, ">-", "-12,50", "-12,50"},
        {"minus toggles off", true, 2, 12.5, ">--", "12,50", "12,50"},
        {"minus at the front from the middle", true, 2, 12.5, "<1-", "-112,50", "-112,50"},
        {"all selected minus leaves just minus", true, 2, 12.5, "#-", "-", "0,00"},
        {"minus then digits", true, 2, 0, "-5", "-5", "-5,00"},
        {"lone minus in cents mode", false, 2, 0, "-", "-", "0,00"},
        {"negative cents", false, 2, -3.25, ">", "-325", "-3,25"},
        {"three decimals", true, 3, 0, "2,5", "2,5", "2,500"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        NumEditWindow w;
        // Format comes before value and focus, because entering rewrites the text by these
        // settings. Each case gets a new window, so no state carries over.
        w.edit->SetComma(c.comma);
        w.edit->SetDecimals(c.decimals);
        w.edit->SetValue(c.start);
        w.Enter();
        // Entering by Tab selects the text, so plain keys replace it. A leading '>' or '<' drops
        // the selection first, which is why ">-" toggles the sign while "#-" leaves a lone minus.
        Type(w.edit, QString::fromUtf8(c.keys));
        EXPECT_EQ(w.edit->text(), QString::fromUtf8(c.whileFocused));
        w.Leave();
        EXPECT_EQ(w.edit->text(), QString::fromUtf8(c.afterLeaving));
    }
}

TEST(NumEdit, PastedLettersReadAsZeroOnLeaving)
{
    NumEditWindow w;
    // A start value other than 0 shows that unreadable text gives 0 and not the last good value.
    w.edit->SetValue(7);
    w.Enter();
    QApplication::clipboard()->setText(QStringLiteral("zwölf"));
    // Pasting gets past the filter that drops typed letters, so the word stays in the edit until
    // the focus leaves.
    QTest::keyClick(w.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.edit->text(), "zwölf");
    EXPECT_EQ(w.edit->Value(), 0);
    w.Leave();
    EXPECT_EQ(w.edit->text(), "0,00");
}

TEST(NumEdit, TypingMarksTheFieldModified)
{
    NumEditWindow w;
    w.Enter();
    // Cleared after entering so that only the keys below count. The dropped "x" changes nothing,
    // while the minus does.
    w.edit->setModified(false);
    Type(w.edit, "x");
    EXPECT_FALSE(w.edit->isModified());
    Type(w.edit, "-");
    EXPECT_TRUE(w.edit->isModified());
    w.Leave();
    // Leaving reformats the text, and QLineEdit::setText resets the modified flag, so the edit has
    // to carry the flag across.
    EXPECT_TRUE(w.edit->isModified());
}

TEST(NumEdit, MarkConversionKeys)
{
    NumEditWindow w;
    w.edit->SetValue(100);
    w.Enter();
    QTest::keyClick(w.edit, Qt::Key_D, Qt::ControlModifier);
    // At 1.95583 marks to the euro, 100 gives 195.583, shown as 195,58. Back from the rounded
    // 195,58 it is about 99.9985, which again shows as 100,00.
    EXPECT_EQ(w.edit->text(), "195,58");
    EXPECT_EQ(w.edit->cursorPosition(), w.edit->text().size());
    QTest::keyClick(w.edit, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(w.edit->text(), "100,00");
    w.Leave();
    EXPECT_EQ(w.edit->text(), "100,00");
}

TEST(NumEdit, ReadOnlyFieldIsLeftAlone)
{
    NumEditWindow w;
    // Without comma an editable field would show "123450" on entering, so the unchanged text
    // proves that a read-only field skips the conversion as well as the keys.
    w.edit->SetComma(false);
    w.edit->SetValue(1234.5);
    w.edit->setReadOnly(true);
    w.Enter();
    EXPECT_EQ(w.edit->text(), "1.234,50");
    Type(w.edit, ">-9");
    EXPECT_EQ(w.edit->text(), "1.234,50");
    w.Leave();
    EXPECT_EQ(w.edit->text(), "1.234,50");
}

TEST(NumEdit, DisplayOfValues)
{
    struct Case
    {
        double value;
        int decimals;
        bool separators;
        const char *text;
    };
    // Rounding comes before sign and grouping: -0.001 becomes "0,00" without a minus, and 999.999
    // carries over into "1.000,00". Negative decimals count as none. The products stand for
    // 113.475, 1.725 and -6.675, and halves go away from zero.
    const Case cases[] = {
        {0, 2, true, "0,00"},           {1234.5, 2, true, "1.234,50"}, {-1234.5, 2, true, "-1.234,50"},
        {-0.001, 2, true, "0,00"},      {999.999, 2, true, "1.000,00"}, {1234.5, 2, false, "1234,50"},
        {1234567.0, 0, true, "1.234.567"}, {0.5, 3, true, "0,500"},    {123, -1, true, "123"},
        // products whose binary value lies just below the half: the decimal rounds up
        {8.5 * 13.35, 2, false, "113,48"}, {1.5 * 1.15, 2, true, "1,73"}, {-(0.5 * 13.35), 2, true, "-6,68"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TQORNumEdit::FormatAmount(c.value, c.decimals, c.separators), QString::fromUtf8(c.text));
    }
}

TEST(NumEdit, ChangingTheFormatReformatsTheText)
{
    TQORNumEdit edit;
    edit.SetValue(1234.5);
    // Each setter rewrites the text at once, and the separators stay off through the later
    // changes. With no decimals 1234.5 rounds up to 1235.
    edit.SetThousandSepVisible(false);
    EXPECT_EQ(edit.text(), "1234,50");
    edit.SetDecimals(3);
    EXPECT_EQ(edit.text(), "1234,500");
    edit.SetDecimals(0);
    EXPECT_EQ(edit.text(), "1235");
}

TEST(NumEdit, DebitCreditSuffix)
{
    TQORNumEdit edit;
    // The sign moves into the suffix: the text shows the amount without minus, H marks a negative
    // value, S a positive one, and zero has neither.
    edit.SetSHValue(-5);
    EXPECT_EQ(edit.text(), "5,00|H");
    EXPECT_EQ(edit.SHValue(), -5);
    edit.SetSHValue(5);
    EXPECT_EQ(edit.text(), "5,00|S");
    edit.SetSHValue(0);
    EXPECT_EQ(edit.text(), "0,00");
    edit.setText(QStringLiteral("1.234,00|S"));
    EXPECT_EQ(edit.SHValue(), 1234);
    // Starts with the suffix letter but holds no number, so it reads as 0.
    edit.setText(QStringLiteral("Soll"));
    EXPECT_EQ(edit.SHValue(), 0);
}

TEST(NumEdit, FollowsTheFormatsInUse)
{
    TFormatSettings english = GermanFormatSettings();
    english.DecimalSeparator = u'.';
    english.ThousandSeparator = u',';
    // The format settings are shared by the whole program. Text and value are therefore read while
    // the English ones apply, and the German ones are back before the checks, so later tests don't
    // see the change.
    SetFormatSettings(english);
    TQORNumEdit edit;
    edit.SetValue(1234.5);
    const QString shown = edit.text();
    const double value = edit.Value();
    SetFormatSettings(GermanFormatSettings());
    EXPECT_EQ(shown, "1,234.50");
    EXPECT_EQ(value, 1234.5);
}

TEST(CustomEdit, NumbersOnlyDropsOtherCharacters)
{
    TQORCustomEdit edit;
    // Key events go straight to the widget, so it needs no window. The first round shows that
    // everything is accepted by default; the second drops the comma too, leaving only digits.
    QTest::keyClicks(&edit, "a1,2");
    EXPECT_EQ(edit.text(), "a1,2");
    edit.clear();
    edit.SetNumbersOnly(true);
    QTest::keyClicks(&edit, "a1,2");
    EXPECT_EQ(edit.text(), "12");
}
