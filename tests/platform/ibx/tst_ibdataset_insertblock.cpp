// A new row's key, insert and reading back go to the server as one
// statement; statements that posted on their own post the same way inside
// it, or one by one when the engine does not take them together: parameters
// named by reserved words, statements ending in a comment, an insert that
// returns a column.

#include "platform/ibx/tibdataset.h"
#include "platform/vcl/tfield.h"
#include "tests/platform/ibx/tst_ibdataset_support.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

struct TCase
{
    const char *name;
    QString insert;
    QString refresh;
};

TEST(IbDataSetInsertBlock, StatementsThatPostOnTheirOwnPostInOneGo)
{
    const TCase cases[] = {
        {"parameters named by reserved words",
         QStringLiteral("INSERT INTO STELLE (ID, \"POSITION\", \"DATE\", NAME) VALUES (:ID, :POSITION, :DATE, :NAME)"),
         QStringLiteral("SELECT * FROM STELLE WHERE ID = :ID")},
        {"statements ending in a comment",
         QStringLiteral("INSERT INTO STELLE (ID, \"POSITION\", \"DATE\", NAME)\n"
                        "VALUES (:ID, :POSITION, :DATE, :NAME) -- die neue Stelle"),
         QStringLiteral("SELECT * FROM STELLE WHERE ID = :ID /* wie gespeichert */ -- zurückgelesen")},
        {"names in any case, a colon in a literal and a semicolon in a comment",
         QStringLiteral("INSERT INTO STELLE (ID, \"POSITION\", \"DATE\", NAME) VALUES (:id, :Position, :DATE, "
                        ":Name) -- Ende; mehr nicht"),
         QStringLiteral("SELECT * FROM STELLE WHERE ID = :Id AND NAME <> ':NAME;'")},
        // Inside a block an insert must return into variables: the engine
        // refuses the block, and the statements go one by one.
        {"an insert that returns its key",
         QStringLiteral("INSERT INTO STELLE (ID, \"POSITION\", \"DATE\", NAME) VALUES (:ID, :POSITION, :DATE, :NAME) "
                        "RETURNING ID"),
         QStringLiteral("SELECT * FROM STELLE WHERE ID = :ID")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        IbFixture f;
        f.Exec(QStringLiteral("CREATE TABLE STELLE (ID BIGINT NOT NULL PRIMARY KEY, \"POSITION\" INTEGER, "
                              "\"DATE\" DATE, NAME VARCHAR(40), KENNUNG VARCHAR(20))"));
        f.tr.CommitRetaining();
        // What only the server makes of the row, for the reading back to show.
        f.Exec(QStringLiteral("CREATE TRIGGER STELLE_BI FOR STELLE BEFORE INSERT AS "
                              "BEGIN NEW.KENNUNG = 'P' || NEW.\"POSITION\"; END"));
        f.tr.CommitRetaining();
        f.sql.Close();

        TIBDataSet ds;
        ds.SetDatabase(&f.db);
        ds.SetTransaction(&f.tr);
        ds.SetSelectSQL(QStringLiteral("SELECT * FROM STELLE ORDER BY ID"));
        ds.SetInsertSQL(c.insert);
        ds.SetRefreshSQL(c.refresh);
        ds.SetGeneratorField({QStringLiteral("ID"), QStringLiteral("NEXTID"), 1, TIBGeneratorField::gaeOnPostRecord});
        ds.Open();
        for (int position = 1; position <= 2; ++position) {
            SCOPED_TRACE(position);
            ds.Append();
            ds.FieldByName(QStringLiteral("POSITION"))->SetAsInteger(position);
            ds.FieldByName(QStringLiteral("DATE"))->SetAsVariant(QDate(2014, 2, position));
            ds.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Stelle %1").arg(position));
            ASSERT_NO_THROW(ds.Post());
            EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsLargeInt(), 10000 + position);
            EXPECT_EQ(ds.FieldByName(QStringLiteral("KENNUNG"))->AsString(), QStringLiteral("P%1").arg(position));
        }
        f.tr.CommitRetaining();
        EXPECT_EQ(f.Text(QStringLiteral("select list(ID || ':' || \"POSITION\" || ':' || \"DATE\" || ':' || NAME, "
                                        "'|') from (select * from STELLE order by ID)")),
                  QStringLiteral("10001:1:2014-02-01:Stelle 1|10002:2:2014-02-02:Stelle 2"));
    }
}

} // namespace
