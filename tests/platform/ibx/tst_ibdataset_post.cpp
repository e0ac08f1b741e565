// Datasets over a real embedded database: open with a parameter, write back
// through the insert, modify and delete statements, keys from a generator,
// error events, transactions, exact amounts and 8-bit text.

#include "platform/ibx/eiberror.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibquery.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/tbcdfield.h"
#include "platform/vcl/tdatasettablemodel.h"
#include "platform/vcl/tdatasource.h"
#include "tests/platform/ibx/tst_ibdataset_support.h"
#include "tests/support/exceptiontext.h"

#include <QTableView>

#include <gtest/gtest.h>

namespace {

// The tests here type into a dataset's fields, post, and then ask the server with SQL what was
// really stored, so a value that merely sits in the row buffer cannot pass for a written one. The
// fixture below joins one dataset to the database and transaction it inherits and leaves it
// closed, so a test can still swap statements, generator or handlers before opening. Dataset,
// generator and fixture queries work on the same PERSON rows. Where it matters whether something
// was committed, the tests look through a second connection instead.
struct Persons : IbFixture
{
    // The select statement is set before its parameter is given a value, because ParamByName looks
    // for a name that comes from that statement.
    Persons()
    {
        ds.SetDatabase(&db);
        ds.SetTransaction(&tr);
        ds.SetSelectSQL(QStringLiteral("SELECT * FROM PERSON WHERE MANDANTID = :MANDANTID ORDER BY ID"));
        // NOTIZ and KENNUNG are left out here, and KENNUNG is missing from the update as well.
        // Tests below rely on a column that no statement of the dataset writes.
        ds.SetInsertSQL(QStringLiteral(
            "INSERT INTO PERSON (ID, MANDANTID, NAME, BETRAG, MENGE, DATUM, GEAENDERT) "
            "VALUES (:ID, :MANDANTID, :NAME, :BETRAG, :MENGE, :DATUM, :GEAENDERT)"));
        // OLD_ID carries the key as it was before the edit and ID the new one. Changing 1 to 100
        // sends SET ID = 100 WHERE ID = 1; with :ID in the condition the row would not be found.
        ds.SetModifySQL(QStringLiteral("UPDATE PERSON SET ID = :ID, NAME = :NAME, BETRAG = :BETRAG, MENGE = :MENGE, "
                                       "NOTIZ = :NOTIZ WHERE ID = :OLD_ID"));
        ds.SetDeleteSQL(QStringLiteral("DELETE FROM PERSON WHERE ID = :OLD_ID"));
        // The key is drawn during Post, in steps of 1, so a new row has a null ID until then.
        ds.SetGeneratorField({QStringLiteral("ID"), QStringLiteral("NEXTID"), 1, TIBGeneratorField::gaeOnPostRecord});
        ds.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(1);
        // A new row gets the same MANDANTID that the select filters by, so it belongs to the
        // result it is added to and would still be there after reopening.
        ds.OnNewRecord = [](TDataSet *d) { d->FieldByName(QStringLiteral("MANDANTID"))->SetAsLargeInt(1); };
    }
    // Looks the field up on each call, so a test using it holds no field pointer across a Close
    // and Open.
    TField *F(const char *name) { return ds.FieldByName(QLatin1String(name)); }

    // As a member of the derived struct it is destroyed before the database and transaction of the
    // base, to which it was given pointers.
    TIBDataSet ds;
};

} // namespace

TEST(IbDataSet, OpensWithAParameter)
{
    Persons p;
    p.ds.Open();
    // Rows are fetched in portions; without this the count could depend on how far the fetching
    // has got.
    p.ds.FetchAll();
    EXPECT_EQ(p.ds.RecordCount(), 3);
    EXPECT_EQ(p.F("NAME")->AsString(), QStringLiteral("Person 1"));
    EXPECT_EQ(p.F("BETRAG")->AsString(), QStringLiteral("1,25"));
    p.ds.Close();
    // The new value is set while the dataset is closed and takes effect with the next Open, whose
    // first row is then ID 4.
    p.ds.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(2);
    p.ds.Open();
    EXPECT_EQ(p.F("ID")->AsInteger(), 4);
}

