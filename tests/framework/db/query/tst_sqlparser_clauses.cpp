// Clause search, ORDER BY replacement and order lists of the SQL text parser.

#include "framework/db/query/qorsqlparser.h"

#include <gtest/gtest.h>

namespace {

using TFinder = bool (*)(const QString &, int &, int &);

// Fixes the last argument of FindSelectClause so that it fits TFinder. With true, SELECT has to be
// the first word of the statement, though blanks and comments may stand before it.
bool StrictSelect(const QString &sql, int &startPos, int &endPos)
{
    return FindSelectClause(sql, startPos, endPos, true);
}

// With false, a SELECT further on is found as well, such as the one in "insert into T select a
// from U".
bool LooseSelect(const QString &sql, int &startPos, int &endPos)
{
    return FindSelectClause(sql, startPos, endPos, false);
}

// The clause as the text between its keyword and its end.
struct ClauseCase
{
    const char *label;
    // A plain function pointer, so a finder with further parameters needs a wrapper like the two
    // above.
    TFinder finder;
    QString sql;
    // When this is false the clause text is left empty and not compared.
    bool found;
    QString clause; // SubText(sql, start, end), trimmed
};

} // namespace

// A clause runs from its keyword to the next clause keyword, a semicolon or the end of the text.
// Words in quotes, comments or parentheses do not count as keywords. The clauses before a UNION
// are searched in the first select only, so "select 1 union select a from T" has no FROM. A
// keyword also needs a delimiter on each side: a parenthesis is one, a comma is not, which is why
// "count(*)from T" matches and "a,from T" does not.
TEST(SqlParser, ClauseFinders)
{
    const ClauseCase cases[] = {
        {"select up to from", LooseSelect, "select a, b from T where x = 1", true, "select a, b"},
        {"from up to where", FindFromClause, "select a, b from T where x = 1", true, "from T"},
        {"where to the end", FindWhereClause, "select a from T where x = 1", true, "where x = 1"},
        {"where up to order", FindWhereClause, "select a from T where x = 1 order by a", true, "where x = 1"},
        {"where up to rows", FindWhereClause, "select a from T where x = 1 rows 10", true, "where x = 1"},
        {"order up to rows", FindOrderByClause, "select a from T order by a rows 5", true, "order by a"},
        {"order up to for", FindOrderByClause, "select a from T order by a for update", true, "order by a"},
        {"group up to having", FindGroupByClause, "select a from T group by a having count(*) > 1", true,
         "group by a"},
        {"having up to plan", FindHavingClause, "select a from T group by a having count(*) > 1 plan (T natural)",
         true, "having count(*) > 1"},
        {"plan up to order", FindPlanClause, "select a from T plan (T natural) order by a", true,
         "plan (T natural)"},
        {"union up to order", FindUnionClause, "select a from T union select b from U order by 1", true,
         "union select b from U"},
        {"semicolon ends", FindFromClause, "select a from T;", true, "from T"},
        {"case does not matter", FindFromClause, "SELECT a FrOm T", true, "FrOm T"},
        {"keyword over line breaks", FindWhereClause, "select a\r\nfrom T\r\nwhere\tx = 1\r\n", true,
         "where\tx = 1"},
        {"order in a sub-select", FindOrderByClause, "select a from T where x in (select y from U order by y)",
         false, ""},
        {"order in quotes", FindOrderByClause, "select a from T where x = ' order by y'", false, ""},
        {"order in a quoted name", FindOrderByClause, "select \"a order b\" from T", false, ""},
        {"order after //", FindOrderByClause, "select a from T // order by a\r\nwhere x = 1", false, ""},
        {"order after --", FindOrderByClause, "select a from T -- order by a\nwhere x = 1", false, ""},
        {"order in a block comment", FindOrderByClause, "select a from T /* order by a */ where x = 1", false, ""},
        {"code after a line comment", FindWhereClause, "select a from T -- note\nwhere x = 1", true,
         "where x = 1"},
        {"code after a block comment", FindWhereClause, "select a from T /* note */ where x = 1", true,
         "where x = 1"},
        {"quote inside a comment", FindWhereClause, "select a from T -- it's\nwhere x = 1", true, "where x = 1"},
        {"comment inside a string", FindWhereClause, "select a from T where x = '--' order by a", true,
         "where x = '--'"},
        {"keyword glued to a comma", FindFromClause, "select a,from T", false, ""},
        {"keyword glued to a parenthesis", FindFromClause, "select count(*)from T", true, "from T"},
        {"a word that begins with the keyword", FindFromClause, "select fromdate from T", true, "from T"},
        {"unmatched ) stops counting", FindOrderByClause, "select a) from T where (x order by b)", true,
         "order by b)"},
        {"from of the second union part", FindFromClause, "select 1 union select a from T", false, ""},
        {"where of the second union part", FindWhereClause, "select a from T union select b from U where x = 1",
         false, ""},
        {"where of the first union part", FindWhereClause, "select a from T where x = 1 union select b from U",
         true, "where x = 1"},
        {"strict select as first word", StrictSelect, "  select a from T", true, "select a"},
        {"strict select after a comment", StrictSelect, "/* list */ select a from T", true, "select a"},
        {"strict select not first", StrictSelect, "insert into T select a from U", false, ""},
        {"loose select not first", LooseSelect, "insert into T select a from U", true, "select a"},
        {"no keyword", FindWhereClause, "select a from T", false, ""},
        {"empty text", FindFromClause, "", false, ""},
    };
    for (const ClauseCase &c : cases) {
        SCOPED_TRACE(c.label);
        // Start values that no valid result can have. The finders must set both positions
        // themselves and not take them as a search range, as FindKeyword does.
        int startPos = -7;
        int endPos = -7;
        EXPECT_EQ(c.finder(c.sql, startPos, endPos), c.found);
        if (c.found) {
            // The end is the position of the next keyword, so the blank before that keyword
            // belongs to the piece: "from T " is cut out and trimmed to "from T".
            EXPECT_EQ(SubText(c.sql, startPos, endPos).trimmed(), c.clause);
        }
    }
}

