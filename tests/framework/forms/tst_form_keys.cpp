// The base form's keys: Enter moves on like Tab with a rule per control,
// Ctrl+PageUp/PageDown switch tab pages, QDialog's own Esc and Enter are
// off. And the once-per-form styling step on the first paint.

#include "framework/forms/basisfrm.h"
#include "framework/core/qormodalresult.h"
#include "framework/forms/tbasisform.h"
#include "framework/edits/tdbeditex.h"
#include "framework/edits/teditex.h"
#include "framework/forms/tformstyleproc.h"
#include "platform/ibx/tibdataset.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"
#include "tests/support/testdatabase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// An edit that notes every Enter it gets, pressed or released.
class TEnterRecorder : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    int EnterEvents = 0;

protected:
    // Overrides event() to count the keys before QLineEdit handles them, then passes them on, so
    // the edit behaves as usual.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                ++EnterEvents;
        }
        return QLineEdit::event(e);
    }
};

// A form with one control under test, three controls Enter has to pass over and one it should
// reach. Build must be called after the control was created with the form as parent, since the tab
// order follows the order of creation. The painting members note how often the hook ran and how
// many styling calls had been made by then.
class TfrmKeysTest : public TBasisForm
{
    Q_OBJECT
public:
    TfrmKeysTest() : layout(new QVBoxLayout(this)) { FormRegistryKeyPrefix = QStringLiteral("Software\\Tests\\Keys\\"); }

    // Adds the control under test, then what Enter must skip, then the
    // control Enter should reach.
    void Build(QWidget *control)
    {
        layout->addWidget(control);
        auto *disabled = new QLineEdit(this);
        disabled->setEnabled(false);
        auto *hidden = new QLineEdit(this);
        // Hidden explicitly, since showing the form would otherwise show it as well.
        hidden->hide();
        auto *noTabStop = new QPushButton(QStringLiteral("x"), this);
        // Enabled and visible, but it takes the focus by click alone, so Tab passes over it, and
        // Enter must do the same.
        noTabStop->setFocusPolicy(Qt::ClickFocus);
        after = new TEnterRecorder(this);
        for (QWidget *w : {static_cast<QWidget *>(disabled), static_cast<QWidget *>(hidden),
                           static_cast<QWidget *>(noTabStop), static_cast<QWidget *>(after)})
            layout->addWidget(w);
    }

    void ShowActive()
    {
        show();
        activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(this));
    }

    QVBoxLayout *layout;
    TEnterRecorder *after = nullptr;
    // -1 means the hook has not run; 0 and 1 are both valid counts.
    int StyledBefore = -1;
    int AfterFirstPaintCalls = 0;

protected:
    void AfterFirstPaint() override;
};

// Kept outside the form because the styling routine is a plain function and can carry no state of
// its own. A test has to reset it before counting.
int styleCalls = 0;
void CountingStyle(QObject *)
{
    ++styleCalls;
}

void TfrmKeysTest::AfterFirstPaint()
{
    // Copies the count as it is when the hook runs: 1 proves that the styling came first, 0 that
    // it had not run.
    StyledBefore = styleCalls;
    ++AfterFirstPaintCalls;
}

void PressEnter(Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The key goes to whichever widget has the focus now, which may be an inner one such as a cell
    // editor. A failed ASSERT leaves just this function.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Return, modifiers);
}

struct TEnterCase
{
    const char *name;
    std::function<QWidget *(QWidget *form)> make;
    // True when Enter must reach the form's "after" edit, false when the focus must stay on the
    // control.
    bool moves;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Optional check on the control after Enter.
    std::function<void(QWidget *control)> check = nullptr;
    // Optional set-up of the focused control before Enter (the window's
    // first focus selects an edit's text).
    std::function<void(QWidget *control)> prepare = nullptr;
};

QWidget *EditWithText(QWidget *form, const QString &text)
{
    auto *edit = new TEditEx(form);
    edit->SetDropDownTyp(ddOhne);
    edit->setText(text);
    return edit;
}