TEST(IbDataSet, EditInsertDeleteGoThroughTheStatements)
{
    Persons p;
    p.ds.Open();
    p.ds.Edit();
    p.F("NAME")->SetAsString(QStringLiteral("Geändert"));
    p.ds.Post();
    EXPECT_EQ(p.Text(QStringLiteral("SELECT NAME FROM PERSON WHERE ID = 1")), QStringLiteral("Geändert"));

    // The key may change too: the old one finds the row.
    p.ds.Edit();
    // This edit starts from the row just posted, so OLD_ID is 1 and the update moves that row to
    // key 100.
    p.F("ID")->SetAsInteger(100);
    p.ds.Post();
    EXPECT_EQ(p.Int64(QStringLiteral("SELECT COUNT(*) FROM PERSON WHERE ID = 100")), 1);

    // GEN_ID with a step of 0 reads the generator without advancing it. Adding the configured step
    // of 1 gives the key that the coming Post must draw.
    const qint64 next = p.Int64(QStringLiteral("SELECT GEN_ID(NEXTID, 0) FROM RDB$DATABASE")) + 1;
    p.ds.Append();
    p.F("NAME")->SetAsString(QStringLiteral("Neu"));
    p.F("DATUM")->SetAsVariant(QDate(2026, 12, 16));
    EXPECT_TRUE(p.F("ID")->IsNull());
    p.ds.Post();
    EXPECT_EQ(p.F("ID")->AsLargeInt(), next); // drawn from NEXTID on post
    EXPECT_EQ(p.Text(QStringLiteral("SELECT NAME FROM PERSON WHERE ID = %1").arg(next)), QStringLiteral("Neu"));
    EXPECT_EQ(p.Text(QStringLiteral("SELECT DATUM FROM PERSON WHERE ID = %1").arg(next)), QStringLiteral("2026-12-16"));

    // The buffer is not sorted again after a key change: the row that is now ID 100 still comes
    // first, so one Next leads to ID 2.
    p.ds.First();
    p.ds.Next(); // ID 2
    p.ds.Delete();
    EXPECT_EQ(p.Int64(QStringLiteral("SELECT COUNT(*) FROM PERSON WHERE ID = 2")), 0);
    // After a delete the following row becomes the current one.
    EXPECT_EQ(p.F("ID")->AsInteger(), 3);
}

TEST(IbDataSet, GeneratorOnNewRecord)
{
    Persons p;
    // Replaces the fixture's setting: the key is drawn as soon as the row is created, in steps of
    // 10. The lower-case name still has to reach the generator NEXTID.
    p.ds.SetGeneratorField({QStringLiteral("ID"), QStringLiteral("nextid"), 10, TIBGeneratorField::gaeOnNewRecord});
    p.ds.Open();
    const qint64 before = p.Int64(QStringLiteral("SELECT GEN_ID(NEXTID, 0) FROM RDB$DATABASE"));
    p.ds.Insert();
    EXPECT_EQ(p.F("ID")->AsLargeInt(), before + 10);
    p.ds.Cancel();
    // A key drawn is spent: generators move outside the transaction.
    EXPECT_EQ(p.Int64(QStringLiteral("SELECT GEN_ID(NEXTID, 0) FROM RDB$DATABASE")), before + 10);
}

// The handler sees the engine's own error, while the caller of Post gets EAbort because the action
// was set to daAbort. The refused value stays in the field, so the user can correct it and post
// again without a new Edit.
TEST(IbDataSet, PostErrorAbortKeepsTheRowInEditState)
{
    Persons p;
    QString message;
    p.ds.OnPostError = [&](TDataSet *, const Exception &e, TDataAction &action) {
        message = e.Message();
        action = daAbort;
    };
    p.ds.Open();
    p.ds.Edit();
    p.F("MENGE")->SetAsInteger(-1); // the check constraint refuses it
    EXPECT_THROW(p.ds.Post(), EAbort);
    EXPECT_TRUE(message.contains(QStringLiteral("CHK_MENGE"))) << message.toStdString();
    EXPECT_EQ(p.ds.State(), dsEdit);
    EXPECT_EQ(p.F("MENGE")->AsInteger(), -1);
    p.F("MENGE")->SetAsInteger(3);
    p.ds.Post();
    EXPECT_EQ(p.Int64(QStringLiteral("SELECT MENGE FROM PERSON WHERE ID = 1")), 3);
}

