// Fields of a database dataset: classes chosen from the columns, the
// factory a descendant overrides, persistent fields, fetching on demand and
// the values each kind of column reads back.

#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibquery.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tbcdfield.h"
#include "platform/vcl/tdatefield.h"
#include "platform/vcl/tfloatfield.h"
#include "platform/vcl/tintegerfield.h"
#include "platform/vcl/tlargeintfield.h"
#include "platform/vcl/tmemofield.h"
#include "platform/vcl/tsmallintfield.h"
#include "platform/vcl/tstringfield.h"
#include "platform/vcl/ttimefield.h"
#include "tests/platform/ibx/tst_ibdataset_support.h"

#include <gtest/gtest.h>

namespace {

// A flag field as a descendant would declare it: positive means True.
class TFlagField : public TIntegerField
{
public:
    // Negative numbers and zero both read as False, so this is not the same as a test for
    // non-zero.
    bool GetAsBoolean() const override { return GetAsLargeInt() > 0; }
};

// The dataset calls CreateField for columns that have no persistent field. Only ftInteger is
// replaced here; all other types must go on to TIBQuery, or their columns would lose their usual
// classes.
class TFlagQuery : public TIBQuery
{
protected:
    std::unique_ptr<TField> CreateField(const TFieldDef &def) override
    {
        if (def.DataType == ftInteger)
            return std::make_unique<TFlagField>();
        return TIBQuery::CreateField(def);
    }
};

// Persistent fields and OnCalcFields must be set up before this call, since opening binds the
// fields and reads the first row. Callers declare the fixture before the query, so that the query
// is destroyed while its database and transaction still exist. The ORDER BY matters: tests rely on
// the row with the lowest ID coming first.
void OpenPersons(TIBQuery &query, IbFixture &f, const QString &sql = QStringLiteral("SELECT * FROM PERSON ORDER BY ID"))
{
    query.SetDatabase(&f.db);
    query.SetTransaction(&f.tr);
    query.SetSQL(sql);
    query.Open();
}

} // namespace

