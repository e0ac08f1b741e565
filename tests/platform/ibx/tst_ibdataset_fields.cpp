// Fields of a database dataset: classes chosen from the columns, the
// factory a descendant overrides, persistent fields, fetching on demand.

#include "platform/ibx/tibquery.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tbcdfield.h"
#include "platform/vcl/tdatefield.h"
#include "platform/vcl/tfloatfield.h"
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
    bool GetAsBoolean() const override { return GetAsLargeInt() > 0; }
};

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
    const struct { const char *name; TFieldType type; int size; bool required; bool rightAligned; } cases[] = {
        {"ID", ftLargeint, 0, true, true},       {"MANDANTID", ftLargeint, 0, true, true},
        {"NAME", ftString, 40, false, false},    {"BETRAG", ftBCD, 2, false, true},
        {"MENGE", ftSmallint, 0, false, true},   {"ANZAHL", ftInteger, 0, false, true},
        {"DATUM", ftDate, 0, false, false},      {"ZEIT", ftTime, 0, false, false},
        {"GEAENDERT", ftDateTime, 0, false, false}, {"FAKTOR", ftFloat, 0, false, true},
        {"NOTIZ", ftMemo, 0, false, false},      {"KENNUNG", ftString, 4, false, false},
    };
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
    EXPECT_NE(dynamic_cast<TSmallintField *>(query.FieldByName(QStringLiteral("MENGE"))), nullptr);
    EXPECT_NE(dynamic_cast<TMemoField *>(query.FieldByName(QStringLiteral("NOTIZ"))), nullptr);
    EXPECT_EQ(query.FieldByName(QStringLiteral("NAME"))->FieldNo(), 3);
}

TEST(IbDataSetFields, ADescendantChoosesItsOwnFieldClass)
{
    IbFixture f;
    f.Exec(QStringLiteral("UPDATE PERSON SET ANZAHL = ID - 2"));
    TFlagQuery query;
    OpenPersons(query, f);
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
    auto *id = new TLargeintField(&query, QStringLiteral("ID"));
    auto *name = new TStringField(&query, QStringLiteral("NAME"), 20);
    auto *betrag = new TBCDField(&query, QStringLiteral("BETRAG"), 4);
    betrag->SetDisplayFormat(QStringLiteral("0.00"));
    auto *calc = new TStringField(&query, QStringLiteral("CALC_NAME"), 60);
    calc->SetFieldKind(fkCalculated);
    query.OnCalcFields = [&](TDataSet *) { calc->SetAsString(name->AsString().toUpper()); };
    OpenPersons(query, f);
    EXPECT_EQ(query.FieldCount(), 4);
    EXPECT_EQ(calc->AsString(), QStringLiteral("PERSON 1"));
    EXPECT_EQ(betrag->DisplayText(), QStringLiteral("1,25"));
    // The columns decide length, decimals and NOT NULL.
    EXPECT_EQ(name->Size(), 40);
    EXPECT_EQ(betrag->Size(), 2);
    EXPECT_EQ(betrag->AsScaled(), 125);
    EXPECT_TRUE(id->Required());
    query.Close();
    EXPECT_EQ(query.FieldCount(), 4);
}

TEST(IbDataSetFields, RowsAreFetchedAsTheCursorMoves)
{
    IbFixture f;
    for (int i = 0; i < 2000; ++i)
        f.Exec(QStringLiteral("INSERT INTO PERSON (ID, MANDANTID, DATUM, ZEIT, GEAENDERT, FAKTOR) VALUES "
                              "(%1, 3, '2026-12-16', '12:34:56', '2026-12-16 12:34:56.789', 0.5)")
                   .arg(100 + i));
    TIBQuery query;
    OpenPersons(query, f, QStringLiteral("SELECT * FROM PERSON WHERE MANDANTID = 3 ORDER BY ID"));
    EXPECT_EQ(query.RecordCount(), 1);
    EXPECT_FALSE(query.AllFetched());
    EXPECT_EQ(static_cast<TDateField *>(query.FieldByName(QStringLiteral("DATUM")))->AsDate(), QDate(2026, 12, 16));
    EXPECT_EQ(static_cast<TTimeField *>(query.FieldByName(QStringLiteral("ZEIT")))->AsTime(), QTime(12, 34, 56));
    EXPECT_EQ(query.FieldByName(QStringLiteral("GEAENDERT"))->AsDateTime(),
              QDateTime(QDate(2026, 12, 16), QTime(12, 34, 56, 789)));
    EXPECT_DOUBLE_EQ(query.FieldByName(QStringLiteral("FAKTOR"))->AsFloat(), 0.5);
    query.MoveBy(99);
    EXPECT_EQ(query.RecordCount(), 100);
    EXPECT_TRUE(query.Locate(QStringLiteral("ID"), 1500));
    EXPECT_EQ(query.RecordCount(), 1401);
    query.FetchAll();
    EXPECT_EQ(query.RecordCount(), 2000);
    EXPECT_EQ(query.FieldByName(QStringLiteral("ID"))->AsInteger(), 1500);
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
    EXPECT_EQ(query.FieldCount(), 0);
    f.tr.Commit();
    query.SetSQL(QStringLiteral("SELECT * FROM PERSON"));
    EXPECT_THROW(query.Open(), EDatabaseError); // transaction not active
}
