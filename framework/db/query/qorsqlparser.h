#pragma once
// Finds the clauses of a SELECT statement in its text without a full SQL
// parser, and replaces or inserts its ORDER BY clause.
//
// Positions are 1-based character positions. Keywords are compared without
// regard to case and are recognised only at the start of a word: a word
// starts at position 1 or after a delimiter (a control character or blank,
// "(", ")" or ";"; a comma or a full stop is not one). Nothing inside a
// comment ("//" or "--" to the end of the line, "/*" to "*/"), a string in
// single quotes, a name in double quotes or parentheses is taken for a
// keyword. A ")" without its "(" ends the parenthesis counting for the rest
// of the text, so keywords inside later parentheses are found again.

#include <QChar>
#include <QString>
#include <QStringList>

bool IsDelimiterChar(QChar c);

// At least two characters after trimming, the first and the last the same
// quote character (' or ").
bool IsQuotedText(const QString &text);

// The characters from From up to To - 1; To 0 means to the end. Empty when
// From is 0 or -1, or From is not below To.
QString SubText(const QString &text, int from, int to);

// Looks for Keyword in Sql between StartPos (0 means 1) and EndPos (0 means
// the end of the text), then for the first of EndTerms, tried in their order
// at every word start after it. On success StartPos is the keyword's position,
// EndPos the position of the end term met (FoundTerm), or one past the
// searched range when the clause runs to its end (FoundTerm empty).
// MustStart: the keyword must be the first word. NextWord: an end term must
// follow as the very next word. End terms may switch the parenthesis counting
// off ("(" or ")"), stop the search at a ";" before the keyword (";", with
// StartPos = EndPos at it) or, being a quoted text, be looked for inside
// strings once the keyword was found. An empty keyword counts as found at
// the start position.
bool FindKeyword(const QString &sql, const QString &keyword, bool mustStart, bool nextWord,
                 const QStringList &endTerms, int &startPos, int &endPos, QString &foundTerm);

// Each gives the position of its keyword and the end of its clause: the
// position of the keyword that ends it, or one past the end of the text.
// Strict: SELECT must be the first word of the text.
bool FindSelectClause(const QString &sql, int &startPos, int &endPos, bool strict = false);
// False when the FROM (WHERE) found belongs to the second part of a UNION.
bool FindFromClause(const QString &sql, int &startPos, int &endPos);
bool FindWhereClause(const QString &sql, int &startPos, int &endPos);
bool FindGroupByClause(const QString &sql, int &startPos, int &endPos);
bool FindHavingClause(const QString &sql, int &startPos, int &endPos);
bool FindUnionClause(const QString &sql, int &startPos, int &endPos);
bool FindPlanClause(const QString &sql, int &startPos, int &endPos);
bool FindOrderByClause(const QString &sql, int &startPos, int &endPos);

// CREATE or ALTER followed directly by TRIGGER or PROCEDURE.
bool IsCreateOrAlterRoutine(const QString &sql);
// INSERT followed directly by INTO.
bool IsInsertInto(const QString &sql);
// REVOKE or GRANT with SELECT somewhere after it.
bool IsGrantOrRevoke(const QString &sql);

// Sql := the text before position A, trimmed, and CR LF (nothing when A is
// 0), then NewText trimmed and CR LF, then the text from position B trimmed
// (nothing when B is 0).
void ReplaceSection(QString &sql, const QString &newText, int a, int b);

// Replaces the ORDER BY clause by NewOrderBy (written with its keywords; an
// empty text removes the clause). Without one, NewOrderBy is put after the
// last clause present, before a ROWS, FOR UPDATE or ";" that follows it. The
// clauses are separated by line breaks, so that a line comment at the end of
// the old text cannot swallow what follows it.
void ReplaceOrderBy(QString &sql, const QString &newOrderBy);

// The item of an ORDER BY list that starts at Pos (0 means 1), up to the next
// ",", ";", LF or CR; Pos moves past the separators that follow it.
QString NextOrderItem(const QString &list, int &pos);

// The trimmed items of an ORDER BY list, up to the first empty one.
void SplitOrderList(const QString &list, QStringList &items);
