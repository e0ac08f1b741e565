// The data-aware edits on a real embedded database: typing edits the field,
// leaving writes it and the post reaches the table; the input check refuses
// with its message and keeps the focus; read-only colour and the numeric
// key rules.

#include "framework/core/qormodalresult.h"
#include "framework/core/qorstrutils.h"
#include "framework/edits/tdbeditex.h"
#include "framework/edits/teditex.h"
#include "framework/edits/tqornumedit.h"
#include "framework/forms/tbasisdialogpnl.h"
#include "framework/forms/tbasisform.h"
#include "framework/edits/tqordbedit.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibdataset.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"
#include "tests/framework/edits/tst_editex_window.h"
#include "tests/framework/messages/tst_msg_helpers.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testdatabase.h"

#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

namespace {

// A table of one person with a name, a date and an amount.
struct PersonTable : DbTest::Session
{
    // Builds a new database file for each object, so tests cannot see each other's rows. The table
    // is committed before the insert that uses it, and the dataset is opened last, once its
    // database, transaction and statements are set.
    PersonTable() : DbTest::Session(DbTest::NewDatabaseFile())
    {
        Exec(QStringLiteral("CREATE TABLE PERSON (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), "
                            "EINTRITT DATE, BETRAG NUMERIC(15,2), MENGE INTEGER)"));
        tr.CommitRetaining();
        Exec(QStringLiteral("INSERT INTO PERSON VALUES (1, 'Meier', '2026-01-05', 12.5, 3)"));
        tr.CommitRetaining();
        sql.Close();
        ds.SetDatabase(&db);
        ds.SetTransaction(&tr);
        ds.SetSelectSQL(QStringLiteral("SELECT * FROM PERSON ORDER BY ID"));
        // OLD_ID stands for the key as it was before the edit, so the update finds its row by the
        // value that was read.
        ds.SetModifySQL(QStringLiteral(
            "UPDATE PERSON SET NAME = :NAME, EINTRITT = :EINTRITT, BETRAG = :BETRAG, MENGE = :MENGE WHERE ID = :OLD_ID"));
        source.SetDataSet(&ds);
        ds.Open();
    }
    // Reads row 1 with the session's own query instead of through ds, so it shows what reached the
    // table and not what the dataset still holds in its fields. The column name is pasted into the
    // statement, since a parameter can stand for a value but not for a name.
    QString Stored(const char *column)
    {
        Exec(QStringLiteral("SELECT %1 FROM PERSON WHERE ID = 1").arg(QLatin1String(column)));
        // Taken out before the query is closed, because the field belongs to the open result.
        const QString value = sql.Field(0).AsString();
        sql.Close();
        return value;
    }

    TIBDataSet ds;
    TDataSource source;
};

// A window whose edit is bound to one column of PersonTable. The order of the bases matters: the
// table is built before the edit and destroyed after it, so the edit does not outlive the source
// it points to.
template <class Edit>
struct BoundWindow : PersonTable, EditWindow<Edit>
{
    explicit BoundWindow(const char *field)
    {
        // The this-> is needed because edit comes from a base that depends on the template
        // parameter; source comes from a plain base and is found without it.
        this->edit->SetDataSource(&source);
        this->edit->SetDataField(QLatin1String(field));
    }
};

} // namespace

TEST(DBEditEx, TypingEditsTheFieldAndLeavingWritesIt)
{
    BoundWindow<TDBEditEx> w("NAME");
    EXPECT_EQ(w.edit->text(), QStringLiteral("Meier"));
    w.Enter();
    EXPECT_TRUE(w.edit->NoPendingInput());
    w.edit->selectAll();
    w.Type(QStringLiteral("Müller"));
    // Typing alone puts the dataset into dsEdit, but the field keeps Meier until the edit is left.
    // NoPendingInput is false in between.
    EXPECT_EQ(w.ds.State(), dsEdit);
    EXPECT_FALSE(w.edit->NoPendingInput());
    EXPECT_EQ(w.edit->Field()->AsString(), QStringLiteral("Meier"));
    w.Leave();
    EXPECT_FALSE(w.edit->hasFocus());
    EXPECT_EQ(w.edit->Field()->AsString(), QStringLiteral("Müller"));
    w.ds.Post();
    w.tr.CommitRetaining();
    EXPECT_EQ(w.Stored("NAME"), QStringLiteral("Müller"));
}