// Positions count from 1, and the end is the first position that no longer belongs to the clause.
TEST(SqlParser, ClauseEndPositions)
{
    int startPos = 0;
    int endPos = 0;
    const QString sql = QStringLiteral("select a from T where x");
    ASSERT_TRUE(FindFromClause(sql, startPos, endPos));
    // "select" takes 1 to 6 and "a" is at 8, so FROM begins at 10 and its clause covers 10 to 16.
    EXPECT_EQ(startPos, 10);
    EXPECT_EQ(endPos, 17); // the position of WHERE
    ASSERT_TRUE(FindWhereClause(sql, startPos, endPos));
    EXPECT_EQ(startPos, 17);
    // The text has 23 characters, so a clause that runs to its end reports 24.
    EXPECT_EQ(endPos, sql.size() + 1); // one past the end

    ASSERT_TRUE(FindFromClause(QStringLiteral("select a from T; x"), startPos, endPos));
    // T is at 15 and the semicolon at 16. The semicolon is not part of the clause, and neither is
    // the text behind it.
    EXPECT_EQ(endPos, 16);

    ASSERT_FALSE(FindFromClause(QStringLiteral("select 1 union select a from T"), startPos, endPos));
    // The variable still held 10 from the call before, so the 0 shows that a failed search resets
    // the start and leaves no old position behind.
    EXPECT_EQ(startPos, 0);
}