TEST(IbDataSet, AChangeOfARowThatAnotherConnectionDeletedFailsThePost)
{
    Persons p;
    QString message;
    p.ds.OnPostError = [&](TDataSet *, const Exception &e, TDataAction &action) {
        message = e.Message();
        action = daAbort;
    };
    p.ds.Open();
    // The row is already in the buffer when it disappears, so Edit still works. The loss shows
    // only at Post, when the UPDATE matches no row; that counts as an error although the engine
    // itself accepts such a statement.
    DbTest::Exec(p.db.DatabaseName(), QStringLiteral("DELETE FROM PERSON WHERE ID = 1"));
    p.ds.Edit();
    p.F("NAME")->SetAsString(QStringLiteral("Geändert"));
    EXPECT_THROW(p.ds.Post(), EAbort);
    EXPECT_EQ(message, QStringLiteral("Der Datensatz ist nicht mehr vorhanden, er wurde inzwischen gelöscht."));
    EXPECT_EQ(p.ds.State(), dsEdit);
    EXPECT_EQ(p.Int64(QStringLiteral("SELECT COUNT(*) FROM PERSON WHERE ID = 1")), 0);
}

TEST(IbDataSet, AFailedInsertKeepsItsKeyForTheRetry)
{
    Persons p;
    QString message;
    p.ds.OnPostError = [&](TDataSet *, const Exception &e, TDataAction &action) {
        message = e.Message();
        action = daAbort;
    };
    p.ds.Open();
    p.ds.Append();
    p.F("MENGE")->SetAsInteger(-1);
    // The key is drawn before the insert reaches the check constraint, so the refused row already
    // has its ID. The second Post must find it filled and draw no other.
    EXPECT_THROW(p.ds.Post(), EAbort);
    EXPECT_EQ(p.ds.State(), dsInsert);
    const qint64 key = p.F("ID")->AsLargeInt();
    EXPECT_GT(key, 0);
    p.F("MENGE")->SetAsInteger(1);
    // Emptied so that a failure of the second Post prints its own message and not the one left
    // from the first.
    message.clear();
    EXPECT_NO_THROW(p.ds.Post()) << message.toStdString();
    EXPECT_EQ(p.F("ID")->AsLargeInt(), key); // one key per new row
}

TEST(IbDataSet, CommitRetainingKeepsTheCursorAndACommitClosesTheDataSet)
{
    Persons p;
    // Enough rows that the cursor still has some to fetch after the commit. Their keys start at
    // 1000, so they sort behind persons 1 to 3 and the total for this MANDANTID is 303.
    for (int i = 0; i < 300; ++i)
        p.Exec(QStringLiteral("INSERT INTO PERSON (ID, MANDANTID) VALUES (%1, 1)").arg(1000 + i));
    p.tr.CommitRetaining();
    p.ds.Open();
    // Two steps from the first record lead to RecNo 3, which is ID 3, the row checked at the end.
    p.ds.MoveBy(2);
    p.ds.Edit();
    p.F("NAME")->SetAsString(QStringLiteral("vor dem Commit"));
    p.ds.Post();
    p.tr.CommitRetaining();
    EXPECT_TRUE(p.ds.Active());
    EXPECT_EQ(p.ds.RecNo(), 3);
    p.ds.Last(); // the cursor still fetches
    EXPECT_EQ(p.ds.RecordCount(), 303);

    p.ds.First();
    p.ds.Edit();
    p.F("NAME")->SetAsString(QStringLiteral("verworfen"));
    // The commit arrives in the middle of an edit. It closes the dataset without posting, so the
    // typed text never reaches row 1, whereas the change posted earlier to row 3 stays.
    p.tr.Commit();
    EXPECT_FALSE(p.ds.Active());
    p.tr.StartTransaction();
    EXPECT_EQ(p.Text(QStringLiteral("SELECT NAME FROM PERSON WHERE ID = 3")), QStringLiteral("vor dem Commit"));
    EXPECT_EQ(p.Text(QStringLiteral("SELECT NAME FROM PERSON WHERE ID = 1")), QStringLiteral("Person 1"));
}