TEST(DBEditEx, PostingWritesThePendingTextThroughTheCheck)
{
    // The edit is not left before Post, so the text can only reach the table if posting fetches it
    // from the control. One call of OnFind shows that this way goes through the input check, and
    // just once.
    BoundWindow<TDBEditEx> w("NAME");
    int finds = 0;
    w.edit->OnFind = [&](QObject *, bool &found) {
        ++finds;
        found = true;
    };
    w.Enter();
    w.edit->selectAll();
    w.Type(QStringLiteral("Schulz"));
    w.ds.Post(); // the dataset asks its controls for their pending text
    w.tr.CommitRetaining();
    EXPECT_EQ(finds, 1);
    EXPECT_EQ(w.Stored("NAME"), QStringLiteral("Schulz"));
}

TEST(DBEditEx, EnterWritesTheTextSoTheFormMayMoveOn)
{
    BoundWindow<TDBEditEx> w("NAME");
    w.Enter();
    w.Type(QStringLiteral("s"));
    EXPECT_FALSE(w.edit->NoPendingInput());
    QTest::keyClick(w.edit, Qt::Key_Return);
    EXPECT_TRUE(w.edit->NoPendingInput());
    EXPECT_EQ(w.edit->Field()->AsString(), QStringLiteral("s")) << "entered by Tab, the typed letter replaced the name";
}

TEST(DBEditEx, ARefusedInputShowsItsMessageAndKeepsTheFocus)
{
    // An empty message falls back to the general sentence, %s is replaced by the typed text, and a
    // message without %s is shown as it stands.
    const struct
    {
        QString errorMsg;
        QString shown;
    } cases[] = {
        {QString(), QStringLiteral("Die Eingabe \"Niemand\" ist nicht korrekt.")},
        {QStringLiteral("Person \"%s\" nicht gefunden."), QStringLiteral("Person \"Niemand\" nicht gefunden.")},
        {QStringLiteral("Unbekannte Person."), QStringLiteral("Unbekannte Person.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.errorMsg.toStdString());
        // Built anew for each row, because a refusal leaves the edit focused and with pending
        // text.
        BoundWindow<TDBEditEx> w("NAME");
        ScriptedMsgDlg messages;
        w.edit->SetErrorMsg(c.errorMsg);
        // The handler leaves found untouched, and the refusal expected below shows that this
        // counts as not found.
        w.edit->OnFind = [](QObject *, bool &) {}; // finds nothing
        w.Enter();
        w.edit->selectAll();
        w.Type(QStringLiteral("Niemand"));
        w.Leave();
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(), c.shown);
        EXPECT_TRUE(w.edit->hasFocus());
        EXPECT_EQ(w.edit->text(), QStringLiteral("Niemand"));
        // The refused text stays in the edit for correction, while the field keeps its old value.
        EXPECT_EQ(w.edit->Field()->AsString(), QStringLiteral("Meier"));
    }
}

TEST(DBEditEx, AnUnchangedTextNeverCallsOnFind)
{
    BoundWindow<TDBEditEx> w("NAME");
    int finds = 0;
    // This handler does not report a find, so a needless call would show both in the count and as
    // a refusal.
    w.edit->OnFind = [&](QObject *, bool &) { ++finds; };
    w.Enter();
    w.Leave();
    // The key is sent straight to the widget, so Return is tried here although the edit has just
    // been left.
    QTest::keyClick(w.edit, Qt::Key_Return);
    EXPECT_EQ(finds, 0);
    EXPECT_TRUE(w.edit->CheckInput());
}

TEST(DBEditEx, OnFindMayWriteTheFieldItself)
{
    BoundWindow<TDBEditEx> w("NAME");
    // The handler puts its own value into the field, as a lookup does that completes a short
    // input. Leaving must not write the typed h over it.
    w.edit->OnFind = [&](QObject *, bool &found) {
        w.edit->Field()->SetAsString(QStringLiteral("Meierhofer"));
        found = true;
    };
    w.Enter();
    w.Type(QStringLiteral("h"));
    w.Leave();
    EXPECT_EQ(w.edit->Field()->AsString(), QStringLiteral("Meierhofer"));
}

TEST(DBEditEx, CalendarKindCompletesDatesAndRefusesOthers)
{
    // Set before the first input, because the 7 typed below takes month and year from this day and
    // becomes 07.03.2026.
    SetTodayFunction([] { return QDate(2026, 3, 15); });
    BoundWindow<TDBEditEx> w("EINTRITT");
    w.edit->SetDropDownTyp(ddKalender);
    EXPECT_EQ(w.edit->text(), QStringLiteral("05.01.2026"));
    w.Enter();
    w.edit->selectAll();
    w.Type(QStringLiteral("7"));
    w.Leave();
    EXPECT_EQ(w.edit->Field()->AsVariant().toDate(), QDate(2026, 3, 7));

    // Set up only for the second half, in which a message is expected. The bound edit answers a
    // bad date with its general sentence, not with the date sentence of TEditEx.
    ScriptedMsgDlg messages;
    w.Enter();
    w.edit->selectAll();
    w.Type(QStringLiteral("32"));
    w.Leave();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Die Eingabe \"32\" ist nicht korrekt."));
    EXPECT_TRUE(w.edit->hasFocus());

    // A date letter writes the field at once.
    w.edit->selectAll();
    // No Enter() is needed, since the refusal kept the focus. The field is read without leaving: m
    // is the day after 15.03.2026.
    w.Type(QStringLiteral("m"));
    EXPECT_EQ(w.edit->Field()->AsVariant().toDate(), QDate(2026, 3, 16));
    SetTodayFunction({});
}