// Start and end position work in both directions: on entry they limit the search, on return they
// hold the place of the keyword and the place where its clause ends. Callers that search twice
// with the same variables therefore have to set them again in between.
TEST(SqlParser, FindKeywordOptions)
{
    struct
    {
        const char *label;
        QString sql;
        QString keyword;
        // The keyword must be the first word of the text: SET in "update T set a = 1" is not
        // accepted.
        bool mustStart;
        // One of the terms must follow the keyword directly. "insert into T" passes with INTO,
        // "insert T" fails.
        bool nextWord;
        QStringList terms;
        // 0 searches from the beginning. With 17 the FROM at position 10 is skipped and the one at
        // 25 is found.
        int startIn;
        // 0 means up to the end of the text. Any other value is the last position searched, so it
        // is inclusive, unlike the end returned: 15 on entry gives 16 on return. Text behind the
        // limit is not looked at, so with 21 "whereabouts" is seen as WHERE and matches the term.
        int endIn;
        bool result;
        // If a semicolon listed as a term comes before the keyword, the search stops there and
        // still succeeds, with start and end both on the semicolon. For "update T; select a from
        // T" both are 9, and the caller has to look at the term to tell this from a real match.
        int startOut;
        int endOut;
        // The term that ended the clause, or empty when the text or range ran out first or nothing
        // was found.
        QString term;
    } cases[] = {
        {"semicolon before the keyword", "update T; select a from T", "SELECT", false, false, {"FROM", ";"}, 0, 0,
         true, 9, 9, ";"},
        {"search range", "select a from T where x from U", "FROM", false, false, {"WHERE"}, 17, 0, true, 25, 31,
         ""},
        {"range end cuts the text", "select a from T where x", "FROM", false, false, {"WHERE"}, 0, 15, true, 10,
         16, ""},
        {"term at the range end needs no delimiter", "select a from T whereabouts", "FROM", false, false,
         {"WHERE"}, 0, 21, true, 10, 17, "WHERE"},
        {"empty keyword found at the start", "a where b", "", false, false, {"WHERE"}, 0, 0, true, 1, 3, "WHERE"},
        {"must start fails on a later word", "update T set a = 1", "SET", true, false, {}, 0, 0, false, 0, 0, ""},
        {"next word taken", "insert into T", "INSERT", true, true, {"INTO"}, 0, 0, true, 1, 8, "INTO"},
        {"next word missed", "insert T", "INSERT", true, true, {"INTO"}, 0, 0, false, 1, 0, ""},
        {"parenthesis as end term", "select count(a) from T", "COUNT", false, false, {"("}, 0, 0, true, 8, 13,
         "("},
        {"parenthesis term after a blank", "select count (a) from T", "COUNT", false, false, {"("}, 0, 0, true,
         8, 14, "("},
        {"quoted term inside a string", "select a from T where x = 'abc' ", "WHERE", false, false, {"'abc'"}, 0,
         0, true, 17, 27, "'abc'"},
        {"empty text", "", "SELECT", false, false, {}, 0, 0, false, 0, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        int startPos = c.startIn;
        int endPos = c.endIn;
        // A leftover value that must be overwritten in each case, failed searches included.
        QString term = QStringLiteral("stale");
        EXPECT_EQ(FindKeyword(c.sql, c.keyword, c.mustStart, c.nextWord, c.terms, startPos, endPos, term),
                  c.result);
        EXPECT_EQ(term, c.term);
        // Positions are compared after a successful search only.
        if (c.result) {
            EXPECT_EQ(startPos, c.startOut);
            EXPECT_EQ(endPos, c.endOut);
        }
    }
}

// Each text goes through all three checks, so a statement of one kind is also shown not to pass as
// another. Case, leading blanks and line breaks between the words make no difference, and words
// inside a string are ignored.
TEST(SqlParser, StatementKinds)
{
    const struct
    {
        QString sql;
        // True when CREATE or ALTER comes first and TRIGGER or PROCEDURE is the very next word.
        bool routine;
        // INTO has to follow INSERT directly; "insert T values (1)" does not count.
        bool insert;
        bool grant;
    } cases[] = {
        {"CREATE TRIGGER T_BI FOR T", true, false, false},
        {"alter procedure P", true, false, false},
        {"  create\r\nprocedure P", true, false, false},
        {"CREATE OR ALTER TRIGGER T_BI FOR T", false, false, false},
        {"CREATE TABLE T (A INTEGER)", false, false, false},
        {"select a from T where b = 'CREATE TRIGGER'", false, false, false},
        {"INSERT INTO T (A) VALUES (1)", false, true, false},
        {"insert T values (1)", false, false, false},
        {"GRANT SELECT ON T TO PUBLIC", false, false, true},
        {"revoke all, select on T from U", false, false, true},
        {"GRANT INSERT ON T TO PUBLIC", false, false, false},
        {"select a from T", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_EQ(IsCreateOrAlterRoutine(c.sql), c.routine);
        EXPECT_EQ(IsInsertInto(c.sql), c.insert);
        EXPECT_EQ(IsGrantOrRevoke(c.sql), c.grant);
    }
}

// The new clause takes the place of the old ORDER BY, or goes behind the last clause that may
// precede it. ROWS, FOR UPDATE and a closing semicolon have to stay behind it, or the statement
// would no longer be valid. An ORDER BY inside a sub-select is left alone.
TEST(SqlParser, ReplaceOrderBy)
{
    const QString by = QStringLiteral("ORDER BY C DESC");
    const struct
    {
        const char *label;
        QString sql;
        // The complete clause with its keywords, not just the column list. Blanks around it are
        // trimmed, and an empty text removes the old clause and leaves only the two line breaks.
        QString order;
        // The clause stands on a line of its own. The break before it is essential when the
        // statement ends in a line comment: after "-- alle" on the same line, the new ORDER BY
        // would be part of the comment.
        QString expected;
    } cases[] = {
        {"replaced", "select A from T where X order by B", by, "select A from T where X\r\nORDER BY C DESC\r\n"},
        {"removed", "select A from T where X order by B", "", "select A from T where X\r\n\r\n"},
        {"appended after where", "select A from T where X", by, "select A from T where X\r\nORDER BY C DESC\r\n"},
        {"appended after from", "select A from T", by, "select A from T\r\nORDER BY C DESC\r\n"},
        {"appended after group", "select A from T where X group by A", by,
         "select A from T where X group by A\r\nORDER BY C DESC\r\n"},
        {"appended after having", "select A from T group by A having count(*) > 1", by,
         "select A from T group by A having count(*) > 1\r\nORDER BY C DESC\r\n"},
        {"appended after union", "select A from T union select B from U", by,
         "select A from T union select B from U\r\nORDER BY C DESC\r\n"},
        {"appended after plan", "select A from T plan (T natural)", by,
         "select A from T plan (T natural)\r\nORDER BY C DESC\r\n"},
        {"before rows after from", "select A from T rows 10", by, "select A from T\r\nORDER BY C DESC\r\nrows 10"},
        {"before rows after where", "select A from T where X = 1 rows 10", by,
         "select A from T where X = 1\r\nORDER BY C DESC\r\nrows 10"},
        {"replaced before rows", "select A from T order by B rows 1 to 5", by,
         "select A from T\r\nORDER BY C DESC\r\nrows 1 to 5"},
        {"before for update", "select A from T where X = 1 for update", by,
         "select A from T where X = 1\r\nORDER BY C DESC\r\nfor update"},
        {"before a semicolon", "select A from T;", by, "select A from T\r\nORDER BY C DESC\r\n;"},
        {"after a line comment", "select A from T -- alle", by,
         "select A from T -- alle\r\nORDER BY C DESC\r\n"},
        {"sub-select order kept", "select A from T where A in (select B from U order by B)", by,
         "select A from T where A in (select B from U order by B)\r\nORDER BY C DESC\r\n"},
        {"new text trimmed", "select A from T", "  ORDER BY C  ", "select A from T\r\nORDER BY C\r\n"},
        {"no clause at all", "execute procedure P", by, "\r\nORDER BY C DESC\r\nexecute procedure P"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The function changes its argument in place and the cases are const, so it works on a
        // copy.
        QString sql = c.sql;
        ReplaceOrderBy(sql, c.order);
        EXPECT_EQ(sql, c.expected);
    }
}

// The section from start up to, but not including, end is replaced. All three pieces are trimmed
// and joined with line breaks.
TEST(SqlParser, ReplaceSection)
{
    QString sql = QStringLiteral("  abc  def  ghi ");
    // "abc" ends at 5 and the second gap begins at 11, so positions 6 to 10, the blanks and "def",
    // are dropped.
    ReplaceSection(sql, QStringLiteral(" X "), 6, 11);
    EXPECT_EQ(sql, QStringLiteral("abc\r\nX\r\nghi"));

    sql = QStringLiteral("abc def");
    // With start 0 nothing is kept in front, and no line break is put before the new text. The
    // rest begins at 5 with "def".
    ReplaceSection(sql, QStringLiteral("X"), 0, 5);
    EXPECT_EQ(sql, QStringLiteral("X\r\ndef"));

    sql = QStringLiteral("abc def");
    // With end 0 everything from the start position on is replaced. The break after the new text
    // is written even though nothing follows.
    ReplaceSection(sql, QStringLiteral("X"), 4, 0);
    EXPECT_EQ(sql, QStringLiteral("abc\r\nX\r\n"));
}

// Commas, semicolons and line breaks separate the items, and blanks around an item are trimmed.
// Reading stops at the first empty item, so "A,,B" yields A alone, while the two breaks in
// "A\n\nB" count as one separator. A separator at the end adds no empty item.
TEST(SqlParser, OrderLists)
{
    const struct
    {
        QString list;
        QStringList items;
    } cases[] = {
        {"A, ,B", {"A"}},
        {"A;B", {"A", "B"}},
        {"", {}},
        {"NAME DESC, VORNAME", {"NAME DESC", "VORNAME"}},
        {"A,\r\nB", {"A", "B"}},
        {"A\n\nB", {"A", "B"}},
        {"A,,B", {"A"}},
        {" A ; B ;", {"A", "B"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        // The old entry must be gone afterwards: the list is replaced, not extended, and an empty
        // text leaves it empty.
        QStringList items = {QStringLiteral("old")};
        SplitOrderList(c.list, items);
        EXPECT_EQ(items, c.items);
    }

    int pos = 0;
    EXPECT_EQ(NextOrderItem(QStringLiteral("A,;\n\rB"), pos), QStringLiteral("A"));
    // The four separators take places 2 to 5, so the position has moved past all of them to B at
    // 6, ready for the next call.
    EXPECT_EQ(pos, 6);
}

TEST(SqlParser, SubTextAndHelpers)
{
    const QString text = QStringLiteral("abcdef");
    EXPECT_EQ(SubText(text, 2, 4), QStringLiteral("bc"));
    // An end of 0 stands for the end of the text, the same meaning it has for FindKeyword and
    // ReplaceSection.
    EXPECT_EQ(SubText(text, 3, 0), QStringLiteral("cdef"));
    // A start below 1 gives an empty text. A failed clause search that returns start 0 can thus be
    // passed on and yields nothing.
    EXPECT_EQ(SubText(text, 0, 4), QString());
    EXPECT_EQ(SubText(text, -1, 4), QString());
    EXPECT_EQ(SubText(text, 4, 4), QString());
    // An end before the start gives an empty text too, as does an end equal to it.
    EXPECT_EQ(SubText(text, 5, 2), QString());

    for (const QChar c : {QChar(u' '), QChar(u'\t'), QChar(u'\r'), QChar(u'\n'), QChar(u'('), QChar(u')'),
                          QChar(u';'), QChar(0)})
        EXPECT_TRUE(IsDelimiterChar(c)) << int(c.unicode());
    // The comma is deliberately on this side: it is what keeps "a,from" in the clause cases from
    // being read as a keyword.
    for (const QChar c : {QChar(u','), QChar(u'.'), QChar(u'a'), QChar(u'['), QChar(u'\'')})
        EXPECT_FALSE(IsDelimiterChar(c)) << int(c.unicode());

    // Blanks outside the quotes are ignored. The text must begin and end with the same kind of
    // quote, and these must be two separate characters: an empty pair passes, a single quote does
    // not.
    EXPECT_TRUE(IsQuotedText(QStringLiteral(" 'abc' ")));
    EXPECT_TRUE(IsQuotedText(QStringLiteral("\"\"")));
    EXPECT_FALSE(IsQuotedText(QStringLiteral("'")));
    EXPECT_FALSE(IsQuotedText(QStringLiteral("'abc\"")));
    EXPECT_FALSE(IsQuotedText(QStringLiteral("abc")));
}
