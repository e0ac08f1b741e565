// The data-aware edits on a real embedded database: typing edits the field,
// leaving writes it and the post reaches the table; the input check refuses
// with its message and keeps the focus; read-only colour and the numeric
// key rules.

#include "framework/core/qorstrutils.h"
#include "framework/edits/tdbeditex.h"
#include "framework/edits/tqordbedit.h"
#include "platform/ibx/tibdataset.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"
#include "tests/framework/edits/tst_editex_window.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testdatabase.h"

namespace {

// A table of one person with a name, a date and an amount.
struct PersonTable : DbTest::Session
{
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
        ds.SetModifySQL(QStringLiteral(
            "UPDATE PERSON SET NAME = :NAME, EINTRITT = :EINTRITT, BETRAG = :BETRAG, MENGE = :MENGE WHERE ID = :OLD_ID"));
        source.SetDataSet(&ds);
        ds.Open();
    }
    QString Stored(const char *column)
    {
        Exec(QStringLiteral("SELECT %1 FROM PERSON WHERE ID = 1").arg(QLatin1String(column)));
        const QString value = sql.Field(0).AsString();
        sql.Close();
        return value;
    }

    TIBDataSet ds;
    TDataSource source;
};

template <class Edit>
struct BoundWindow : PersonTable, EditWindow<Edit>
{
    explicit BoundWindow(const char *field)
    {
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
    EXPECT_EQ(w.edit->Field()->AsString(), QStringLiteral("Meiers"));
}

TEST(DBEditEx, ARefusedInputShowsItsMessageAndKeepsTheFocus)
{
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
        BoundWindow<TDBEditEx> w("NAME");
        ScriptedMsgDlg messages;
        w.edit->SetErrorMsg(c.errorMsg);
        w.edit->OnFind = [](QObject *, bool &) {}; // finds nothing
        w.Enter();
        w.edit->selectAll();
        w.Type(QStringLiteral("Niemand"));
        w.Leave();
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(), c.shown);
        EXPECT_TRUE(w.edit->hasFocus());
        EXPECT_EQ(w.edit->text(), QStringLiteral("Niemand"));
        EXPECT_EQ(w.edit->Field()->AsString(), QStringLiteral("Meier"));
    }
}

TEST(DBEditEx, AnUnchangedTextNeverCallsOnFind)
{
    BoundWindow<TDBEditEx> w("NAME");
    int finds = 0;
    w.edit->OnFind = [&](QObject *, bool &) { ++finds; };
    w.Enter();
    w.Leave();
    QTest::keyClick(w.edit, Qt::Key_Return);
    EXPECT_EQ(finds, 0);
    EXPECT_TRUE(w.edit->CheckInput());
}

TEST(DBEditEx, OnFindMayWriteTheFieldItself)
{
    BoundWindow<TDBEditEx> w("NAME");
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
    SetTodayFunction([] { return QDate(2026, 3, 15); });
    BoundWindow<TDBEditEx> w("EINTRITT");
    w.edit->SetDropDownTyp(ddKalender);
    EXPECT_EQ(w.edit->text(), QStringLiteral("05.01.2026"));
    w.Enter();
    w.edit->selectAll();
    w.Type(QStringLiteral("7"));
    w.Leave();
    EXPECT_EQ(w.edit->Field()->AsVariant().toDate(), QDate(2026, 3, 7));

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
    w.Type(QStringLiteral("m"));
    EXPECT_EQ(w.edit->Field()->AsVariant().toDate(), QDate(2026, 3, 16));
    SetTodayFunction({});
}

TEST(DBEditEx, AutoSearchIsOffWhileTheButtonHandlerRuns)
{
    BoundWindow<TDBEditEx> w("NAME");
    w.edit->SetAutoSearch(true);
    bool searchDuringClick = true;
    w.edit->OnButtonClick = [&](QObject *) {
        searchDuringClick = w.edit->AutoSearch();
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
        w.ds.Edit();
        w.edit->setText(QString::fromLatin1(c.text));
        w.edit->setSelection(c.selStart, c.selLength);
        if (c.selLength == 0)
            w.edit->setCursorPosition(c.selStart);
        w.Type(QString::fromLatin1(c.typed));
        EXPECT_EQ(w.edit->text(), QString::fromLatin1(c.result));
    }
}

TEST(QORDBEdit, LeavingWritesTheFieldAndABadNumberKeepsTheFocus)
{
    BoundWindow<TQORDBEdit> w("BETRAG");
    EXPECT_EQ(w.edit->text(), w.edit->Field()->DisplayText());
    w.Enter();
    w.edit->selectAll();
    w.Type(QStringLiteral("99,75"));
    w.Leave();
    EXPECT_EQ(w.edit->Field()->AsFloat(), 99.75);

    ScriptedMsgDlg messages;
    w.Enter();
    w.edit->selectAll();
    w.Type(QStringLiteral("1-2"));
    w.Leave();
    EXPECT_EQ(messages.Messages().size(), 1u); // the field's conversion error
    EXPECT_TRUE(w.edit->hasFocus());
    EXPECT_EQ(w.edit->Field()->AsFloat(), 99.75);
}

TEST(QORDBEdit, ReadOnlyTakesItsColourAndRefusesTyping)
{
    BoundWindow<TQORDBEdit> w("NAME");
    const QColor own = w.edit->palette().color(QPalette::Base);
    w.edit->SetReadOnly(true);
    EXPECT_EQ(w.edit->palette().color(QPalette::Base), ReadOnlyColor());
    w.Enter();
    w.Type(QStringLiteral("x"));
    EXPECT_EQ(w.edit->text(), QStringLiteral("Meier"));
    EXPECT_EQ(w.ds.State(), dsBrowse);
    w.edit->SetReadOnly(false);
    EXPECT_EQ(w.edit->palette().color(QPalette::Base), own);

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
    EXPECT_EQ(w.edit->maxLength(), 20);
    w.edit->SetMaxLength(5);
    w.ds.Refresh();
    EXPECT_EQ(w.edit->maxLength(), 5);
    w.edit->SetMaxLength(50);
    EXPECT_EQ(w.edit->maxLength(), 20);

    BoundWindow<TDBEditEx> ex("BETRAG");
    ex.edit->SetMaxLength(15);
    ex.ds.Edit();
    ex.ds.Cancel();
    EXPECT_EQ(ex.edit->maxLength(), 15);
}