TEST(IbDataSet, ExactAmountsRoundTrip)
{
    Persons p;
    p.ds.Open();
    auto *betrag = static_cast<TBCDField *>(p.F("BETRAG"));
    EXPECT_EQ(betrag->Size(), 2);
    p.ds.Edit();
    // In binary floating point the sum is slightly more than 0.3. The field has two decimals, so
    // exactly 0.30 must be stored.
    betrag->SetAsFloat(0.1 + 0.2);
    p.ds.Post();
    p.ds.Next();
    p.ds.Edit();
    // The same field object now serves the second row, since a field shows whichever record is
    // current. The text uses a decimal comma, while the server's own text below has a point.
    betrag->SetAsString(QStringLiteral("9999999999999,99"));
    p.ds.Post();
    EXPECT_EQ(p.Text(QStringLiteral("SELECT BETRAG FROM PERSON WHERE ID = 1")), QStringLiteral("0.30"));
    EXPECT_EQ(p.Text(QStringLiteral("SELECT BETRAG FROM PERSON WHERE ID = 2")), QStringLiteral("9999999999999.99"));
    p.ds.Close();
    p.ds.Open();
    // Looked up again, because the dataset was closed and reopened in between.
    betrag = static_cast<TBCDField *>(p.F("BETRAG"));
    betrag->SetDisplayFormat(QStringLiteral("0.00"));
    EXPECT_EQ(betrag->DisplayText(), QStringLiteral("0,30"));
    p.ds.Next();
    // AsScaled gives the amount in hundredths: 9999999999999,99 becomes 999999999999999, with no
    // digit lost on the way through the database.
    EXPECT_EQ(betrag->AsScaled(), 999999999999999);
}

TEST(IbDataSet, UmlautsRoundTripAndTextTheCodePageCannotHoldIsRefused)
{
    Persons p;
    p.ds.Open();
    p.ds.Edit();
    // The euro sign and the dash lie outside Latin-1, so this text also shows that the column
    // takes more than that character set.
    p.F("NAME")->SetAsString(QStringLiteral("Jörg Weiß – 5 €"));
    p.F("NOTIZ")->SetAsString(QStringLiteral("Straße\r\nÄnderung"));
    p.ds.Post();
    p.ds.Close();
    p.ds.Open();
    EXPECT_EQ(p.F("NAME")->AsString(), QStringLiteral("Jörg Weiß – 5 €"));
    EXPECT_EQ(p.F("NOTIZ")->AsString(), QStringLiteral("Straße\r\nÄnderung"));

    int postErrors = 0;
    // Would turn an error into a silent abort if it were called. The counter proves that the code
    // page check goes past this handler and reaches the caller with its own text.
    p.ds.OnPostError = [&](TDataSet *, const Exception &, TDataAction &action) {
        ++postErrors;
        action = daAbort;
    };
    p.ds.Edit();
    p.F("NAME")->SetAsString(QStringLiteral("Łódź"));
    const QString error = TestEnv::ExceptionText<EDatabaseError>([&] { p.ds.Post(); });
    EXPECT_EQ(error, QStringLiteral("Das Feld \"NAME\" enthält das Zeichen \"Ł\", das in der Datenbank nicht "
                                    "gespeichert werden kann."));
    EXPECT_EQ(postErrors, 0); // shown, not turned into a silent abort
    EXPECT_EQ(p.ds.State(), dsEdit);
    EXPECT_EQ(p.Text(QStringLiteral("SELECT NAME FROM PERSON WHERE ID = 1")), QStringLiteral("Jörg Weiß – 5 €"));
    // A field that no statement writes is not checked.
    p.ds.Cancel();
    p.ds.Edit();
    // KENNUNG appears in neither the insert nor the update, so a character that cannot be stored
    // does not stop the post.
    p.F("KENNUNG")->SetAsString(QStringLiteral("Ω"));
    EXPECT_NO_THROW(p.ds.Post());
}