TEST(DBEditEx, AutoSearchIsOffWhileTheButtonHandlerRuns)
{
    BoundWindow<TDBEditEx> w("NAME");
    w.edit->SetAutoSearch(true);
    // Starts as true, so the check for false below also fails if the handler was never called.
    bool searchDuringClick = true;
    w.edit->OnButtonClick = [&](QObject *) {
        searchDuringClick = w.edit->AutoSearch();
        // Leaves the handler by an exception, so the test shows that AutoSearch is switched on
        // again on this way out too.
        throw Exception(QStringLiteral("Auswahl fehlgeschlagen"));
    };
    EXPECT_THROW(w.edit->DoButtonClick(), Exception);
    EXPECT_FALSE(searchDuringClick);
    EXPECT_TRUE(w.edit->AutoSearch());
}

TEST(DBEditEx, EscDropsTheTypedText)
{
    BoundWindow<TDBEditEx> w("NAME");
    w.Enter();
    w.Type(QStringLiteral("xyz"));
    QTest::keyClick(w.edit, Qt::Key_Escape);
    EXPECT_EQ(w.edit->text(), QStringLiteral("Meier"));
    EXPECT_TRUE(w.edit->NoPendingInput());
}

TEST(QORDBEdit, NumericFieldsRefuseASecondSignOrSeparator)
{
    // Each row prepares a text and a caret or selection, then types one character. What is
    // selected does not count as present: with the comma at position 2 selected, a new comma may
    // come, while with the caret at the end of 12,5 it is refused. The same holds for a plus typed
    // over the selected minus.
    const struct
    {
        const char *field;
        const char *text;
        int selStart, selLength; // the selection, or the caret with length 0
        const char *typed;
        const char *result;
    } cases[] = {
        {"BETRAG", "12,5", 4, 0, ",", "12,5"},   // a second comma
        {"BETRAG", "12,5", 2, 1, ",", "12,5"},   // replaces the selected comma
        {"BETRAG", "12,5", 4, 0, "-", "12,5-"},  // one minus may come
        {"BETRAG", "-12,5", 5, 0, "-", "-12,5"}, // not a second one
        {"BETRAG", "-12,5", 0, 1, "+", "+12,5"},
        {"BETRAG", "12", 2, 0, "x", "12"},       // no part of a number
        {"MENGE", "3", 1, 0, ",", "3"},          // whole numbers have no comma
        {"MENGE", "3", 1, 0, "4", "34"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.text << " + " << c.typed);
        BoundWindow<TQORDBEdit> w(c.field);
        w.Enter();
        // The dataset is already in edit state when the text is set, so the typed key meets the
        // prepared text and does not have to start the edit itself.
        w.ds.Edit();
        w.edit->setText(QString::fromLatin1(c.text));
        w.edit->setSelection(c.selStart, c.selLength);
        // Length 0 means there is nothing to select, so the caret is placed by its own call.
        if (c.selLength == 0)
            w.edit->setCursorPosition(c.selStart);
        w.Type(QString::fromLatin1(c.typed));
        EXPECT_EQ(w.edit->text(), QString::fromLatin1(c.result));
    }
}