TEST(IbDataSetFields, ClassesFollowTheColumns)
{
    IbFixture f;
    TIBQuery query;
    OpenPersons(query, f);
    // Size is the length in characters for ftString and the number of decimals for ftBCD; for the
    // other types it is not compared, and the 0 is only a filler.
    const struct { const char *name; TFieldType type; int size; bool required; bool rightAligned; } cases[] = {
        {"ID", ftLargeint, 0, true, true},       {"MANDANTID", ftLargeint, 0, true, true},
        {"NAME", ftString, 40, false, false},    {"BETRAG", ftBCD, 2, false, true},
        {"MENGE", ftSmallint, 0, false, true},   {"ANZAHL", ftInteger, 0, false, true},
        {"DATUM", ftDate, 0, false, false},      {"ZEIT", ftTime, 0, false, false},
        {"GEAENDERT", ftDateTime, 0, false, false}, {"FAKTOR", ftFloat, 0, false, true},
        {"NOTIZ", ftMemo, 0, false, false},      {"KENNUNG", ftString, 4, false, false},
    };
    // Without the count, a column that the table above does not list would go unnoticed.
    ASSERT_EQ(query.FieldCount(), int(std::size(cases)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TField *field = query.FieldByName(QLatin1String(c.name));
        EXPECT_EQ(field->DataType(), c.type);
        if (c.type == ftString || c.type == ftBCD) {
            EXPECT_EQ(field->Size(), c.size);
        }
        EXPECT_EQ(field->Required(), c.required);
        EXPECT_EQ(bool(field->Alignment() & Qt::AlignRight), c.rightAligned);
    }
    // DataType() is only a value the field reports; the casts check the class of the object
    // itself.
    EXPECT_NE(dynamic_cast<TSmallintField *>(query.FieldByName(QStringLiteral("MENGE"))), nullptr);
    EXPECT_NE(dynamic_cast<TMemoField *>(query.FieldByName(QStringLiteral("NOTIZ"))), nullptr);
    // Field numbers start at 1: NAME is the third column and has number 3.
    EXPECT_EQ(query.FieldByName(QStringLiteral("NAME"))->FieldNo(), 3);
}

TEST(IbDataSetFields, ADescendantChoosesItsOwnFieldClass)
{
    IbFixture f;
    // The rows with the IDs 1, 2 and 3 get -1, 0 and 1, one value on each side of the flag's limit
    // and the limit itself.
    f.Exec(QStringLiteral("UPDATE PERSON SET ANZAHL = ID - 2"));
    TFlagQuery query;
    OpenPersons(query, f);
    // The field object stays the same while the cursor moves and reads the current row each time,
    // so the pointer is fetched once.
    TField *anzahl = query.FieldByName(QStringLiteral("ANZAHL"));
    ASSERT_NE(dynamic_cast<TFlagField *>(anzahl), nullptr);
    EXPECT_NE(dynamic_cast<TSmallintField *>(query.FieldByName(QStringLiteral("MENGE"))), nullptr);
    EXPECT_FALSE(anzahl->AsBoolean()); // -1
    query.Next();
    EXPECT_FALSE(anzahl->AsBoolean()); // 0
    query.Next();
    EXPECT_TRUE(anzahl->AsBoolean()); // 1
}

TEST(IbDataSetFields, PersistentFieldsAndCalculatedOnes)
{
    IbFixture f;
    TIBQuery query;
    // The fields register with the query that is passed to them; the test does not delete them.
    // The length 20 and the 4 decimals differ from the columns on purpose of the checks below.
    auto *id = new TLargeintField(&query, QStringLiteral("ID"));
    auto *name = new TStringField(&query, QStringLiteral("NAME"), 20);
    auto *betrag = new TBCDField(&query, QStringLiteral("BETRAG"), 4);
    betrag->SetDisplayFormat(QStringLiteral("0.00"));
    auto *calc = new TStringField(&query, QStringLiteral("CALC_NAME"), 60);
    calc->SetFieldKind(fkCalculated);
    // The handler runs for a row once its column values are there, so it can read NAME. It must be
    // set before opening, because the first row is calculated then.
    query.OnCalcFields = [&](TDataSet *) { calc->SetAsString(name->AsString().toUpper()); };
    OpenPersons(query, f);
    // As soon as persistent fields exist, no others are created: there are four fields, although
    // the statement selects all twelve columns.
    EXPECT_EQ(query.FieldCount(), 4);
    EXPECT_EQ(calc->AsString(), QStringLiteral("PERSON 1"));
    // The point in the format "0.00" only marks the place of the decimal separator; the text
    // itself has the German comma.
    EXPECT_EQ(betrag->DisplayText(), QStringLiteral("1,25"));
    // The columns decide length, decimals and NOT NULL.
    EXPECT_EQ(name->Size(), 40);
    EXPECT_EQ(betrag->Size(), 2);
    // AsScaled counts in units of the last decimal: 1.25 with the column's 2 decimals is 125. Had
    // the declared 4 decimals been kept, it would be 12500.
    EXPECT_EQ(betrag->AsScaled(), 125);
    EXPECT_TRUE(id->Required());
    query.Close();
    // Persistent fields outlive closing, so the pointers above stay usable and the query could be
    // opened again with them.
    EXPECT_EQ(query.FieldCount(), 4);
}

TEST(IbDataSetFields, RowsAreFetchedAsTheCursorMoves)
{
    IbFixture f;
    // The new rows have the IDs 100 to 2099 and share MANDANTID 3, by which the query below picks
    // them out.
    for (int i = 0; i < 2000; ++i)
        f.Exec(QStringLiteral("INSERT INTO PERSON (ID, MANDANTID, DATUM, ZEIT, GEAENDERT, FAKTOR) VALUES "
                              "(%1, 3, '2026-12-16', '12:34:56', '2026-12-16 12:34:56.789', 0.5)")
                   .arg(100 + i));
    TIBQuery query;
    OpenPersons(query, f, QStringLiteral("SELECT * FROM PERSON WHERE MANDANTID = 3 ORDER BY ID"));
    // RecordCount is the number of rows fetched so far, not the size of the result. Opening
    // fetches just the first row.
    EXPECT_EQ(query.RecordCount(), 1);
    EXPECT_FALSE(query.AllFetched());
    EXPECT_EQ(static_cast<TDateField *>(query.FieldByName(QStringLiteral("DATUM")))->AsDate(), QDate(2026, 12, 16));
    EXPECT_EQ(static_cast<TTimeField *>(query.FieldByName(QStringLiteral("ZEIT")))->AsTime(), QTime(12, 34, 56));
    EXPECT_EQ(query.FieldByName(QStringLiteral("GEAENDERT"))->AsDateTime(),
              QDateTime(QDate(2026, 12, 16), QTime(12, 34, 56, 789)));
    EXPECT_DOUBLE_EQ(query.FieldByName(QStringLiteral("FAKTOR"))->AsFloat(), 0.5);
    // From row 1, 99 steps lead to row 100, and nothing beyond it is fetched.
    query.MoveBy(99);
    EXPECT_EQ(query.RecordCount(), 100);
    // Locate goes on fetching until it finds a match. ID 1500 is row 1500 - 100 + 1 = 1401, so
    // exactly that many rows have been read.
    EXPECT_TRUE(query.Locate(QStringLiteral("ID"), 1500));
    EXPECT_EQ(query.RecordCount(), 1401);
    query.FetchAll();
    EXPECT_EQ(query.RecordCount(), 2000);
    // FetchAll reads the 599 remaining rows without moving the cursor: the current row is still
    // the one that Locate found.
    EXPECT_EQ(query.FieldByName(QStringLiteral("ID"))->AsInteger(), 1500);
}

// Rows go from the engine's row buffer into the buffer of the dataset; each
// kind of column reads back as it was written, NULL apart from empty text.
TEST(IbDataSetFields, EveryKindOfColumnReadsBackFromTheBufferedRow)
{
    IbFixture f;
    // The values follow the order of the table's columns. Among them are the largest SMALLINT, the
    // smallest INTEGER and the last millisecond of a day, where a buffer that is too narrow or a
    // rounded time would show.
    f.sql.SetSQL(QStringLiteral("INSERT INTO PERSON VALUES (6, 3, :NAME, -12.34, 32767, -2147483648, '1899-12-30', "
                                "'23:59:59.999', '2026-03-05 10:05:07.005', 0.1, :NOTIZ, 'ab')"));
    f.sql.ParamByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("\u20ac M\u00fcller"));
    f.sql.ParamByName(QStringLiteral("NOTIZ")).SetAsString(QString(300, QChar(0xDF)));
    f.sql.ExecQuery();
    // Only NAME is given besides the two required numbers, and it is empty text; the nine columns
    // left out become NULL.
    f.Exec(QStringLiteral("INSERT INTO PERSON (ID, MANDANTID, NAME) VALUES (7, 3, '')"));
    TIBQuery query;
    OpenPersons(query, f, QStringLiteral("SELECT * FROM PERSON WHERE MANDANTID = 3 ORDER BY ID"));
    const auto text = [&](const char *name) { return query.FieldByName(QLatin1String(name))->AsString(); };
    EXPECT_EQ(text("NAME"), QStringLiteral("\u20ac M\u00fcller"));
    EXPECT_EQ(static_cast<TBCDField *>(query.FieldByName(QStringLiteral("BETRAG")))->AsScaled(), -1234);
    EXPECT_EQ(query.FieldByName(QStringLiteral("MENGE"))->AsInteger(), 32767);
    EXPECT_EQ(query.FieldByName(QStringLiteral("ANZAHL"))->AsLargeInt(), -2147483648LL);
    EXPECT_EQ(static_cast<TDateField *>(query.FieldByName(QStringLiteral("DATUM")))->AsDate(), QDate(1899, 12, 30));
    EXPECT_EQ(static_cast<TTimeField *>(query.FieldByName(QStringLiteral("ZEIT")))->AsTime(), QTime(23, 59, 59, 999));
    EXPECT_EQ(query.FieldByName(QStringLiteral("GEAENDERT"))->AsDateTime(),
              QDateTime(QDate(2026, 3, 5), QTime(10, 5, 7, 5)));
    EXPECT_DOUBLE_EQ(query.FieldByName(QStringLiteral("FAKTOR"))->AsFloat(), 0.1);
    EXPECT_EQ(text("NOTIZ"), QString(300, QChar(0xDF)));
    // A CHAR column is filled up with blanks: 'ab' in KENNUNG, four characters long, comes back
    // with two blanks that the field does not remove.
    EXPECT_EQ(text("KENNUNG"), QStringLiteral("ab  "));
    query.Next();
    // Empty text and NULL both give an empty string, so only IsNull tells them apart.
    EXPECT_FALSE(query.FieldByName(QStringLiteral("NAME"))->IsNull());
    EXPECT_EQ(text("NAME"), QString());
    for (const char *name : {"BETRAG", "MENGE", "ANZAHL", "DATUM", "ZEIT", "GEAENDERT", "FAKTOR", "NOTIZ", "KENNUNG"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(query.FieldByName(QLatin1String(name))->IsNull());
    }
}

// A persistent field of another type than its column converts the value
// as the column's own reading does.
TEST(IbDataSetFields, APersistentFieldOfAnotherTypeConvertsTheColumn)
{
    IbFixture f;
    f.Exec(QStringLiteral("UPDATE PERSON SET BETRAG = -2.5, ANZAHL = 7, DATUM = '2026-12-16' WHERE ID = 1"));
    TIBQuery query;
    auto *betrag = new TIntegerField(&query, QStringLiteral("BETRAG"));
    auto *anzahl = new TFloatField(&query, QStringLiteral("ANZAHL"));
    auto *id = new TStringField(&query, QStringLiteral("ID"), 10);
    OpenPersons(query, f, QStringLiteral("SELECT ID, BETRAG, ANZAHL FROM PERSON ORDER BY ID"));
    // -2.5 shows the rule: rounding up at the half or rounding to the even number would both give
    // -2.
    EXPECT_EQ(betrag->AsInteger(), -3); // half away from zero
    EXPECT_DOUBLE_EQ(anzahl->AsFloat(), 7.0);
    EXPECT_EQ(id->AsString(), QStringLiteral("1"));
}

// Through a Unicode connection text arrives as UTF-8: a VARCHAR keeps every
// character, a CHAR is cut to its length in characters.
TEST(IbDataSetFields, UnicodeConnectionTextReadsBackWhole)
{
    const QString path = DbTest::NewDatabaseFile();
    // The character set is fixed when the connection is made, so this test logs in to a database
    // of its own instead of using the fixture.
    DbTest::Session s(path, 3, DbTest::LoginParams() << QStringLiteral("lc_ctype=UTF8"));
    s.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER, U VARCHAR(10) CHARACTER SET UTF8, "
                          "C CHAR(3) CHARACTER SET UTF8)"));
    // The engine lets a new table be used only after the statement that creates it is committed.
    // CommitRetaining does so and keeps the transaction active for the INSERT.
    s.tr.CommitRetaining();
    s.Exec(QStringLiteral("INSERT INTO T VALUES (1, '\u0141\u00f3d\u017a \u4e2d', '\u00e4')"));
    TIBQuery query;
    query.SetDatabase(&s.db);
    query.SetTransaction(&s.tr);
    query.SetSQL(QStringLiteral("SELECT U, C FROM T"));
    query.Open();
    EXPECT_EQ(query.FieldByName(QStringLiteral("U"))->AsString(), QStringLiteral("\u0141\u00f3d\u017a \u4e2d"));
    EXPECT_EQ(query.FieldByName(QStringLiteral("C"))->AsString(), QStringLiteral("\u00e4  "));
}

