/*
 * Finds the clauses of an SQL statement in one pass over its characters and builds the replacement
 * of the ORDER BY clause on that. The scan state tells whether a position lies in a comment, a
 * quoted text or parentheses; FindKeyword skips such positions and compares words at the others.
 * The clause finders supply it with a keyword and the words that end the clause, and
 * ReplaceOrderBy passes the positions they give to ReplaceSection. The character at position p is
 * sql.at(p - 1), and a position of 0 means not given.
 */
#include "framework/db/query/qorsqlparser.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

// What the character at the scanning position belongs to. Comment markers
// and the quotes around a string belong to the comment or string.
class TScanState
{
public:
    explicit TScanState(bool countParens)
        : FCountParens(countParens)
    {
    }

    // Takes in the character at Pos (1-based) and returns how many
    // characters it consumed: two-character comment markers go as a whole.
    int Step(const QString &sql, int pos)
    {
        // Pos must lie between 1 and the size of Sql. At the last character next is a null QChar,
        // so a single "-" or "/" there stays code.
        const QChar c = sql.at(pos - 1);
        const QChar next = pos < sql.size() ? sql.at(pos) : QChar();
        int consumed = 1;
        switch (FMode) {
        case Code:
            if ((c == u'/' && next == u'/') || (c == u'-' && next == u'-')) {
                FMode = LineComment;
                consumed = 2;
            } else if (c == u'/' && next == u'*') {
                FMode = BlockComment;
                consumed = 2;
            } else if (c == u'\'')
                FMode = SingleQuoted;
            else if (c == u'"')
                FMode = DoubleQuoted;
            else if (FCountParens && FDepth >= 0) {
                if (c == u'(')
                    ++FDepth;
                else if (c == u')')
                    --FDepth;
            }
            // The flags follow the new mode, so an opening quote or marker already counts as
            // hidden. The end of a string or block comment returns to Code but leaves its flag
            // set, which hides the closing character too; the next code character clears it. In
            // 'it''s' the doubled quote ends one string and begins the next without a visible gap.
            FInComment = FMode == LineComment || FMode == BlockComment;
            FInQuotes = FMode == SingleQuoted || FMode == DoubleQuoted;
            break;
        case LineComment:
            // Unlike the closing marker of a block comment, the line break is not part of the
            // comment, so the flag is cleared at once.
            if (c == u'\r' || c == u'\n') {
                FMode = Code;
                FInComment = false;
            }
            break;
        case BlockComment:
            if (c == u'*' && next == u'/') {
                FMode = Code;
                // Both characters go together; otherwise the "/" would be read as code and could
                // open a new comment with the character after it.
                consumed = 2;
            }
            break;
        case SingleQuoted:
        case DoubleQuoted:
            if (c == (FMode == SingleQuoted ? u'\'' : u'"'))
                FMode = Code;
            break;
        }
        return consumed;
    }

    // The character taken in last is part of a comment, or of a string or
    // quoted name.
    bool InComment() const { return FInComment; }
    bool InQuotes() const { return FInQuotes; }
    bool InParens() const { return FDepth > 0; }

private:
    enum TMode { Code, LineComment, BlockComment, SingleQuoted, DoubleQuoted };

    TMode FMode = Code;
    bool FInComment = false;
    bool FInQuotes = false;
    // Above 0 inside parentheses: the "(" itself counts as inside, its ")" no longer does. An
    // unmatched ")" makes it -1, and from then on nothing is counted.
    int FDepth = 0;
    bool FCountParens;
};

// A match must also end as a word: ORDER is not found in ORDERS. Nothing has to follow a term that
// reaches EndPos or a one-character delimiter such as ";". Last is the 1-based position of the
// term's final character, so sql.at(last) is the character after it.
bool MatchAt(const QString &sql, const QString &term, int pos, int endPos)
{
    const int last = pos + int(term.size()) - 1;
    if (term.isEmpty() || last > sql.size())
        return false;
    if (QStringView(sql).mid(pos - 1, term.size()).compare(term, Qt::CaseInsensitive) != 0)
        return false;
    if (last >= endPos || (term.size() == 1 && IsDelimiterChar(term.at(0))))
        return true;
    return IsDelimiterChar(sql.at(last));
}