// A buffered row keeps its text as fetched until it is read; an edit, a
// cancel and a post each leave the other values of the row as they were.
TEST(IbDataSet, AnEditedRowKeepsTheValuesItDidNotChange)
{
    Persons p;
    p.Exec(QStringLiteral("UPDATE PERSON SET NAME = '\u20ac 5', MENGE = 3, GEAENDERT = '2026-12-16 08:30:00', "
                          "NOTIZ = 'Notiz', KENNUNG = 'K1' WHERE ID = 1"));
    p.ds.Open();
    p.ds.Edit();
    p.F("NAME")->SetAsString(QStringLiteral("verworfen"));
    p.ds.Cancel();
    EXPECT_EQ(p.F("NAME")->AsString(), QStringLiteral("\u20ac 5"));
    // Only MENGE changes, but the update also sends NAME, BETRAG and NOTIZ. Values that were
    // fetched and not touched must therefore go back to the server unharmed.
    p.ds.Edit();
    p.F("MENGE")->SetAsInteger(4);
    p.ds.Post();
    EXPECT_EQ(p.F("NAME")->AsString(), QStringLiteral("\u20ac 5"));
    // The column has a fixed width of four, so the stored K1 comes back padded with two spaces.
    EXPECT_EQ(p.F("KENNUNG")->AsString(), QStringLiteral("K1  "));
    EXPECT_EQ(p.F("NOTIZ")->AsString(), QStringLiteral("Notiz"));
    EXPECT_EQ(p.F("GEAENDERT")->AsDateTime(), QDateTime(QDate(2026, 12, 16), QTime(8, 30)));
    p.ds.Edit();
    p.F("NAME")->Clear();
    p.ds.Post();
    // Leaves the row and returns, so that the null is read from the buffered record and not from
    // the state just after posting.
    p.ds.Next();
    p.ds.Prior();
    EXPECT_TRUE(p.F("NAME")->IsNull());
    EXPECT_EQ(p.F("MENGE")->AsInteger(), 4);
    // COALESCE puts a marker in place of NULL, which tells a cleared field apart from one stored
    // as empty text.
    EXPECT_EQ(p.Text(QStringLiteral("SELECT COALESCE(NAME, '<null>') FROM PERSON WHERE ID = 1")), QStringLiteral("<null>"));
}

TEST(IbDataSet, RefreshStatementReadsBackWhatTheServerSet)
{
    Persons p;
    // The trigger builds KENNUNG from MENGE: 7 gives T7. The dataset never writes that column, so
    // the new value can only appear through the refresh statement that runs as part of Post.
    p.Exec(QStringLiteral("CREATE TRIGGER PERSON_BU FOR PERSON BEFORE INSERT OR UPDATE AS "
                          "BEGIN NEW.KENNUNG = 'T' || NEW.MENGE; END"));
    p.tr.CommitRetaining();
    p.ds.SetRefreshSQL(QStringLiteral("SELECT * FROM PERSON WHERE ID = :ID"));
    p.ds.Open();
    p.ds.Edit();
    p.F("MENGE")->SetAsInteger(7);
    p.ds.Post();
    EXPECT_EQ(p.F("KENNUNG")->AsString(), QStringLiteral("T7  "));

    p.Exec(QStringLiteral("UPDATE PERSON SET NAME = 'von außen' WHERE ID = 1"));
    // Here the row was changed behind the dataset's back; an explicit Refresh runs the same
    // statement for the current ID.
    p.ds.Refresh();
    EXPECT_EQ(p.F("NAME")->AsString(), QStringLiteral("von außen"));
}

// With no refresh statement set, Refresh runs the whole select again and must then return to the
// record it stood on, here the second.
TEST(IbDataSet, RefreshWithoutStatementReadsAllAgain)
{
    Persons p;
    p.ds.SetGeneratorField({});
    p.ds.Open();
    p.ds.Next();
    p.Exec(QStringLiteral("UPDATE PERSON SET NAME = 'neu gelesen' WHERE ID = 2"));
    p.ds.Refresh();
    EXPECT_EQ(p.ds.RecNo(), 2);
    EXPECT_EQ(p.F("NAME")->AsString(), QStringLiteral("neu gelesen"));
}