void SelectAll(QWidget *control)
{
    // The cast is not checked, so this may be used only for controls derived from QLineEdit. The
    // same holds for CaretInside.
    static_cast<QLineEdit *>(control)->selectAll();
}

void CaretInside(QWidget *control)
{
    // In "abc" the caret stands behind the "a". In an empty edit QLineEdit limits the position to
    // 0, so the empty case has its caret at the start.
    static_cast<QLineEdit *>(control)->setCursorPosition(1);
}

TEST(FormKeys, EnterMovesOnOrStaysAsTheControlKindSays)
{
    // An extended edit moves on when its text is all selected or empty, but keeps Enter while the
    // caret stands inside the text. Memo and rich edit keep it for a new line; their caret starts
    // at position 0, so "ab" becomes a line break followed by "ab". A table follows its Tag.
    const std::vector<TEnterCase> cases = {
        {"line edit", [](QWidget *f) { return new QLineEdit(QStringLiteral("abc"), f); }, true},
        {"button is pressed and keeps the focus",
         [](QWidget *f) {
             auto *b = new QPushButton(QStringLiteral("b"), f);
             b->setFocusPolicy(Qt::StrongFocus);
             // Checkable, so that a press leaves a trace: the button is checked after Enter.
             b->setCheckable(true);
             return b;
         },
         false, Qt::NoModifier, [](QWidget *c) { EXPECT_TRUE(static_cast<QPushButton *>(c)->isChecked()); }},
        {"check box", [](QWidget *f) { return new QCheckBox(QStringLiteral("c"), f); }, true},
        {"spin box", [](QWidget *f) { return new QSpinBox(f); }, true},
        {"Shift+Enter is no Enter", [](QWidget *f) { return new QLineEdit(f); }, false, Qt::ShiftModifier},
        {"extended edit, all selected", [](QWidget *f) { return EditWithText(f, QStringLiteral("abc")); }, true,
         Qt::NoModifier, nullptr, SelectAll},
        {"extended edit, empty", [](QWidget *f) { return EditWithText(f, QString()); }, true, Qt::NoModifier, nullptr,
         CaretInside},
        {"extended edit, cursor inside the text", [](QWidget *f) { return EditWithText(f, QStringLiteral("abc")); },
         false, Qt::NoModifier, nullptr, CaretInside},
        {"closed combo box",
         [](QWidget *f) {
             auto *c = new QComboBox(f);
             c->addItems({QStringLiteral("a"), QStringLiteral("b")});
             return c;
         },
         true},
        {"closed editable combo box",
         [](QWidget *f) {
             auto *c = new QComboBox(f);
             c->setEditable(true);
             c->addItems({QStringLiteral("a"), QStringLiteral("b")});
             return c;
         },
         true},
        {"memo gets a new line", [](QWidget *f) { return new QPlainTextEdit(QStringLiteral("ab"), f); }, false,
         Qt::NoModifier,
         [](QWidget *c) { EXPECT_EQ(static_cast<QPlainTextEdit *>(c)->toPlainText(), QStringLiteral("\nab")); }},
        {"rich edit gets a new line", [](QWidget *f) { return new QTextEdit(QStringLiteral("ab"), f); }, false,
         Qt::NoModifier,
         [](QWidget *c) { EXPECT_EQ(static_cast<QTextEdit *>(c)->toPlainText(), QStringLiteral("\nab")); }},
        {"tree view",
         [](QWidget *f) {
             auto *t = new QTreeWidget(f);
             // The tree owns the item through the constructor's parent argument, so nothing has to
             // delete it.
             new QTreeWidgetItem(t, {QStringLiteral("a")});
             return t;
         },
         false},
        {"table with Tag 0", [](QWidget *f) { return new QTableWidget(2, 2, f); }, true},
        {"table with Tag 1",
         [](QWidget *f) {
             auto *t = new QTableWidget(2, 2, f);
             // Tag is a dynamic property. With 1 the table keeps Enter for itself; with 0, or
             // where it was never set, Enter moves on.
             t->setProperty("Tag", 1);
             return t;
         },
         false},
    };
    for (const TEnterCase &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmKeysTest form;
        QWidget *control = c.make(&form);
        form.Build(control);
        form.ShowActive();
        // Set after the window is active, because the first activation gives the focus itself and
        // may select text. The preparation below follows for the same reason.
        control->setFocus();
        ASSERT_TRUE(control->hasFocus());
        if (c.prepare)
            c.prepare(control);
        PressEnter(c.modifiers);
        if (c.moves) {
            EXPECT_TRUE(form.after->hasFocus());
            EXPECT_EQ(form.after->EnterEvents, 0) << "the control Enter moved to gets no part of it";
        } else {
            EXPECT_TRUE(control->hasFocus());
        }
        EXPECT_TRUE(form.isVisible()) << "Enter never ends the form";
        if (c.check)
            c.check(control);
    }
}