TEST(QORDBEdit, LeavingWritesTheFieldAndABadNumberKeepsTheFocus)
{
    BoundWindow<TQORDBEdit> w("BETRAG");
    // Compared with the field's display text and not with a fixed string, so the test does not
    // depend on how the amount is formatted.
    EXPECT_EQ(w.edit->text(), w.edit->Field()->DisplayText());
    w.Enter();
    w.edit->selectAll();
    w.Type(QStringLiteral("99,75"));
    w.Leave();
    // 99.75 has an exact binary value, so comparing the doubles for equality works here.
    EXPECT_EQ(w.edit->Field()->AsFloat(), 99.75);

    ScriptedMsgDlg messages;
    w.Enter();
    w.edit->selectAll();
    // This passes the key rules, which allow one minus at any place, but it is no number. So the
    // error comes on leaving, when the text is converted for the field.
    w.Type(QStringLiteral("1-2"));
    w.Leave();
    EXPECT_EQ(messages.Messages().size(), 1u); // the field's conversion error
    EXPECT_TRUE(w.edit->hasFocus());
    EXPECT_EQ(w.edit->Field()->AsFloat(), 99.75);
}

TEST(QORDBEdit, ReadOnlyTakesItsColourAndRefusesTyping)
{
    BoundWindow<TQORDBEdit> w("NAME");
    // Remembered before the change, because the edit must return to this colour and not to some
    // fixed default.
    const QColor own = w.edit->palette().color(QPalette::Base);
    w.edit->SetReadOnly(true);
    EXPECT_EQ(w.edit->palette().color(QPalette::Base), ReadOnlyColor());
    w.Enter();
    w.Type(QStringLiteral("x"));
    EXPECT_EQ(w.edit->text(), QStringLiteral("Meier"));
    // The refused key must not have started an edit of the row either.
    EXPECT_EQ(w.ds.State(), dsBrowse);
    w.edit->SetReadOnly(false);
    EXPECT_EQ(w.edit->palette().color(QPalette::Base), own);

    // The colour for required fields is a global setting. While it is valid it wins over the
    // edit's own white; once it is set back to an invalid QColor, white shows although the field
    // is still required.
    SetRequiredColor(QColor(Qt::yellow));
    w.edit->Field()->SetRequired(true);
    w.edit->SetColor(QColor(Qt::white));
    EXPECT_EQ(w.edit->palette().color(QPalette::Base), QColor(Qt::yellow));
    SetRequiredColor(QColor());
    w.edit->SetColor(QColor(Qt::white));
    EXPECT_EQ(w.edit->palette().color(QPalette::Base), QColor(Qt::white));
}