// A query by itself is read-only. An update object, attached while the query is closed, makes it
// editable, and each kind of change needs its own statement: with only a modify statement, Append
// still works and the missing insert is reported at Post.
TEST(IbDataSet, QueryWithUpdateObject)
{
    IbFixture f;
    TIBQuery query;
    query.SetDatabase(&f.db);
    query.SetTransaction(&f.tr);
    query.SetSQL(QStringLiteral("SELECT ID, NAME FROM PERSON ORDER BY ID"));
    query.Open();
    EXPECT_FALSE(query.CanModify());
    EXPECT_THROW(query.Edit(), EDatabaseError);
    query.Close();

    TIBUpdateSQL update;
    update.SetModifySQL(QStringLiteral("UPDATE PERSON SET NAME = :NAME WHERE ID = :OLD_ID"));
    query.SetUpdateObject(&update);
    query.Open();
    query.Edit();
    query.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("über die Abfrage"));
    query.Post();
    EXPECT_EQ(f.Text(QStringLiteral("SELECT NAME FROM PERSON WHERE ID = 1")), QStringLiteral("über die Abfrage"));
    // No insert statement: inserting is refused when posting, the row stays.
    query.Append();
    query.FieldByName(QStringLiteral("ID"))->SetAsInteger(77);
    EXPECT_THROW(query.Post(), EDatabaseError);
    EXPECT_EQ(query.State(), dsInsert);
}

TEST(IbDataSet, EditedInAGridAndClosedWithItsTransaction)
{
    Persons p;
    // Source, model and view are declared after the fixture, so they are destroyed before the
    // dataset they show.
    TDataSource source;
    source.SetDataSet(&p.ds);
    TDataSetTableModel model;
    model.SetDataSource(&source);
    QTableView view;
    model.BindView(&view);
    p.ds.Open();
    p.ds.FetchAll();
    ASSERT_EQ(model.rowCount(), 3);
    const int name = model.FieldColumn(p.F("NAME"));
    EXPECT_EQ(model.index(2, name).data().toString(), QStringLiteral("Person 3"));
    // Writing through the model puts the dataset into edit on the third record; nothing is sent
    // until the current row changes.
    EXPECT_TRUE(model.setData(model.index(2, name), QStringLiteral("Gitter")));
    view.setCurrentIndex(model.index(0, name)); // leaving the row posts it
    EXPECT_EQ(p.Text(QStringLiteral("SELECT NAME FROM PERSON WHERE ID = 3")), QStringLiteral("Gitter"));

    p.tr.Rollback();
    EXPECT_FALSE(p.ds.Active());
    EXPECT_EQ(model.rowCount(), 0);
    p.tr.StartTransaction();
    {
        // Lives only in this inner block, so it is destroyed while the dataset is still open on
        // it, without an explicit Commit or Rollback.
        TIBTransaction own;
        own.SetDefaultDatabase(&p.db);
        own.StartTransaction();
        p.ds.SetTransaction(&own);
        p.ds.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(1);
        p.ds.Open();
        EXPECT_EQ(p.F("NAME")->AsString(), QStringLiteral("Person 1"));
    } // the transaction goes (rolling back): the dataset closes with it
    EXPECT_FALSE(p.ds.Active());
}

TEST(IbDataSet, AnInsertedRowIsNotFetchedASecondTime)
{
    // The engine's cursor sees rows its own transaction inserts later, so
    // a row posted before the fetching ended would come again.
    Persons p;
    p.ds.Open();
    // Guards the premise: if all three rows were buffered at Open, the cursor would have nothing
    // left to deliver and the test would pass without proving anything.
    ASSERT_LT(p.ds.BufferedCount(), 3) << "the test needs rows left to fetch";
    p.ds.Insert();
    p.F("NAME")->SetAsString(QStringLiteral("Neu"));
    p.ds.Post(); // key from NEXTID: sorts after every other row
    p.ds.FetchAll();
    int copies = 0;
    // Counts by walking the rows, since a second copy would show up here as a separate record. The
    // expected total is the three old rows plus the new one.
    for (p.ds.First(); !p.ds.Eof(); p.ds.Next())
        copies += p.F("NAME")->AsString() == QStringLiteral("Neu") ? 1 : 0;
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(p.ds.RecordCount(), 4);
}