bool IsWordStart(const QString &sql, int pos)
{
    // A delimiter is itself a word start, so the ";" in "T;" can be matched directly behind a
    // word. Position 1 is tested first because it has no character before it.
    return pos == 1 || IsDelimiterChar(sql.at(pos - 1)) || IsDelimiterChar(sql.at(pos - 2));
}

// End terms of each clause, in the order they are tried.
const QStringList SelectTerms = {"FROM", "WHERE", "GROUP", "HAVING", "UNION", "PLAN", "ORDER", "ROWS", "FOR", ";"};
const QStringList FromTerms = {"WHERE", "GROUP", "HAVING", "UNION", "PLAN", "ORDER", "ROWS", "FOR", ";"};
// ROWS ends a WHERE clause too: an ORDER BY put after the WHERE clause must
// come before ROWS, where the server expects it.
const QStringList WhereTerms = {"ORDER", "GROUP", "HAVING", "UNION", "PLAN", "ROWS", "FOR", ";"};
const QStringList GroupTerms = {"HAVING", "UNION", "PLAN", "ORDER", "ROWS", "FOR", ";"};
const QStringList HavingTerms = {"UNION", "PLAN", "ORDER", "ROWS", "FOR", ";"};
const QStringList UnionTerms = {"PLAN", "ORDER", "ROWS", "FOR", ";"};
const QStringList PlanTerms = {"ORDER", "ROWS", "FOR", ";"};
const QStringList OrderTerms = {"FOR", "ROWS", ";"};

bool FindClause(const QString &sql, const QString &keyword, const QStringList &terms, int &startPos, int &endPos,
                bool mustStart = false)
{
    // FindKeyword reads both positions as the range to search, so a result left over from an
    // earlier call would narrow the search.
    startPos = 0;
    endPos = 0;
    QString found;
    return FindKeyword(sql, keyword, mustStart, false, terms, startPos, endPos, found);
}

// A FROM or WHERE inside the second part of a UNION is not the statement's own.
bool OutsideUnion(const QString &sql, int &startPos, int endPos)
{
    // In "select A from T union select A from U where B=1" the first WHERE lies after the UNION
    // and is refused. Without a UNION the finder may stop at a ";" instead; the clause searched
    // for cannot start after that same ";", so it is kept.
    int unionStart = 0;
    int unionEnd = 0;
    if (FindUnionClause(sql, unionStart, unionEnd) && unionStart < startPos && unionEnd >= endPos) {
        startPos = 0;
        return false;
    }
    return true;
}

bool StatementKind(const QString &sql, const QString &keyword, bool nextWord, const QStringList &terms)
{
    int startPos = 0;
    int endPos = 0;
    QString found;
    // FindKeyword also succeeds when the text ends without an end term, so the term itself has to
    // be checked.
    return FindKeyword(sql, keyword, true, nextWord, terms, startPos, endPos, found) && !found.isEmpty();
}

} // namespace

bool IsDelimiterChar(QChar c)
{
    return c.unicode() <= 32 || c == u'(' || c == u')' || c == u';';
}

bool IsQuotedText(const QString &text)
{
    const QString t = text.trimmed();
    return t.size() >= 2 && (t.front() == u'\'' || t.front() == u'"') && t.back() == t.front();
}

QString SubText(const QString &text, int from, int to)
{
    if (from == 0 || from == -1)
        return QString();
    if (to == 0)
        return text.mid(from - 1);
    if (from >= to)
        return QString();
    return text.mid(from - 1, to - from);
}