TEST(IbDataSetFields, OpenFailuresLeaveTheQueryClosed)
{
    IbFixture f;
    TIBQuery query;
    query.SetDatabase(&f.db);
    query.SetTransaction(&f.tr);
    EXPECT_THROW(query.Open(), EDatabaseError); // no text
    query.SetSQL(QStringLiteral("SELECT * FROM FEHLT"));
    EXPECT_THROW(query.Open(), EDatabaseError);
    EXPECT_FALSE(query.Active());
    // A failed opening must not leave behind fields that were created for it.
    EXPECT_EQ(query.FieldCount(), 0);
    // Commit ends the transaction, unlike CommitRetaining. The next statement is valid, so the
    // inactive transaction alone makes Open fail: the query does not start one by itself.
    f.tr.Commit();
    query.SetSQL(QStringLiteral("SELECT * FROM PERSON"));
    EXPECT_THROW(query.Open(), EDatabaseError); // transaction not active
}

// The engine keeps a NUMERIC(15,2) in 64 bits and would take 17 digits: an
// exact decimal field takes the digits its column declares, from a table, a
// view or a domain, also as a persistent field, and refuses one more in
// German; a computed column is bound by 64 bits only.
TEST(IbDataSetFields, ExactDecimalsHoldTheDigitsTheirColumnsDeclare)
{
    IbFixture f;
    for (const char *statement :
         {"CREATE DOMAIN D_BETRAG AS NUMERIC(9,2)",
          "CREATE TABLE KONTO (ID INTEGER NOT NULL PRIMARY KEY, SALDO NUMERIC(15,2), GROSS NUMERIC(18,2), "
          "KLEIN D_BETRAG)",
          "CREATE VIEW VW_KONTO (ID, SALDO) AS SELECT ID, SALDO FROM KONTO", "INSERT INTO KONTO VALUES (1, 0, 0, 0)"}) {
        f.Exec(QLatin1String(statement));
        // Each statement builds on the one before: the table needs the domain, and the view needs
        // the table. So each is committed before the next one runs.
        f.tr.CommitRetaining();
    }
    // NUMERIC(15,2) leaves 15 - 2 = 13 digits before the comma: 9999999999999,99 is taken, and
    // 0,01 more is refused. SUMME declares no digits, so its precision is 0; its value is the
    // largest 64-bit number, 9223372036854775807, with two decimals. A null tooLarge skips the
    // refusal.
    const struct
    {
        const char *select;
        const char *field;
        int precision;
        const char *largest; // taken; its next higher number is refused
        const char *tooLarge;
    } cases[] = {
        {"SELECT * FROM KONTO", "SALDO", 15, "9999999999999,99", "10000000000000"},
        {"SELECT * FROM KONTO", "GROSS", 18, "9999999999999999,99", "10000000000000000"},
        {"SELECT * FROM KONTO", "KLEIN", 9, "9999999,99", "10000000"},
        {"SELECT * FROM VW_KONTO", "SALDO", 15, "-9999999999999,99", "-10000000000000"},
        {"SELECT ID, SALDO * 1 AS SUMME FROM KONTO", "SUMME", 0, "92233720368547758,07", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.select);
        for (const bool persistent : {false, true}) {
            SCOPED_TRACE(persistent ? "persistent" : "default");
            TIBDataSet query;
            TBCDField *declared = persistent ? new TBCDField(&query, QLatin1String(c.field), 2) : nullptr;
            // Once one persistent field exists, the other columns get none, so ID, which the
            // update statement refers to, has to be declared too.
            if (persistent)
                new TIntegerField(&query, QStringLiteral("ID"));
            query.SetDatabase(&f.db);
            query.SetTransaction(&f.tr);
            query.SetSelectSQL(QLatin1String(c.select));
            // Never posted: only what the field takes is looked at.
            query.SetModifySQL(QStringLiteral("UPDATE KONTO SET ID = ID WHERE ID = :OLD_ID"));
            query.Open();
            auto *field = dynamic_cast<TBCDField *>(query.FieldByName(QLatin1String(c.field)));
            ASSERT_NE(field, nullptr);
            if (persistent) {
                // The declared object itself must be the one that is found, not a second field
                // made for the same column.
                EXPECT_EQ(field, declared);
            }
            EXPECT_EQ(field->Precision(), c.precision);
            query.Edit();
            field->SetAsString(QLatin1String(c.largest));
            EXPECT_EQ(field->AsString(), QLatin1String(c.largest));
            if (c.tooLarge) {
                // The exception is caught by hand because its text is checked as well, which
                // EXPECT_THROW does not allow.
                try {
                    field->SetAsString(QLatin1String(c.tooLarge));
                    ADD_FAILURE() << "taken";
                } catch (const EDatabaseError &e) {
                    // The message names the range by its amount, as "-%3 bis %3", so the sign is
                    // taken off first. For the view's case, -9999999999999,99 would otherwise
                    // appear with two minus signs.
                    const QString largest = QString::fromLatin1(c.largest).remove(QLatin1Char('-'));
                    EXPECT_EQ(e.Message(), QStringLiteral("Der Wert %1 liegt außerhalb des gültigen Bereichs des "
                                                          "Feldes \"%2\" (-%3 bis %3).")
                                               .arg(QLatin1String(c.tooLarge), QLatin1String(c.field), largest));
                }
                // A refused value must leave the field as it was, with the largest number still in
                // it.
                EXPECT_EQ(field->AsString(), QLatin1String(c.largest));
            }
            query.Cancel();
        }
    }
}