// A limit of the edit's own holds through every change of the row, and
// never lets more in than the text field holds.
TEST(QORDBEdit, AMaxLengthOfItsOwnOutlivesTheRowsShown)
{
    BoundWindow<TQORDBEdit> w("NAME");
    // The 20 comes from VARCHAR(20). The smaller limit holds: 5 stays 5 after the row is read
    // again, and 50 is cut to 20.
    EXPECT_EQ(w.edit->maxLength(), 20);
    w.edit->SetMaxLength(5);
    w.ds.Refresh();
    EXPECT_EQ(w.edit->maxLength(), 5);
    w.edit->SetMaxLength(50);
    EXPECT_EQ(w.edit->maxLength(), 20);

    // A second window with a database of its own. Edit and Cancel change the dataset's state
    // without changing data, and the limit of 15 has to survive both.
    BoundWindow<TDBEditEx> ex("BETRAG");
    ex.edit->SetMaxLength(15);
    ex.ds.Edit();
    ex.ds.Cancel();
    EXPECT_EQ(ex.edit->maxLength(), 15);
}

namespace {

// A base form with a field before and after the edit under test, so that
// Tab, Backtab and Enter-as-Tab enter it as they do in every dialog.
struct EntryForm : PersonTable
{
    // Declared before the two neighbours, which take it as parent. As a member it is destroyed
    // before the PersonTable base, so bound edits go while their source still exists.
    TBasisForm form;
    QLineEdit *before = new QLineEdit(QStringLiteral("davor"), &form);
    QWidget *edit = nullptr;
    QLineEdit *after = new QLineEdit(QStringLiteral("danach"), &form);