// The focus frame a style draws on a button: only while the window has
// been marked as moved by the keyboard.
bool ShowsFocusFrame(QPushButton *button)
{
    QStyleOptionButton option;
    // initFrom copies the button's focus and the window's keyboard mark into the option, which is
    // what a style draws from. Both flags are needed for the frame.
    option.initFrom(button);
    return option.state.testFlag(QStyle::State_HasFocus) && option.state.testFlag(QStyle::State_KeyboardFocusChange);
}

TEST(FormKeys, EnterOntoAButtonShowsItsFocusFrameAsTabDoes)
{
    // Tab is the yardstick: Qt marks the window on Tab by itself, and Enter has to leave the same
    // state.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Enter");
        TfrmKeysTest form;
        auto *edit = new QLineEdit(QStringLiteral("abc"), &form);
        auto *button = new QPushButton(QStringLiteral("OK"), &form);
        button->setFocusPolicy(Qt::StrongFocus);
        form.layout->addWidget(edit);
        form.layout->addWidget(button);
        form.ShowActive();
        // The edit gets the focus by mouse, so the move to the button is the first one made with a
        // key.
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_TRUE(edit->hasFocus());
        // Sent to the window and not to the edit, so the key takes the route of real typing.
        QTest::keyClick(form.windowHandle(), key);
        ASSERT_TRUE(button->hasFocus());
        EXPECT_TRUE(ShowsFocusFrame(button));
    }
}

// A table of one person in a fresh database, open for editing.
struct TPersonTable : DbTest::Session
{
    TPersonTable() : DbTest::Session(DbTest::NewDatabaseFile())
    {
        Exec(QStringLiteral("CREATE TABLE PERSON (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))"));
        // Committed at once, because the INSERT needs the table to exist for it.
        tr.CommitRetaining();
        Exec(QStringLiteral("INSERT INTO PERSON VALUES (1, 'Meier')"));
        tr.CommitRetaining();
        // The session's own statement is finished before the dataset starts working in the same
        // transaction.
        sql.Close();
        ds.SetDatabase(&db);
        ds.SetTransaction(&tr);
        ds.SetSelectSQL(QStringLiteral("SELECT * FROM PERSON ORDER BY ID"));
        ds.SetModifySQL(QStringLiteral("UPDATE PERSON SET NAME = :NAME WHERE ID = :OLD_ID"));
        source.SetDataSet(&ds);
        ds.Open();
    }

    // The order matters when the table goes: the source is destroyed before the dataset it points
    // to, and both before the session base, whose database and transaction they use.
    TIBDataSet ds;
    TDataSource source;
};

