// The base dialog: its button panel, Esc cancels unless an edit holds
// unsaved typing, F10 takes over after the focus has left the control.

#include "framework/forms/basisfrm.h"
#include "framework/core/qormodalresult.h"
#include "framework/forms/tbasisdialogpnl.h"
#include "framework/edits/teditex.h"
#include "framework/buttons/tqorbitbtn.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A dialog with one edit that notes when "Übernehmen" runs and where the focus was at that moment,
// then lets the base class do its work. The tests read these notes after the dialog has closed,
// which is possible because it is a local object and closing does not delete it.
class TfrmDialogTest : public TBasisDialogPnl
{
    Q_OBJECT
public:
    TfrmDialogTest()
    {
        FormRegistryKeyPrefix = QStringLiteral("Software\\Tests\\Dialog\\");
        first = new QLineEdit(this);
        ClientLayout()->addWidget(first);
    }

    void ShowActive()
    {
        show();
        activateWindow();
        // Focus and key checks need an active window. A failed ASSERT returns from this method but
        // does not stop the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(this));
    }

    QLineEdit *first;
    // The focused control when "Übernehmen" ran.
    QWidget *FocusAtTakeOver = nullptr;
    int TakeOvers = 0;

protected:
    void btnUebernehmenClick() override
    {
        ++TakeOvers;
        // Noted before the base method runs, because that ends the dialog and the focus moves with
        // it.
        FocusAtTakeOver = QApplication::focusWidget();
        TBasisDialogPnl::btnUebernehmenClick();
    }
};

TEST(FormDialog, ButtonPanelHoldsTheTwoStandardButtons)
{
    TfrmDialogTest dialog;
    EXPECT_EQ(dialog.BorderStyle(), bsDialog);
    // The panel must be reachable both by its object name and by the member, and both must be the
    // same widget.
    EXPECT_EQ(dialog.findChild<QWidget *>(QStringLiteral("pnlDialogButtons")), dialog.pnlDialogButtons);
    struct TCase
    {
        const char *name;
        TButtonType type;
        const char *caption;
        const char *hint;
    };
    const TCase cases[] = {
        {"btnUebernehmen", btnUebernehmen, "&Übernehmen",
         "Schließt das Fenster und speichert alle vorgenommenen Änderungen."},
        {"btnAbbrechen", btnAbbrechen, "&Abbrechen",
         "Schließt das Fenster ohne die vorgenommenen Änderungen zu speichern."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto *button = dialog.findChild<TQORBitBtn *>(QLatin1String(c.name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parentWidget(), dialog.pnlDialogButtons);
        EXPECT_EQ(button->ButtonType(), c.type);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.hint));
        // QDialog would otherwise let Enter in an edit press one of the buttons, while here Enter
        // moves the focus on.
        EXPECT_FALSE(button->autoDefault());
        EXPECT_FALSE(button->isDefault());
        EXPECT_EQ(button->size(), QSize(100, 25));
    }
    // Shown before the positions are compared, since the layout places the buttons only then.
    dialog.ShowActive();
    EXPECT_LT(dialog.btnUebernehmen->x(), dialog.btnAbbrechen->x()) << "Abbrechen stands rightmost";
    EXPECT_TRUE(dialog.first->hasFocus()) << "the dialog opens in its first control";
    // The edit is the last control before the buttons, so one Enter from it must land on
    // "Übernehmen".
    QTest::keyClick(dialog.first, Qt::Key_Return);
    EXPECT_TRUE(dialog.btnUebernehmen->hasFocus()) << "the buttons come after the last control";
}

TEST(FormDialog, ButtonsEndTheDialogWithTheirResults)
{
    struct TCase
    {
        const char *name;
        std::function<void(TfrmDialogTest &)> press;
        int result;
    };
    // The close box has to count as cancelling, the same as "Abbrechen".
    const TCase cases[] = {
        {"click Übernehmen", [](TfrmDialogTest &d) { QTest::mouseClick(d.btnUebernehmen, Qt::LeftButton); }, mrOk},
        {"click Abbrechen", [](TfrmDialogTest &d) { QTest::mouseClick(d.btnAbbrechen, Qt::LeftButton); }, mrCancel},
        {"close box", [](TfrmDialogTest &d) { d.close(); }, mrCancel},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmDialogTest dialog;
        dialog.ShowActive();
        c.press(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.result);
    }
}