    // Calls make in the body, when form, before and after exist, so the maker may use them. The
    // widget it returns should have the form as parent, which then owns it.
    explicit EntryForm(const std::function<QWidget *(EntryForm &)> &make)
    {
        edit = make(*this);
        auto *layout = new QVBoxLayout(&form);
        for (QWidget *w : {static_cast<QWidget *>(before), edit, static_cast<QWidget *>(after)})
            layout->addWidget(w);
        // Set by hand, because the edit is created after both neighbours and would otherwise come
        // last in the focus chain.
        QWidget::setTabOrder(before, edit);
        QWidget::setTabOrder(edit, after);
        form.show();
        form.activateWindow();
        // EXPECT and not ASSERT, since ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Null if the maker gave a widget that is no QLineEdit; the tests use the result unchecked.
    QLineEdit *Line() const { return qobject_cast<QLineEdit *>(edit); }
};

template <class Edit>
QWidget *Bound(EntryForm &f, const char *field)
{
    auto *edit = new Edit(&f.form);
    edit->SetDataSource(&f.source);
    edit->SetDataField(QLatin1String(field));
    return edit;
}

// Holds a maker instead of a widget, because each run builds its own form and needs a new edit on
// it.
struct TEntryKind
{
    const char *kind;
    std::function<QWidget *(EntryForm &)> make;
};

// The kinds of edit that hold a text long enough to place a caret inside it.
const std::vector<TEntryKind> &TextKinds()
{
    static const std::vector<TEntryKind> kinds = {
        {"plain", [](EntryForm &f) { return new QLineEdit(QStringLiteral("Brunnenhofer Hauptstraße 12"), &f.form); }},
        {"extended",
         [](EntryForm &f) {
             auto *e = new TEditEx(&f.form);
             e->setText(QStringLiteral("Brunnenhofer Hauptstraße 12"));
             return e;
         }},
        {"data-bound text", [](EntryForm &f) { return Bound<TQORDBEdit>(f, "NAME"); }},
        {"extended data-bound text", [](EntryForm &f) { return Bound<TDBEditEx>(f, "NAME"); }},
    };
    return kinds;
}

} // namespace

TEST(EditEntry, EveryKindOfEditSelectsItsTextWhenEnteredByKeysAndShowsItsStartWhenLeft)
{
    // A copy, since the shared list is const and is also used by the test of the returning focus.
    std::vector<TEntryKind> kinds = TextKinds();
    kinds.insert(kinds.end(),
                 {
                     {"extended date",
                      [](EntryForm &f) {
                          auto *e = new TEditEx(&f.form);
                          e->SetDropDownTyp(ddKalender);
                          e->setText(QStringLiteral("05.01.2026"));
                          return e;
                      }},
                     {"numeric",
                      [](EntryForm &f) {
                          auto *e = new TQORNumEdit(&f.form);
                          e->SetValue(1234.5);
                          return e;
                      }},
                     {"data-bound amount", [](EntryForm &f) { return Bound<TQORDBEdit>(f, "BETRAG"); }},
                     {"data-bound integer", [](EntryForm &f) { return Bound<TQORDBEdit>(f, "MENGE"); }},
                     {"extended data-bound date", [](EntryForm &f) { return Bound<TDBEditEx>(f, "EINTRITT"); }},
                 });
    // Each way first puts the focus on a neighbour and then sends the real key there, so the edit
    // is entered through the form's own focus handling. The neighbour gets its focus with the
    // mouse reason, to keep that step apart from the key entry under test.
    const struct
    {
        const char *how;
        std::function<void(EntryForm &)> enter;
    } entries[] = {
        {"Tab", [](EntryForm &f) {
             f.before->setFocus(Qt::MouseFocusReason);
             QTest::keyClick(f.before, Qt::Key_Tab);
         }},
        {"Backtab", [](EntryForm &f) {
             f.after->setFocus(Qt::MouseFocusReason);
             QTest::keyClick(f.after, Qt::Key_Backtab, Qt::ShiftModifier);
         }},
        {"Enter", [](EntryForm &f) {
             f.before->setFocus(Qt::MouseFocusReason);
             QTest::keyClick(f.before, Qt::Key_Return);
         }},
    };
    for (const auto &kind : kinds) {
        for (const auto &entry : entries) {
            SCOPED_TRACE(std::string(kind.kind) + ", entered by " + entry.how);
            // Nine kinds by three ways give 27 forms, each with a new database, so no typed
            // character carries over to the next run.
            EntryForm f(kind.make);
            entry.enter(f);
            QLineEdit *edit = f.Line();
            ASSERT_TRUE(edit->hasFocus());
            EXPECT_FALSE(edit->text().isEmpty());
            EXPECT_EQ(edit->selectedText(), edit->text()) << "the whole value is selected";
            // A digit, because it passes the key rules of the text, date and number edits alike.
            QTest::keyClick(edit, Qt::Key_4);
            EXPECT_EQ(edit->text(), QStringLiteral("4")) << "one typed character replaces the value";
            QTest::keyClick(edit, Qt::Key_Escape);
            f.after->setFocus(Qt::TabFocusReason);
            // Runs what the focus change may have queued before the caret is read.
            QCoreApplication::processEvents();
            EXPECT_EQ(edit->cursorPosition(), 0) << "the start of the text is shown";
        }
    }
}

TEST(EditEntry, AMouseClickPlacesTheCaretAndAnUnfocusedBoundEditShowsTheStartOfANewRow)
{
    EntryForm f([](EntryForm &e) { return Bound<TQORDBEdit>(e, "NAME"); });
    f.before->setFocus(Qt::TabFocusReason);
    QLineEdit *edit = f.Line();
    // Four pixels from the right edge lies behind the end of the short Meier, so the caret lands
    // after its last letter.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 4, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->cursorPosition(), edit->text().size());

    f.after->setFocus(Qt::TabFocusReason);
    // Changes the row behind the dataset's back, so Refresh brings a new text into an edit without
    // focus. The name has exactly the 20 characters the column holds.
    f.Exec(QStringLiteral("UPDATE PERSON SET NAME = 'Brunnenhofer Hauptst' WHERE ID = 1"));
    f.tr.CommitRetaining();
    f.ds.Refresh();
    EXPECT_EQ(edit->text(), QStringLiteral("Brunnenhofer Hauptst"));
    EXPECT_EQ(edit->cursorPosition(), 0);
}

namespace {

// A dialog whose first control is the edit under test.
class TEntryDialog : public TBasisDialogPnl
{
public:
    // The maker runs before edit is set, so it may use the dialog as parent but must not read
    // edit. Its widget goes into the layout ahead of the second line.
    explicit TEntryDialog(const std::function<QWidget *(TEntryDialog &)> &make)
    {
        SetKeepsPlacement(false);
        edit = qobject_cast<QLineEdit *>(make(*this));
        ClientLayout()->addWidget(edit);
        ClientLayout()->addWidget(new QLineEdit(QStringLiteral("danach"), this));
    }
    QLineEdit *edit;
};

} // namespace

// The focus that comes back to the same edit with its window's activation
// (after a real message box, answered by Enter) keeps the caret where the
// clerk put it.
TEST(EditEntry, TheFocusComingBackWithTheWindowKeepsTheCaret)
{
    for (const TEntryKind &kind : TextKinds()) {
        SCOPED_TRACE(kind.kind);
        EntryForm f(kind.make);
        const msgtest::RealMessages real;
        QLineEdit *edit = f.Line();
        // The click near the left edge puts the caret at 0 and two steps right bring it to 2. That
        // is neither the start nor the end, so both a jump to the start and a selection of the
        // whole text would show.
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, edit->height() / 2));
        ASSERT_TRUE(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Right);
        QTest::keyClick(edit, Qt::Key_Right);
        const int caret = edit->cursorPosition();
        ASSERT_EQ(caret, 2);
        // Has to be set up before InfoDlg, which does not return until its box is answered.
        msgtest::DriveNextModal<QDialog>([](QDialog *box) { QTest::keyClick(box->windowHandle(), Qt::Key_Return); });
        InfoDlg(QStringLiteral("Hinweis"));
        // The desktop gives the activation back to the window.
        f.form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_FALSE(edit->hasSelectedText());
        EXPECT_EQ(edit->cursorPosition(), caret);
    }
}

