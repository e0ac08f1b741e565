// The data-bound link box over a real query: which line a field value
// shows, what a choice writes, and how it returns to the field's value when
// the field cannot or will not take the choice.

#include "framework/db/list/tqordblinkbox.h"
#include "platform/ibx/tibquery.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tdatasource.h"
#include "tests/framework/db/list/tst_list_fixture.h"

#include <gtest/gtest.h>

using namespace ListTest;

namespace {

// Binds a link box to the AKTIV field of one person, whose stored value is 1, through a data
// source and an editable query on a fresh client database. Tests go one way by setting the field
// and reading the box's line, or the other way by pressing a key in the box and reading the field.
// The constructor leaves the query open and the box shown and focused, so a test can start at
// once. No test posts, so checks read the field and not the table.
struct BoxFixture
{
    explicit BoxFixture(const QStringList &lines, int itemStart = 0)
    {
        db.SetDatabaseName(ClientDatabase());
        db.SetParams(DbTest::ConnectParams());
        db.SetDefaultTransaction(&tr);
        db.Open();
        tr.StartTransaction();
        // The update statement makes the query editable; without it neither SetValue nor a choice
        // in the box could change the field.
        update.SetModifySQL(QStringLiteral("update PERSON set AKTIV = :AKTIV where ID = :OLD_ID"));
        // The query gets only the database; the transaction is that database's default one,
        // already started above.
        query.SetDatabase(&db);
        query.SetUpdateObject(&update);
        query.SetSQL(QStringLiteral("select ID, AKTIV from PERSON where ID = 31"));
        source.SetDataSet(&query);
        box.addItems(lines);
        box.SetItemStart(itemStart);
        box.SetDataSource(&source);
        box.SetDataField(QStringLiteral("AKTIV"));
        query.Open();
        box.show();
        box.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        box.setFocus();
    }

    // The dataset must be in edit state before a field takes a value.
    void SetValue(const QVariant &value)
    {
        query.Edit();
        query.FieldByName(QStringLiteral("AKTIV"))->SetAsVariant(value);
    }

    TField *Aktiv() const { return query.FieldByName(QStringLiteral("AKTIV")); }

    TIBDatabase db;
    TIBTransaction tr;
    TIBUpdateSQL update;
    TIBQuery query;
    TDataSource source;
    // Declared last and so destroyed first, while the source and query it is bound to still exist.
    TQORDBLinkBox box;
};

const QStringList YesNo = {QStringLiteral("nein"), QStringLiteral("ja")};
const QStringList Digits = {"0", "1", "2", "3", "4", "5", "6"};

TEST(LinkBox, FieldValueChoosesTheLine)
{
    struct Case
    {
        const char *what;
        QStringList lines;
        int itemStart;
        QVariant value;
        int index;
    };
    const Case cases[] = {
        {"NULL", YesNo, 0, QVariant(), -1},
        {"1 is ja", YesNo, 0, 1, 1},
        {"ItemStart 1 with 3", Digits, 1, 3, 2},
        {"7 is beyond the lines", Digits, 0, 7, -1},
    };
    // The line is the field value less ItemStart: 3 with a start of 1 gives index 2. Digits has
    // indexes 0 to 6, so 7 selects nothing and gives -1, as NULL does.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BoxFixture f(c.lines, c.itemStart);
        f.SetValue(c.value);
        EXPECT_EQ(f.box.currentIndex(), c.index);
    }
}

TEST(LinkBox, AChoiceWritesTheField)
{
    BoxFixture f(YesNo);
    ASSERT_EQ(f.box.currentIndex(), 1);
    int changes = 0;
    f.box.OnChange = [&](QObject *) { ++changes; };
    Key(&f.box, Qt::Key_Up);
    EXPECT_EQ(f.box.currentText(), QStringLiteral("nein"));
    // The test never calls Edit, so the box itself put the query into edit state.
    EXPECT_EQ(f.query.State(), dsEdit);
    EXPECT_EQ(f.Aktiv()->AsInteger(), 0);
    EXPECT_EQ(changes, 1);
}

TEST(LinkBox, AFieldThatWillNotTakeTheChoiceShowsItsValueAgain)
{
    struct Case
    {
        const char *what;
        bool readOnly;
        bool refuses;
    };
    const Case cases[] = {
        {"read-only field", true, false},
        {"refusing field", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMsgDlg messages;
        BoxFixture f(YesNo);
        f.Aktiv()->SetReadOnly(c.readOnly);
        if (c.refuses)
            f.Aktiv()->OnValidate = [](TField *) { throw EDatabaseError(QStringLiteral("Nicht erlaubt.")); };
        Key(&f.box, Qt::Key_Up);
        // The key first moves the box to "nein"; index 1 shows that it went back to the field's
        // value.
        EXPECT_EQ(f.box.currentIndex(), 1);
        EXPECT_EQ(f.Aktiv()->AsInteger(), 1);
        EXPECT_TRUE(f.box.hasFocus());
        // A refusal is reported with the text of the exception, while a read-only field turns the
        // choice down silently.
        if (c.refuses) {
            ASSERT_FALSE(messages.Messages().empty());
            EXPECT_EQ(messages.Last().Text(), QStringLiteral("Nicht erlaubt."));
        } else {
            EXPECT_TRUE(messages.Messages().empty());
        }
    }
}

TEST(LinkBox, ForgetsADataSourceThatGoes)
{
    BoxFixture f(YesNo);
    auto source = std::make_unique<TDataSource>();
    source->SetDataSet(&f.query);
    f.box.SetDataSource(source.get());
    // The query and its field live on, so both null results below come from the box dropping the
    // destroyed source.
    source.reset();
    EXPECT_EQ(f.box.DataSource(), nullptr);
    EXPECT_EQ(f.box.Field(), nullptr);
}

} // namespace