TEST(FormDialog, EnterOnAFocusedButtonPressesIt)
{
    TfrmDialogTest dialog;
    dialog.ShowActive();
    dialog.btnUebernehmen->setFocus();
    QTest::keyClick(dialog.btnUebernehmen, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    // Exactly one take-over: the key must not be handled once by the button and again by the form.
    EXPECT_EQ(dialog.TakeOvers, 1);
    EXPECT_EQ(dialog.result(), mrOk);
}

TEST(FormDialog, EscapeCancelsUnlessAnEditHoldsUnsavedTyping)
{
    struct TCase
    {
        const char *name;
        // Makes the control that has the focus when Esc comes.
        std::function<QWidget *(TfrmDialogTest &)> focus;
        Qt::KeyboardModifiers modifiers;
        bool cancels;
    };
    // What decides is unsaved typing, not whether there is text. Typing "abc" marks the edit as
    // modified and Esc leaves the dialog open; setText afterwards clears that mark in a QLineEdit,
    // so Esc cancels although the edit shows "set". Controls that are no text edits do not hold
    // Esc back.
    const TCase cases[] = {
        {"unchanged edit", [](TfrmDialogTest &d) { return d.first; }, Qt::NoModifier, true},
        {"edit with typing",
         [](TfrmDialogTest &d) {
             d.first->setFocus();
             QTest::keyClicks(d.first, QStringLiteral("abc"));
             return d.first;
         },
         Qt::NoModifier, false},
        {"edit whose text was set again",
         [](TfrmDialogTest &d) {
             d.first->setFocus();
             QTest::keyClicks(d.first, QStringLiteral("abc"));
             d.first->setText(QStringLiteral("set"));
             return d.first;
         },
         Qt::NoModifier, true},
        {"memo with typing",
         [](TfrmDialogTest &d) {
             auto *memo = new QPlainTextEdit(&d);
             d.ClientLayout()->addWidget(memo);
             // The dialog is already visible, and a child added to a visible parent stays hidden
             // until it is shown, so it could not take the focus.
             memo->show();
             memo->setFocus();
             QTest::keyClicks(memo, QStringLiteral("abc"));
             return memo;
         },
         Qt::NoModifier, false},
        {"check box",
         [](TfrmDialogTest &d) {
             auto *box = new QCheckBox(QStringLiteral("x"), &d);
             d.ClientLayout()->addWidget(box);
             box->show();
             return box;
         },
         Qt::NoModifier, true},
        {"grid",
         [](TfrmDialogTest &d) {
             auto *grid = new QTableWidget(2, 2, &d);
             d.ClientLayout()->addWidget(grid);
             grid->show();
             return grid;
         },
         Qt::NoModifier, true},
        {"button", [](TfrmDialogTest &d) { return d.btnUebernehmen; }, Qt::NoModifier, true},
        {"Shift+Esc does nothing", [](TfrmDialogTest &d) { return d.first; }, Qt::ShiftModifier, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmDialogTest dialog;
        dialog.ShowActive();
        QWidget *control = c.focus(dialog);
        // Needed for controls the case has just created. For an edit that already has the focus it
        // changes nothing, so its typing stays unsaved.
        control->setFocus();
        ASSERT_TRUE(control->hasFocus());
        QTest::keyClick(control, Qt::Key_Escape, c.modifiers);
        EXPECT_EQ(dialog.isVisible(), !c.cancels);
        // When Esc is not to cancel, the result must also be untouched, not merely the window
        // still open.
        EXPECT_EQ(dialog.result(), c.cancels ? mrCancel : mrNone);
    }
}

TEST(FormDialog, F10TakesOverAfterTheFocusLeftTheControl)
{
    struct TCase
    {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        bool takesOver;
    };
    const TCase cases[] = {{"F10", Qt::NoModifier, true}, {"Ctrl+F10 does nothing", Qt::ControlModifier, false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmDialogTest dialog;
        // Becomes true once the focus moves away from the first edit and stays true, whatever gets
        // the focus afterwards.
        bool left = false;
        // The focus also changes while the dialog is destroyed, when only
        // its QDialog part is left: the handler must not reach into it.
        QWidget *const first = dialog.first;
        QObject::connect(qApp, &QApplication::focusChanged, &dialog, [&left, first](QWidget *old, QWidget *) {
            left = left || old == first;
        });
        dialog.ShowActive();
        dialog.first->setFocus();
        QTest::keyClicks(dialog.first, QStringLiteral("abc"));
        QTest::keyClick(dialog.first, Qt::Key_F10, c.modifiers);
        // Lets work that F10 may have queued run before counting, so the case without a take-over
        // is not passed too early.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.TakeOvers, c.takesOver ? 1 : 0);
        EXPECT_EQ(left, c.takesOver);
        if (c.takesOver) {
            // The focus is already on the button when the take-over runs, so whatever the edit
            // does on being left has happened before the dialog takes over.
            EXPECT_EQ(dialog.FocusAtTakeOver, dialog.btnUebernehmen);
            EXPECT_EQ(dialog.result(), mrOk);
        } else {
            EXPECT_TRUE(dialog.isVisible());
        }
    }
}

TEST(FormDialog, F10DoesNotTakeOverWhenTheControlRefusesToBeLeft)
{
    TfrmDialogTest dialog;
    auto *edit = new TEditEx(&dialog);
    edit->SetDropDownTyp(ddOhne);
    // Reports the typed text as not found, which makes the edit refuse to give up the focus. F10
    // must then stop there: no take-over, the dialog open and the focus still in the edit.
    edit->OnFind = [](QObject *, bool &found) { found = false; };
    dialog.ClientLayout()->addWidget(edit);
    dialog.ShowActive();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("unbekannt"));
    QTest::keyClick(edit, Qt::Key_F10);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.TakeOvers, 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(edit->hasFocus());
}

} // namespace

#include "tst_form_dialog.moc"