TEST(FormKeys, EnterInADataBoundEditFirstWritesWhatWasTyped)
{
    struct TCase
    {
        const char *name;
        TDropDownTyp kind;
        bool firstEnterMoves;
    };
    // With a button the first Enter writes the text and stays, and the second moves on. Without
    // one the first Enter moves on, and leaving the edit does the writing. In both cases the field
    // holds "Huber" after one Enter.
    const TCase cases[] = {{"with a drop-down button", ddSelf, false}, {"without one", ddOhne, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the form, so that the form and its bound edit are destroyed first, while
        // the source and dataset still exist.
        TPersonTable table;
        TfrmKeysTest form;
        auto *edit = new TDBEditEx(&form);
        edit->SetDropDownTyp(c.kind);
        edit->SetDataSource(&table.source);
        edit->SetDataField(QStringLiteral("NAME"));
        form.Build(edit);
        form.ShowActive();
        edit->setFocus();
        // Selected so that the typing replaces "Meier"; otherwise the two names would be joined.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Huber"));
        // Makes sure that the typing is still waiting in the edit, since otherwise the field check
        // below would prove nothing about Enter.
        ASSERT_FALSE(edit->NoPendingInput());
        PressEnter();
        EXPECT_EQ(form.after->hasFocus(), c.firstEnterMoves);
        EXPECT_EQ(table.ds.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Huber"))
            << "written by the edit's Enter or by leaving it";
        if (!c.firstEnterMoves) {
            EXPECT_TRUE(edit->NoPendingInput());
            PressEnter();
            EXPECT_TRUE(form.after->hasFocus());
        }
        // The dataset is still being edited; Cancel drops the change, so nothing is sent to the
        // database.
        table.ds.Cancel();
    }
}

TEST(FormKeys, EnterInADroppedDownComboBoxClosesTheListAndStays)
{
    TfrmKeysTest form;
    auto *combo = new QComboBox(&form);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    form.Build(combo);
    form.ShowActive();
    combo->setFocus();
    combo->showPopup();
    ASSERT_TRUE(combo->view()->isVisible());
    // The keys go to the list, which has the input while it is dropped down. Down moves from entry
    // 0 to entry 1 and Enter picks it, so the index becomes 1.
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(combo->currentIndex(), 1);
    // A closed combo box lets Enter move on, but this Enter was used up by the list and must not
    // do both.
    EXPECT_TRUE(combo->hasFocus());
}

TEST(FormKeys, EnterInACellEditorStaysInTheGrid)
{
    TfrmKeysTest form;
    // Its Tag is not set, so the table itself would let Enter move on. With a cell editor open,
    // Enter belongs to the editor instead.
    auto *table = new QTableWidget(2, 2, &form);
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("old")));
    form.Build(table);
    form.ShowActive();
    table->setFocus();
    table->setCurrentCell(0, 0);
    table->editItem(table->item(0, 0));
    // The open editor has the focus and is found that way; the check that it lies inside the table
    // rules out another edit of the form.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(table->isAncestorOf(editor));
    editor->setText(QStringLiteral("new"));
    PressEnter();
    QCoreApplication::processEvents(); // the delegate writes and closes the editor queued
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("new")) << "the editor took Enter and wrote its text";
    EXPECT_FALSE(form.after->hasFocus());
}

TEST(FormKeys, EscapeAndEnterDoNotEndTheBaseForm)
{
    TfrmKeysTest form;
    auto *edit = new QLineEdit(&form);
    auto *button = new QPushButton(QStringLiteral("ok"), &form);
    // Set on purpose: a plain QDialog has a default button that Enter can press, and the base form
    // must not let it work.
    button->setDefault(true);
    bool clicked = false;
    QObject::connect(button, &QPushButton::clicked, [&] { clicked = true; });
    form.Build(edit);
    form.ShowActive();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    // With Shift the key does not move the focus on either, so it must have no effect on the
    // button or the form.
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_FALSE(clicked) << "no default button";
    EXPECT_TRUE(form.isVisible());
    // Closing is what ends the form, and it counts as cancelling.
    form.close();
    EXPECT_EQ(form.result(), mrCancel);
}