bool FindKeyword(const QString &sql, const QString &keyword, bool mustStart, bool nextWord,
                 const QStringList &endTerms, int &startPos, int &endPos, QString &foundTerm)
{
    foundTerm.clear();
    if (sql.isEmpty())
        return false;
    int pos = startPos == 0 ? 1 : startPos;
    if (endPos == 0)
        endPos = int(sql.size());
    endPos = qMin(endPos, int(sql.size()));

    bool countParens = true;
    bool semicolonStop = false;
    bool termsInStrings = false;
    for (const QString &term : endTerms) {
        // A "(" hides itself while parentheses are counted, so it could not be found as a term.
        if (term == u"(" || term == u")")
            countParens = false;
        else if (term == u";")
            semicolonStop = true;
        else if (IsQuotedText(term))
            termsInStrings = true;
    }

    bool found = keyword.isEmpty();
    if (found)
        startPos = pos;
    TScanState state(countParens);
    while (pos <= endPos) {
        const int consumed = state.Step(sql, pos);
        const bool hidden = state.InComment() || state.InParens() ||
                            (state.InQuotes() && !(termsInStrings && found));
        if (hidden || !IsWordStart(sql, pos)) {
            pos += consumed;
            continue;
        }
        if (found) {
            for (const QString &term : endTerms) {
                if (MatchAt(sql, term, pos, endPos)) {
                    endPos = pos;
                    foundTerm = term;
                    return true;
                }
            }
            if (!nextWord || IsDelimiterChar(sql.at(pos - 1))) {
                pos += consumed;
                continue;
            }
            // The next word is not an end term, so this keyword does not count and the search
            // resumes at the current word. For "CREATE TABLE TRIGGER" with mustStart that word is
            // TABLE, and the check below returns false.
            found = false;
        }
        if (MatchAt(sql, keyword, pos, endPos)) {
            found = true;
            startPos = pos;
            // The rest of the keyword bypasses Step, so a keyword must not contain quotes,
            // parentheses or comment markers.
            pos += int(keyword.size());
            continue;
        }
        // Leading blanks and comments do not count as a first word.
        if (mustStart && !IsDelimiterChar(sql.at(pos - 1)))
            return false;
        if (semicolonStop && sql.at(pos - 1) == u';') {
            startPos = endPos = pos;
            foundTerm = QStringLiteral(";");
            return true;
        }
        pos += consumed;
    }
    // The end of the range was its last character; adding one makes it exclusive, like the
    // position of an end term.
    endPos += 1;
    return found;
}

bool FindSelectClause(const QString &sql, int &startPos, int &endPos, bool strict)
{
    return FindClause(sql, QStringLiteral("SELECT"), SelectTerms, startPos, endPos, strict);
}

bool FindFromClause(const QString &sql, int &startPos, int &endPos)
{
    return FindClause(sql, QStringLiteral("FROM"), FromTerms, startPos, endPos) &&
           OutsideUnion(sql, startPos, endPos);
}

bool FindWhereClause(const QString &sql, int &startPos, int &endPos)
{
    // For "select * from T where A=1 order by B" this gives 17 and 27, the positions of WHERE and
    // ORDER.
    return FindClause(sql, QStringLiteral("WHERE"), WhereTerms, startPos, endPos) &&
           OutsideUnion(sql, startPos, endPos);
}

bool FindGroupByClause(const QString &sql, int &startPos, int &endPos)
{
    return FindClause(sql, QStringLiteral("GROUP"), GroupTerms, startPos, endPos);
}

bool FindHavingClause(const QString &sql, int &startPos, int &endPos)
{
    return FindClause(sql, QStringLiteral("HAVING"), HavingTerms, startPos, endPos);
}

bool FindUnionClause(const QString &sql, int &startPos, int &endPos)
{
    return FindClause(sql, QStringLiteral("UNION"), UnionTerms, startPos, endPos);
}