// A dialog's first edit as the dialog opens, the first time and again after
// the clerk left it with a caret placed by a click: its value selected.
TEST(EditEntry, ADialogsFirstEditIsSelectedEveryTimeTheDialogOpens)
{
    // The makers also get the table, which the bound kinds need for their source; the plain one
    // ignores it.
    const struct
    {
        const char *kind;
        std::function<QWidget *(TEntryDialog &, PersonTable &)> make;
    } kinds[] = {
        {"plain", [](TEntryDialog &d, PersonTable &) { return new QLineEdit(QStringLiteral("1001"), &d); }},
        {"data-bound",
         [](TEntryDialog &d, PersonTable &t) {
             auto *e = new TQORDBEdit(&d);
             e->SetDataSource(&t.source);
             e->SetDataField(QStringLiteral("NAME"));
             return e;
         }},
        {"extended data-bound",
         [](TEntryDialog &d, PersonTable &t) {
             auto *e = new TDBEditEx(&d);
             e->SetDataSource(&t.source);
             e->SetDataField(QStringLiteral("NAME"));
             return e;
         }},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.kind);
        // Declared before the dialog and so destroyed after it, which keeps the source alive as
        // long as the bound edit.
        PersonTable table;
        TEntryDialog dialog([&](TEntryDialog &d) { return kind.make(d, table); });
        // The same dialog object is opened twice, so the second round starts with the caret left
        // behind by the first.
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(opening);
            // Set up anew for each opening and before exec, which blocks until the dialog is done.
            msgtest::DriveNextModal<TBasisDialogPnl>([](TBasisDialogPnl *shown) {
                auto *d = static_cast<TEntryDialog *>(shown);
                ASSERT_TRUE(QTest::qWaitForWindowActive(d));
                ASSERT_TRUE(d->edit->hasFocus());
                EXPECT_FALSE(d->edit->text().isEmpty());
                EXPECT_EQ(d->edit->selectedText(), d->edit->text());
                // Takes the selection away on purpose: if the next opening shows the value
                // selected, that opening has selected it itself.
                QTest::mouseClick(d->edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, d->edit->height() / 2));
                EXPECT_FALSE(d->edit->hasSelectedText());
                d->done(mrCancel);
            });
            dialog.exec();
        }
    }
}