TEST(FormKeys, CtrlPageKeysSwitchVisibleTabPages)
{
    struct TCase
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int from;
        int expected;
    };
    // Page 1 of 4 is hidden.
    const TCase cases[] = {
        {"next skips the hidden page", Qt::Key_PageDown, Qt::ControlModifier, 0, 2},
        {"next wraps to the first", Qt::Key_PageDown, Qt::ControlModifier, 3, 0},
        {"previous skips the hidden page", Qt::Key_PageUp, Qt::ControlModifier, 2, 0},
        {"previous wraps to the last", Qt::Key_PageUp, Qt::ControlModifier, 0, 3},
        {"Ctrl+Shift does nothing", Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier, 0, 0},
        {"without Ctrl nothing", Qt::Key_PageDown, Qt::NoModifier, 0, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmKeysTest form;
        auto *pages = new QTabWidget(&form);
        std::vector<QLineEdit *> edits;
        for (int i = 0; i < 4; ++i) {
            // Created without a parent, as addTab hands the page to the tab widget, which then
            // owns it.
            auto *page = new QWidget;
            auto *pageLayout = new QVBoxLayout(page);
            edits.push_back(new QLineEdit(page));
            pageLayout->addWidget(edits.back());
            pages->addTab(page, QString::number(i));
        }
        // A hidden page keeps its index, so the pages still count from 0 to 3. Going forward from
        // 0 must pass over 1 and stop at 2, and going back from 2 must stop at 0.
        pages->setTabVisible(1, false);
        form.Build(pages);
        form.ShowActive();
        // The page is switched before the focus is set, because an edit on a page that is not
        // current is hidden and cannot take the focus.
        pages->setCurrentIndex(c.from);
        edits[size_t(c.from)]->setFocus();
        QTest::keyClick(edits[size_t(c.from)], Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(pages->currentIndex(), c.expected);
    }
}

TEST(FormKeys, CtrlPageDownOutsideATabWidgetDoesNothing)
{
    TfrmKeysTest form;
    auto *pages = new QTabWidget(&form);
    pages->addTab(new QWidget, QStringLiteral("0"));
    pages->addTab(new QWidget, QStringLiteral("1"));
    // A neighbour of the tab widget, not inside it. The keys act on the tab widget around the
    // focused control, so here there is none to switch, although the form has one.
    auto *outside = new QLineEdit(&form);
    form.layout->addWidget(pages);
    form.Build(outside);
    form.ShowActive();
    outside->setFocus();
    QTest::keyClick(outside, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(outside->hasFocus());
}

TEST(FormPaint, StylingRunsOnceOnTheFirstPaintThenTheHook)
{
    // The styling routine applies to all forms of the process, so the one set before is kept and
    // put back at the end.
    const TFormStyleProc previous = FormStyleProc();
    struct TCase
    {
        const char *name;
        TFormStyleProc proc;
        int styleCalls;
    };
    const TCase cases[] = {{"with a styling routine", &CountingStyle, 1}, {"without one", nullptr, 0}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the form is created and shown, since the step runs on the first paint and is
        // not made up for later.
        SetFormStyleProc(c.proc);
        styleCalls = 0;
        TfrmKeysTest form;
        form.Build(new QLineEdit(&form));
        EXPECT_EQ(form.AfterFirstPaintCalls, 0) << "not before the first paint";
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // repaint() paints at once and not later from the event loop, so the three extra paints
        // are done when the counts are checked, and both must be unchanged by them.
        for (int i = 0; i < 3; ++i)
            form.repaint();
        EXPECT_EQ(styleCalls, c.styleCalls);
        EXPECT_EQ(form.AfterFirstPaintCalls, 1);
        EXPECT_EQ(form.StyledBefore, c.styleCalls) << "the hook runs after the styling";
    }
    SetFormStyleProc(previous);
}

} // namespace

#include "tst_form_keys.moc"