// A text set by code that its column cannot hold is refused whole; what is
// stored stays, and a fitting text is stored to its last character.
TEST(IbDataSet, ATextLongerThanItsColumnIsRefusedNotCut)
{
    Persons p;
    p.ds.Open();
    p.ds.Edit();
    // The length is 7 + 65536 = 65543. Kept in 16 bits that would wrap to 7, and exactly "Schmidt"
    // would look like a fitting text, so this length catches a cut that a slightly too long text
    // would not.
    const QString tooLong = QStringLiteral("Schmidt") + QString(65536, QLatin1Char('X'));
    const QString error = TestEnv::ExceptionText<EDatabaseError>([&] { p.F("NAME")->SetAsString(tooLong); });
    EXPECT_EQ(error, QStringLiteral("Der Text für das Feld \"NAME\" ist länger als 40 Zeichen."));
    EXPECT_EQ(p.F("NAME")->AsString(), QStringLiteral("Person 1"));
    p.ds.Cancel();
    EXPECT_EQ(p.Text(QStringLiteral("SELECT NAME FROM PERSON WHERE ID = 1")), QStringLiteral("Person 1"));

    // Beneath the field, the statement refuses the same text too.
    TIBSQL &update = p.sql;
    update.SetSQL(QStringLiteral("UPDATE PERSON SET NAME = :NAME WHERE ID = 1"));
    update.ParamByName(QStringLiteral("NAME")).SetAsString(tooLong);
    EXPECT_EQ(TestEnv::ExceptionText<EIBTextTooLong>([&] { update.ExecQuery(); }),
              QStringLiteral("Der Text für NAME ist 65543 Zeichen lang, erlaubt sind höchstens 40."));
    EXPECT_EQ(p.Text(QStringLiteral("SELECT NAME FROM PERSON WHERE ID = 1")), QStringLiteral("Person 1"));

    p.ds.Edit();
    // Exactly 40 characters, the longest text the column takes, must pass both checks.
    p.F("NAME")->SetAsString(QString(40, QLatin1Char('Y')));
    p.ds.Post();
    EXPECT_EQ(p.Text(QStringLiteral("SELECT NAME FROM PERSON WHERE ID = 1")), QString(40, QLatin1Char('Y')));
}