bool FindPlanClause(const QString &sql, int &startPos, int &endPos)
{
    return FindClause(sql, QStringLiteral("PLAN"), PlanTerms, startPos, endPos);
}

bool FindOrderByClause(const QString &sql, int &startPos, int &endPos)
{
    return FindClause(sql, QStringLiteral("ORDER"), OrderTerms, startPos, endPos);
}

bool IsCreateOrAlterRoutine(const QString &sql)
{
    const QStringList routines = {QStringLiteral("TRIGGER"), QStringLiteral("PROCEDURE")};
    return StatementKind(sql, QStringLiteral("CREATE"), true, routines) ||
           StatementKind(sql, QStringLiteral("ALTER"), true, routines);
}

bool IsInsertInto(const QString &sql)
{
    return StatementKind(sql, QStringLiteral("INSERT"), true, {QStringLiteral("INTO")});
}

bool IsGrantOrRevoke(const QString &sql)
{
    const QStringList select = {QStringLiteral("SELECT")};
    return StatementKind(sql, QStringLiteral("REVOKE"), false, select) ||
           StatementKind(sql, QStringLiteral("GRANT"), false, select);
}

void ReplaceSection(QString &sql, const QString &newText, int a, int b)
{
    // The text from A up to B - 1 is lost; with A equal to B nothing is removed and the new text
    // is inserted.
    const QString head = a == 0 ? QString() : sql.left(a - 1).trimmed() + CRLF;
    const QString tail = b == 0 ? QString() : sql.mid(b - 1).trimmed();
    sql = head + newText.trimmed() + CRLF + tail;
}

void ReplaceOrderBy(QString &sql, const QString &newOrderBy)
{
    int startPos = 0;
    int endPos = 0;
    // For "select * from T;" the finder stops at the ";" and returns true with both positions 16,
    // so this branch inserts the new clause before the ";".
    if (FindOrderByClause(sql, startPos, endPos)) {
        ReplaceSection(sql, newOrderBy, startPos, endPos);
        return;
    }
    // The new clause goes after the last clause that the statement has.
    using TFinder = bool (*)(const QString &, int &, int &);
    // Ordered from the back of a statement to the front, so the first finder that succeeds gives
    // the last clause. In "select * from T where A=1 rows 5" that is WHERE, whose end is 27, the
    // position of ROWS.
    const TFinder finders[] = {FindPlanClause,  FindUnionClause, FindHavingClause,
                               FindGroupByClause, FindWhereClause, FindFromClause,
                               [](const QString &s, int &a, int &b) { return FindSelectClause(s, a, b, true); }};
    int insertAt = 1;
    for (TFinder finder : finders) {
        if (finder(sql, startPos, endPos)) {
            insertAt = endPos;
            break;
        }
    }
    ReplaceSection(sql, newOrderBy, insertAt, insertAt);
}

QString NextOrderItem(const QString &list, int &pos)
{
    if (pos == 0)
        pos = 1;
    int end = pos;
    while (end <= list.size()) {
        const QChar c = list.at(end - 1);
        if (c == u',' || c == u';' || c == u'\n' || c == u'\r')
            break;
        ++end;
    }
    const QString item = SubText(list, pos, end);
    // Each entry passes over at most one character. In "A,\r\nB" the comma, CR and LF are skipped
    // and Pos becomes 5, at B. In "A,,B" the second comma stays, so the next item is empty.
    for (const QChar separator : {u',', u';', u'\n', u'\r', u'\n', u'\r'}) {
        if (end <= list.size() && list.at(end - 1) == separator)
            ++end;
    }
    pos = end;
    return item;
}

void SplitOrderList(const QString &list, QStringList &items)
{
    items.clear();
    int pos = 1;
    for (;;) {
        // Past the end of the list the item is empty, which ends the loop; "A, B,,C" therefore
        // gives just A and B.
        const QString item = NextOrderItem(list, pos).trimmed();
        if (item.isEmpty())
            break;
        items.append(item);
    }
}