TEST(IbDataSet, WithAutoCommitAPostOrDeleteWhoseCommitFailsKeepsItsRowAndWritesItOnceLater)
{
    struct Case
    {
        const char *name;
        char step; // 'i' insert, 'e' edit, 'd' delete
    };
    const Case cases[] = {{"insert", 'i'}, {"edit", 'e'}, {"delete", 'd'}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Persons p;
        // The engine refuses every commit while a row is named "Gesperrt"
        // or person 2 is gone.
        p.Exec(QStringLiteral("CREATE EXCEPTION E_KEIN_COMMIT 'Kein Commit'"));
        p.tr.CommitRetaining();
        // A trigger on commit lets the statement itself succeed and fails only the commit that
        // follows. Creating it can be committed because person 2 exists and nobody is named
        // "Gesperrt" yet.
        p.Exec(QStringLiteral("CREATE TRIGGER T_KEIN_COMMIT ON TRANSACTION COMMIT AS BEGIN IF (EXISTS (SELECT 1 "
                              "FROM PERSON WHERE NAME = 'Gesperrt') OR NOT EXISTS (SELECT 1 FROM PERSON WHERE ID = "
                              "2)) THEN EXCEPTION E_KEIN_COMMIT; END"));
        p.tr.CommitRetaining();
        p.ds.SetAutoCommit(true);
        p.ds.Open();
        p.ds.FetchAll();
        if (c.step == 'd') {
            // It has to be person 2, because the trigger blocks the commit only when that row is
            // missing. After the failure the row is back both in the buffer, as the current one,
            // and in the table.
            ASSERT_TRUE(p.ds.Locate(QStringLiteral("ID"), 2));
            EXPECT_THROW(p.ds.Delete(), Exception);
            EXPECT_EQ(p.ds.RecordCount(), 3);
            EXPECT_EQ(p.F("ID")->AsInteger(), 2);
            EXPECT_EQ(p.Int64(QStringLiteral("SELECT COUNT(*) FROM PERSON WHERE ID = 2")), 1);
            continue;
        }
        if (c.step == 'i')
            p.ds.Append();
        else
            p.ds.Edit();
        // Remembers whether the row is being inserted or edited; the failed Post must return to
        // that same state, or the retry would run the wrong statement.
        const TDataSetState typed = p.ds.State();
        p.F("NAME")->SetAsString(QStringLiteral("Gesperrt"));
        EXPECT_THROW(p.ds.Post(), Exception);
        EXPECT_EQ(p.ds.State(), typed);
        EXPECT_EQ(p.F("NAME")->AsString(), QStringLiteral("Gesperrt"));
        // The write was taken back along with the failed commit. Otherwise the retry of an insert
        // would meet its own earlier row.
        EXPECT_EQ(p.Int64(QStringLiteral("SELECT COUNT(*) FROM PERSON WHERE NAME = 'Gesperrt'")), 0);

        p.F("NAME")->SetAsString(QStringLiteral("Frei"));
        p.ds.Post();
        EXPECT_EQ(p.ds.State(), dsBrowse);
        // Committed: another connection sees it, once.
        DbTest::Session other(p.db.DatabaseName());
        other.Exec(QStringLiteral("SELECT COUNT(*) FROM PERSON WHERE NAME = 'Frei'"));
        EXPECT_EQ(other.sql.Field(0).AsInt64(), 1);
        other.sql.Close();
        // The fixture has five persons. An insert makes six, and a seventh would mean that the
        // first attempt was written as well; an edit leaves five.
        EXPECT_EQ(p.Int64(QStringLiteral("SELECT COUNT(*) FROM PERSON")), c.step == 'i' ? 6 : 5);
    }
}

TEST(IbDataSet, WithAutoCommitAWriteWhoseReadingBackFailsIsTakenBackBeforeALaterCommit)
{
    Persons p;
    // Reading a row named "Fehler" back fails after the change was written.
    p.ds.SetRefreshSQL(QStringLiteral("SELECT P.*, 1 / (CASE WHEN P.NAME = 'Fehler' THEN 0 ELSE 1 END) AS PRUEFUNG "
                                      "FROM PERSON P WHERE P.ID = :ID"));
    p.ds.SetAutoCommit(true);
    p.ds.Open();
    p.ds.Edit();
    p.F("NAME")->SetAsString(QStringLiteral("Fehler"));
    EXPECT_THROW(p.ds.Post(), Exception);
    EXPECT_EQ(p.ds.State(), dsEdit);
    // Another record's save commits the transaction: the failed change is
    // not in it.
    p.tr.CommitRetaining();
    // Counts through a connection of its own, which sees committed rows only; the fixture's
    // transaction would also see its own uncommitted changes.
    const auto stored = [&p](const QString &name) {
        DbTest::Session other(p.db.DatabaseName());
        other.Exec(QStringLiteral("SELECT COUNT(*) FROM PERSON WHERE NAME = '%1'").arg(name));
        const qint64 count = other.sql.Field(0).AsInt64();
        other.sql.Close();
        return count;
    };
    EXPECT_EQ(stored(QStringLiteral("Fehler")), 0);

    // Continues the same edit, with no new Edit call. This time the reading back succeeds and the
    // post commits by itself, so the other connection finds the row.
    p.F("NAME")->SetAsString(QStringLiteral("Richtig"));
    p.ds.Post();
    EXPECT_EQ(p.ds.State(), dsBrowse);
    EXPECT_EQ(stored(QStringLiteral("Richtig")), 1);
    EXPECT_EQ(stored(QStringLiteral("Fehler")), 0);
}
