/*
 * Brings a database up to date by running three scripts in turn, and rebuilds create statements
 * from the system tables. The runner checks the structure script line by line against a catalogue
 * of existing objects, then runs the wanted version sections of the update script, then the
 * procedure script. A DELETE DEPENDENCIES line in the update script drops what depends on an
 * object and hands the create statements to the procedure script, so that order has to stay.
 * Script statements run in the default transaction, while rebuilding and dropping dependent
 * objects uses short transactions. A statement the server refuses is logged and the run goes on.
 */
#include "framework/db/schema/qorupdatescripts.h"

#include "framework/db/database/qoributils.h"
#include "framework/db/schema/tprogresspacer.h"
#include "framework/db/schema/tqordbupdate.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/messages/tqorprogressstatus.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/ansistring.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tcustominifile.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// Joins the lines of a statement and ends the head line of the rebuilt create statements.
// FirstLine splits at it, so the builders below have to use the same line break.
const QString CRLF = QStringLiteral("\r\n");

// Statements that only change rows. They share one transaction until the
// next statement of another kind or the end of the section: a failing one
// is undone by the engine's own statement savepoint and the others stay.
bool IsDataStatement(const QString &statement)
{
    // Only the leading verb counts. A statement that starts with a comment does not match and is
    // therefore committed on its own like a structure change.
    static const QRegularExpression data(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return data.match(statement).hasMatch();
}

// What the version generator's description holds while an update of a
// data section has committed part of its statements: the version the
// generator read then and the last line whose statement is in. A killed
// update started again passes over those statements, so no row is added
// twice; once the version is stored the note is cleared.
const QString UpdateNoteText = QStringLiteral("Aktualisierung bei Version %1 bis Zeile %2");

// The description of the version generator Name; Exists tells whether the
// generator is there.
QString ReadGeneratorNote(TQORIbDb &database, const QString &name, bool &exists)
{
    QString note;
    exists = false;
    RunInShortTransaction(&database, SetReadTransactionParams, [&](TIBSQL &sql) {
        sql.SetSQL(QStringLiteral("select RDB$DESCRIPTION from RDB$GENERATORS where RDB$GENERATOR_NAME = :NAME"));
        sql.ParamByName(QStringLiteral("NAME")).SetAsString(name);
        sql.ExecQuery();
        exists = !sql.Eof();
        if (exists)
            note = sql.Field(0).AsString();
    });
    return note;
}

QString CommentOnGenerator(TQORIbDb &database, const QString &name, const QString &literal)
{
    // The literal goes into the text as it is: callers pass an already quoted string, or the word
    // NULL, which clears the description.
    return QStringLiteral("COMMENT ON SEQUENCE %1 IS %2").arg(QuotedIdentifier(name, database.DBSQLDialect()), literal);
}

bool SameWord(const QString &word, const char *keyword)
{
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

bool IsSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('(');
}

void SkipSeparators(QString &text)
{
    int i = 0;
    while (i < text.size() && IsSeparator(text[i]))
        ++i;
    text.remove(0, i);
}

// Consumes the next word: blanks and opening parentheses separate words;
// tabs, commas and closing parentheses belong to them.
QString NextWord(QString &text)
{
    // Separators are dropped on both sides, so the text left over begins at the next word: "ORDERS
    // (ID INTEGER)" yields "ORDERS" and leaves "ID INTEGER)". At the end of the text the word is
    // empty.
    SkipSeparators(text);
    int end = 0;
    while (end < text.size() && !IsSeparator(text[end]))
        ++end;
    const QString word = text.left(end);
    text.remove(0, end);
    SkipSeparators(text);
    return word;
}

// Names of the existing user objects, each behind the prefix of its kind.
class TObjectCatalogue
{
public:
    void Read(TQORIbDb &database);
    bool Contains(const QString &key) const { return FKeys.contains(Ansi::UpperCase(key)); }
    void Remove(const QString &key) { FKeys.remove(Ansi::UpperCase(key)); }

private:
    // Each key is the prefix and the name in upper case, such as "TBL_ORDERS" for a table Orders.
    // The prefix keeps a table and an index of the same name apart, and the upper case makes
    // lookups ignore the script's spelling.
    QSet<QString> FKeys;
};

void TObjectCatalogue::Read(TQORIbDb &database)
{
    struct Source
    {
        const char *Prefix;
        const char *Select;
    };
    // The prefixes have to agree with the keys built in AnalyseSqlLine. Views are rows of
    // RDB$RELATIONS and so share "tbl_" with the tables. A column's key is the table name and the
    // column name without a separator: NAME in ORDERS becomes "FLD_ORDERSNAME".
    static const Source sources[] = {
        {"dom_", "select RDB$FIELD_NAME from RDB$FIELDS"},
        {"tbl_", "select RDB$RELATION_NAME from RDB$RELATIONS"},
        {"fld_", "select trim(RDB$RELATION_NAME) || RDB$FIELD_NAME from RDB$RELATION_FIELDS"},
        {"con_", "select RDB$CONSTRAINT_NAME from RDB$RELATION_CONSTRAINTS"},
        {"idx_", "select RDB$INDEX_NAME from RDB$INDICES"},
        {"gen_", "select RDB$GENERATOR_NAME from RDB$GENERATORS"},
        {"fun_", "select RDB$FUNCTION_NAME from RDB$FUNCTIONS"},
        {"prc_", "select RDB$PROCEDURE_NAME from RDB$PROCEDURES"},
        {"trg_", "select RDB$TRIGGER_NAME from RDB$TRIGGERS"},
        {"exc_", "select RDB$EXCEPTION_NAME from RDB$EXCEPTIONS"},
    };
    FKeys.clear();
    TIBTransaction *transaction = database.DefaultTransaction();
    if (!transaction->InTransaction())
        transaction->StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(&database);
    sql.SetTransaction(transaction);
    for (const Source &source : sources) {
        sql.SetSQL(QString::fromLatin1(source.Select));
        for (sql.ExecQuery(); !sql.Eof(); sql.Next()) {
            const QString name = sql.Field(0).AsString().trimmed();
            // Columns are read as table and column; the table decides.
            if (!name.startsWith(QLatin1String("RDB$")))
                FKeys.insert(Ansi::UpperCase(QLatin1String(source.Prefix) + name));
        }
        sql.Close();
    }
    // Ends the read before the first statement runs, because CommitBatch takes an active default
    // transaction for an open batch. Work the caller had pending in that transaction is committed
    // along with it.
    transaction->Commit();
}

// Between statements an active default transaction means an open batch of data statements. Execute
// leaves it active only for those, and CommitBatch does nothing when it is inactive, so it may be
// called at every boundary without asking first.
class TScriptRunner
{
public:
    TScriptRunner(TQORDBUpdate &update, TQORIbDb &database, TQORProgressStatus *progress, qint64 to, qint64 from,
                  QStringList &log)
        : FUpdate(update), FDatabase(database), FTo(to), FFrom(from), FLog(log),
          FPacer(progress, database.UpdateProgressInterval())
    {
    }

    void Run();

private:
    // Always runs a statement without a lookup, WhenMissing skips it if the catalogue has its key,
    // and WhenExists skips it if the catalogue lacks the key.
    enum TCondition { Always, WhenMissing, WhenExists };

    void RunSqlScript();
    void RunUpdateScript();
    void RunProcScript();
    void AnalyseSqlLine(const QString &analysed, const QString &statement, int lineNumber);
    void FlushPendingCreateTable(int lineNumber);
    // Logs a statement that created what the database was missing.
    void NoteAdded(const QString &label, const QString &statement);
    // Runs one statement; Label heads its log entry. Data statements join
    // the open batch; any other statement commits the batch first and is
    // committed on its own. A positive NoteLine is recorded with the commit
    // of this statement.
    bool Execute(const QString &statement, const QString &label, QString &message, int noteLine = 0);
    // Commits the open batch. A commit that fails undoes the whole batch and
    // is logged under the label of its last statement.
    void CommitBatch();
    // The note of the update script that a killed run left, or 0.
    int ReadUpdateNote();
    // Runs in the default transaction and leaves the commit to the caller, so the note and the
    // statements it speaks of go in together or not at all.
    void WriteUpdateNote(int line);
    void Step() { FPacer.Step(); }
    QString Name(const QString &word) const { return NormalizeIdentifier(word, FDatabase.DBSQLDialect()); }

    TQORDBUpdate &FUpdate;
    TQORIbDb &FDatabase;
    qint64 FTo;
    qint64 FFrom;
    QStringList &FLog;
    // What existed when the run began, less what the structure script has dropped or altered
    // since.
    TObjectCatalogue FCatalogue;
    // A CREATE TABLE that is held back while the ALTER TABLE ADD lines following it are folded
    // into its column list. The name is empty when nothing is held; the text lacks its closing
    // parenthesis until FlushPendingCreateTable adds it.
    QString FPendingTable;
    QString FPendingText;
    TProgressPacer FPacer;
    // The update script's note: the generator's value when the run began
    // (-1 without a version generator) and the last line of the open batch.
    qint64 FNoteVersion = -1;
    int FBatchNoteLine = 0;
    QString FBatchLabel;
};

bool TScriptRunner::Execute(const QString &statement, const QString &label, QString &message, int noteLine)
{
    const bool data = IsDataStatement(statement);
    // The batch is committed first, since a rollback of this statement would otherwise take the
    // batched rows with it.
    if (!data)
        CommitBatch();
    TIBTransaction *transaction = FDatabase.DefaultTransaction();
    try {
        if (!transaction->InTransaction())
            transaction->StartTransaction();
        if (data) {
            FBatchLabel = label;
            // A failing row is passed over on a second run as well: it is
            // logged now.
            if (noteLine > 0)
                FBatchNoteLine = noteLine;
        }
        TIBSQL sql;
        sql.SetDatabase(&FDatabase);
        sql.SetTransaction(transaction);
        // Trigger and procedure bodies refer to their variables with a colon, as in ":ID". With
        // the check on, these would be taken for parameters of the statement.
        sql.SetParamCheck(false);
        sql.SetSQL(statement);
        sql.ExecQuery();
        sql.Close();
        if (!data) {
            // Written before the commit and in the same transaction: a run killed in between
            // leaves neither the statement nor the note.
            if (noteLine > 0)
                WriteUpdateNote(noteLine);
            transaction->Commit();
        }
        return true;
    } catch (const Exception &e) {
        message = e.Message();
        // A failed data statement leaves the transaction open, so the earlier rows of the batch
        // stay and the next data statement joins them. Any other statement is alone in its
        // transaction and can be rolled back whole.
        if (!data && transaction->InTransaction())
            transaction->Rollback();
        return false;
    }
}

void TScriptRunner::CommitBatch()
{
    TIBTransaction *transaction = FDatabase.DefaultTransaction();
    if (!transaction->InTransaction())
        return;
    try {
        // The note is the last thing to enter the batch. It names the highest line tried,
        // including a line that failed and was logged.
        if (FBatchNoteLine > 0)
            WriteUpdateNote(FBatchNoteLine);
        // Cleared before the commit so that a later batch without noted lines, such as one of the
        // procedure script, does not write an old line number again.
        FBatchNoteLine = 0;
        transaction->Commit();
    } catch (const Exception &e) {
        FBatchNoteLine = 0;
        if (transaction->InTransaction())
            transaction->Rollback();
        // The runner logs failures in groups of four entries: label, message, statement and a
        // blank line. No single statement is to blame for a failed commit, so the word COMMIT
        // stands in its place.
        FLog << FBatchLabel << e.Message() << QStringLiteral("COMMIT") << QString();
    }
}

int TScriptRunner::ReadUpdateNote()
{
    // Stays at -1 when no generator is named or the named one is absent, which turns
    // WriteUpdateNote off for the run. The result 0 passes over nothing, because script lines are
    // counted from 1.
    FNoteVersion = -1;
    const QString name = FUpdate.GeneratorVersionName();
    if (name.isEmpty())
        return 0;
    bool exists = false;
    const QString note = ReadGeneratorNote(FDatabase, name, exists);
    if (!exists)
        return 0;
    FNoteVersion = FUpdate.GetCurrentVersion(FDatabase);
    // The pattern mirrors UpdateNoteText, so the two have to change together. The note
    // "Aktualisierung bei Version 12 bis Zeile 340" gives 340 as long as the generator still
    // stands at 12, and 0 once it has moved on.
    static const QRegularExpression pattern(QStringLiteral("^Aktualisierung bei Version (-?\\d+) bis Zeile (\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(note);
    // A note of another version was left by a run whose version was stored
    // after all: it says nothing about this one.
    if (!match.hasMatch() || match.captured(1).toLongLong() != FNoteVersion)
        return 0;
    return match.captured(2).toInt();
}

void TScriptRunner::WriteUpdateNote(int line)
{
    if (FNoteVersion < 0)
        return;
    try {
        TIBSQL sql;
        sql.SetDatabase(&FDatabase);
        sql.SetTransaction(FDatabase.DefaultTransaction());
        sql.SetSQL(CommentOnGenerator(FDatabase, FUpdate.GeneratorVersionName(),
                                      QuotedSQLStr(UpdateNoteText.arg(FNoteVersion).arg(line))));
        sql.ExecQuery();
    } catch (const Exception &) {
        // The note only spares a killed run's second attempt; the rows go
        // in without it, and the run takes no further notes.
        FNoteVersion = -1;
    }
}

void TScriptRunner::Run()
{
    // Marks where the entries of this run begin; the caller's log may already hold others. The
    // heading below is added only if the run has logged something.
    const int logStart = FLog.size();
    FCatalogue.Read(FDatabase);
    // DeleteDependencies statements are appended to the update's own procedure script during the
    // run. The copy is put back on success and on an exception, so a second run does not start
    // with the additions of the first.
    const QStringList procScript = FUpdate.ProcScript();
    try {
        RunSqlScript();
        // A batch does not reach from one script into the next, so a commit that fails is logged
        // before the following script begins.
        CommitBatch();
        RunUpdateScript();
        CommitBatch();
        RunProcScript();
        CommitBatch();
    } catch (...) {
        FUpdate.SetProcScript(procScript);
        throw;
    }
    if (FLog.size() > logStart) {
        // Both entries go in at the same index, so the heading, inserted second, ends up above the
        // blank line.
        FLog.insert(logStart, QString());
        FLog.insert(logStart, QStringLiteral("Update (%1) von Version %2 nach %3")
                                  .arg(FUpdate.GeneratorVersionName())
                                  .arg(FFrom)
                                  .arg(FTo));
    }
    FUpdate.SetProcScript(procScript);
}

void TScriptRunner::RunSqlScript()
{
    const QStringList &script = FUpdate.SqlScript();
    for (int i = 0; i < script.size(); ++i) {
        QString analysed = script[i].trimmed();
        if (analysed.isEmpty() || analysed.startsWith(QLatin1String("//")) || analysed.startsWith(QLatin1String("/*")))
            continue;
        // The semicolon is cut from the analysed text alone, or a name at the end of the line
        // would miss its key: "DROP VIEW ORDERS_V;" has to look up ORDERS_V. The statement itself
        // is executed as written.
        if (analysed.endsWith(QLatin1Char(';')))
            analysed.chop(1);
        AnalyseSqlLine(analysed, script[i], i + 1);
        Step();
    }
    // A table still held back when the script ends is created here, labelled with the line after
    // the last one: 201 for a script of 200 lines.
    FlushPendingCreateTable(script.size() + 1);
}

void TScriptRunner::AnalyseSqlLine(const QString &analysed, const QString &statement, int lineNumber)
{
    QString rest = analysed;
    const QString first = NextWord(rest);
    // A statement that none of the branches recognises, such as an INSERT or a CREATE TRIGGER,
    // keeps this value and runs without a lookup.
    TCondition condition = Always;
    QString key;

    if (SameWord(first, "CREATE")) {
        const QString second = NextWord(rest);
        if (SameWord(second, "DOMAIN")) {
            condition = WhenMissing;
            key = QStringLiteral("dom_") + Name(NextWord(rest));
        } else if (SameWord(second, "GENERATOR")) {
            condition = WhenMissing;
            key = QStringLiteral("gen_") + Name(NextWord(rest));
        } else if (SameWord(second, "EXCEPTION")) {
            condition = WhenMissing;
            key = QStringLiteral("exc_") + Name(NextWord(rest));
        } else if (SameWord(second, "TABLE")) {
            const QString table = NextWord(rest);
            FlushPendingCreateTable(lineNumber);
            // For an existing table nothing is held back. Its ADD lines then go through the column
            // check further down, and only the columns that are missing are added.
            if (!FCatalogue.Contains(QStringLiteral("tbl_") + Name(table))) {
                FPendingTable = table;
                const int close = rest.indexOf(QLatin1Char(')'));
                FPendingText = QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (")
                               + (close < 0 ? rest : rest.left(close));
            }
            return;
        } else {
            QString word = second;
            if (SameWord(word, "UNIQUE"))
                word = NextWord(rest);
            // The words before INDEX are stepped over to reach the name. Comparing the beginning
            // accepts ASC and ASCENDING as well as DESC and DESCENDING.
            if (word.startsWith(QLatin1String("ASC"), Qt::CaseInsensitive)
                || word.startsWith(QLatin1String("DESC"), Qt::CaseInsensitive))
                word = NextWord(rest);
            if (SameWord(word, "INDEX")) {
                condition = WhenMissing;
                key = QStringLiteral("idx_") + Name(NextWord(rest));
            }
        }
    } else if (SameWord(first, "DECLARE")) {
        if (SameWord(NextWord(rest), "EXTERNAL") && SameWord(NextWord(rest), "FUNCTION")) {
            condition = WhenMissing;
            key = QStringLiteral("fun_") + Name(NextWord(rest));
        }
    } else if (SameWord(first, "ALTER")) {
        const QString second = NextWord(rest);
        if (SameWord(second, "EXCEPTION")) {
            condition = WhenExists;
            key = QStringLiteral("exc_") + Name(NextWord(rest));
        } else if (SameWord(second, "TABLE")) {
            const QString table = NextWord(rest);
            const QString action = NextWord(rest);
            if (SameWord(action, "ADD")) {
                const QString column = NextWord(rest);
                if (SameWord(column, "CONSTRAINT")) {
                    condition = WhenMissing;
                    key = QStringLiteral("con_") + Name(NextWord(rest));
                } else if (SameWord(column, "PRIMARY") || SameWord(column, "UNIQUE") || SameWord(column, "FOREIGN")
                           || SameWord(column, "CHECK")) {
                    // A constraint without a name has nothing to look up, so the statement runs
                    // whatever the database already holds.
                    condition = Always;
                } else if (!FPendingTable.isEmpty() && table.compare(FPendingTable, Qt::CaseInsensitive) == 0) {
                    // With "CREATE TABLE ORDERS (ID INTEGER" held back, the line "ALTER TABLE
                    // ORDERS ADD NAME VARCHAR(30)" appends ", NAME VARCHAR(30)". The table is then
                    // created complete by one statement instead of being altered column by column.
                    FPendingText += QStringLiteral(", ") + column + QLatin1Char(' ') + rest;
                    return;
                } else {
                    condition = WhenMissing;
                    // Table and column are joined without a separator, in the same form in which
                    // the catalogue reads them.
                    key = QStringLiteral("fld_") + table + Name(column);
                }
            } else if (SameWord(action, "DROP")) {
                const QString column = NextWord(rest);
                condition = WhenExists;
                if (SameWord(column, "CONSTRAINT"))
                    key = QStringLiteral("con_") + Name(NextWord(rest));
                else
                    key = QStringLiteral("fld_") + table + Name(column);
            }
        }
    } else if (SameWord(first, "DROP")) {
        const QString second = NextWord(rest);
        // A kind that is not listed, such as TABLE or DOMAIN, keeps the condition Always and is
        // dropped without a lookup.
        static const struct
        {
            const char *Word;
            const char *Prefix;
        } drops[] = {{"TRIGGER", "trg_"}, {"VIEW", "tbl_"}, {"EXCEPTION", "exc_"}, {"PROCEDURE", "prc_"},
                     {"INDEX", "idx_"}};
        for (const auto &drop : drops) {
            if (SameWord(second, drop.Word)) {
                condition = WhenExists;
                key = QLatin1String(drop.Prefix) + Name(NextWord(rest));
            }
        }
        if (SameWord(second, "EXTERNAL") && SameWord(NextWord(rest), "FUNCTION")) {
            condition = WhenExists;
            key = QStringLiteral("fun_") + Name(NextWord(rest));
        }
    }

    // Any line that was not folded into the held table ends it. The table has to be created before
    // this statement runs, since an index or a constraint may refer to it; this also applies when
    // the statement itself is then skipped.
    FlushPendingCreateTable(lineNumber);
    if (condition == WhenMissing && FCatalogue.Contains(key))
        return;
    if (condition == WhenExists && !FCatalogue.Contains(key))
        return;
    const QString label = QStringLiteral("SQLScript: %1").arg(lineNumber);
    QString message;
    if (Execute(statement, label, message)) {
        // A dropped or altered object is gone from the catalogue's view, so
        // a later drop of the same object is skipped.
        if (condition == WhenExists)
            FCatalogue.Remove(key);
        if (condition == WhenMissing)
            NoteAdded(label, analysed);
    } else {
        FLog << label << message << analysed << QString();
    }
}

void TScriptRunner::FlushPendingCreateTable(int lineNumber)
{
    if (FPendingTable.isEmpty())
        return;
    const QString statement = FPendingText + QLatin1Char(')');
    // Cleared before the statement runs, so a create that fails is logged once and not tried again
    // at the next line.
    FPendingTable.clear();
    FPendingText.clear();
    const QString label = QStringLiteral("SQLScript: %1").arg(lineNumber);
    QString message;
    if (Execute(statement, label, message))
        NoteAdded(label, statement);
    else
        FLog << label << message << statement << QString();
}

void TScriptRunner::NoteAdded(const QString &label, const QString &statement)
{
    // A new database gets everything; in one that had a schema before, what
    // the structure script had to add is worth knowing.
    if (FFrom > 0)
        FLog << label << QStringLiteral("In der Datenbank nicht vorhanden, angelegt.") << statement << QString();
}

void TScriptRunner::RunUpdateScript()
{
    const QStringList script = FUpdate.UpdateScript();
    // Read before the first statement, since the batches committed below replace the note with
    // their own lines.
    const int doneThrough = ReadUpdateNote();
    QStringList buffer;
    qint64 section = 0;
    for (int i = 0; i < script.size(); ++i) {
        const QString &line = script[i];
        if (line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1String("/*")))
            continue;
        Step();
        buffer << line;
        // A line with "!" ends the statement collected so far, which may span several lines. Text
        // after the last "!" of the script is not run.
        if (!line.contains(QLatin1Char('!')))
            continue;
        qint64 number = 0;
        // A line that is only a number and the mark opens a section: "12!" makes what follows
        // belong to version 12. Unfinished text in the buffer is dropped.
        if (TryStrToInt64(QString(line).remove(QLatin1Char('!')), number)) {
            // A section's rows are in together or not at all.
            CommitBatch();
            section = number;
            buffer.clear();
            continue;
        }
        // Every "!" is removed, not only the closing one, so the mark cannot be part of a
        // statement's own text.
        const QString statement = buffer.join(CRLF).remove(QLatin1Char('!'));
        buffer.clear();
        // The lower bound is excluded and the upper one included: an update from 11 to 13 runs the
        // sections 12 and 13.
        if (section <= FFrom || section > FTo)
            continue;
        // This is a command of the script and not SQL. The compared text, with its closing blank,
        // is 20 characters long, which is why the object's name starts at position 20.
        if (statement.left(20).toUpper() == QLatin1String("DELETE DEPENDENCIES ")) {
            QString name = statement;
            name.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            QStringList recreate;
            // DeleteDependencies works in transactions of its own, which would not see rows or
            // changes that the default transaction still holds uncommitted.
            CommitBatch();
            DeleteDependencies(FDatabase, name.mid(20), recreate, FLog);
            FUpdate.ProcScript() << recreate;
            continue;
        }
        if (i + 1 <= doneThrough)
            continue;
        const QString label = QStringLiteral("UpdateScript: %1").arg(i + 1);
        QString message;
        if (!Execute(statement, label, message, i + 1))
            FLog << label << message << statement << QString();
    }
}

void TScriptRunner::RunProcScript()
{
    // Taken only now, when the update script has appended the objects to re-create. Such an entry
    // holds a whole statement with line breaks and its own "!", so it passes through the loop as a
    // single line that ends itself.
    const QStringList script = FUpdate.ProcScript();
    QStringList buffer;
    for (int i = 0; i < script.size(); ++i) {
        Step();
        buffer << script[i];
        if (!script[i].contains(QLatin1Char('!')))
            continue;
        const QString statement = buffer.join(CRLF).remove(QLatin1Char('!'));
        buffer.clear();
        // A "!" on a line of its own after another one ends nothing.
        if (statement.trimmed().isEmpty())
            continue;
        const QString label = QStringLiteral("ProcScript: %1").arg(i + 1);
        QString message;
        if (!Execute(statement, label, message))
            FLog << label << message << statement << QString();
    }
}

// Reads one text per row of a statement with the name as its parameter.
QStringList ReadColumn(TIBSQL &sql, const QString &text, const QString &name)
{
    // An empty list means that no row was found, which the callers report as a missing object; a
    // row with an empty text still gives one entry. The statement text has to contain the
    // parameter :NAME.
    QStringList values;
    sql.SetSQL(text);
    sql.ParamByName(QStringLiteral("NAME")).SetAsString(name);
    for (sql.ExecQuery(); !sql.Eof(); sql.Next())
        values << sql.Field(0).AsString().trimmed();
    sql.Close();
    return values;
}

// Runs Work with a statement in a read transaction of its own.
template <typename Work>
QString ReadSystemTables(TQORIbDb &database, Work &&work)
{
    QString text;
    RunInShortTransaction(&database, SetReadTransactionParams, [&](TIBSQL &sql) { text = work(sql); });
    return text;
}

QString ParameterType(int fieldType, int length, int scale, int precision, int dialect)
{
    // The codes are those of RDB$FIELD_TYPE. The system tables store the scale of a decimal as a
    // negative number, hence the change of sign: code 8 with scale -2 becomes "NUMERIC(9, 2)",
    // with scale 0 plain "INTEGER".
    switch (fieldType) {
    case 7:
        return scale == 0 ? QStringLiteral("SMALLINT") : QStringLiteral("NUMERIC(4, %1)").arg(-scale);
    case 8:
        return scale == 0 ? QStringLiteral("INTEGER") : QStringLiteral("NUMERIC(9, %1)").arg(-scale);
    case 10:
        return QStringLiteral("FLOAT");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 14:
        return QStringLiteral("CHAR(%1)").arg(qAbs(length));
    case 16:
        // The stored precision is used when there is one, otherwise 18, the most that 64 bits
        // hold: precision 15 with scale -4 gives "NUMERIC(15, 4)", precision 0 gives "NUMERIC(18,
        // 4)".
        return scale == 0 ? QStringLiteral("BIGINT")
                          : QStringLiteral("NUMERIC(%1, %2)").arg(precision > 0 ? precision : 18).arg(-scale);
    case 27:
        // Dialect 1 keeps NUMERIC(15, n) as a double.
        return scale == 0 ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("NUMERIC(15, %1)").arg(qAbs(scale));
    case 35:
        // In dialect 1 the type DATE carries a time of day and is what dialect 3 calls TIMESTAMP.
        return dialect == 1 ? QStringLiteral("DATE") : QStringLiteral("TIMESTAMP");
    case 37:
        return QStringLiteral("VARCHAR(%1)").arg(qAbs(length));
    default:
        return QString();
    }
}

QString FirstLine(const QString &statement)
{
    // For a rebuilt statement this is the head with kind and name, such as "CREATE VIEW ORDERS_V",
    // by which DeleteDependencies recognises an object it has already handled.
    const int end = statement.indexOf(CRLF);
    return end < 0 ? statement : statement.left(end);
}

} // namespace

void ExecuteUpdateScripts(TQORDBUpdate &update, TQORIbDb &database, TQORProgressStatus *progress, qint64 to, qint64 from,
                          QStringList &log)
{
    // The runner lives for one run only, so the catalogue, the held table and the batch state
    // start fresh each time.
    TScriptRunner(update, database, progress, to, from, log).Run();
}

void ClearUpdateNote(TQORIbDb &database, const QString &generatorName)
{
    bool exists = false;
    // The text before the first placeholder, "Aktualisierung bei Version ", marks a note of the
    // runner. Any other description of the generator is left alone, and a missing generator gives
    // an empty text and ends here too.
    if (!ReadGeneratorNote(database, generatorName, exists).startsWith(UpdateNoteText.section(QLatin1Char('%'), 0, 0)))
        return;
    RunInShortTransaction(&database, SetWriteTransactionParams, [&](TIBSQL &sql) {
        sql.SetSQL(CommentOnGenerator(database, generatorName, QStringLiteral("NULL")));
        sql.ExecQuery();
    });
}

QString BuildViewDDL(TQORIbDb &database, const QString &name)
{
    return ReadSystemTables(database, [&](TIBSQL &sql) {
        const QStringList source =
            ReadColumn(sql, QStringLiteral("select RDB$VIEW_SOURCE from RDB$RELATIONS where RDB$RELATION_NAME = :NAME"),
                       name);
        if (source.isEmpty())
            throw EDatabaseError(QStringLiteral("Die Sicht %1 ist nicht vorhanden.").arg(name));
        // A view may name its columns differently from the query below it, so the list is written
        // out in the order of the positions.
        const QStringList columns =
            ReadColumn(sql,
                       QStringLiteral("select RDB$FIELD_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :NAME "
                                      "order by RDB$FIELD_POSITION"),
                       name);
        // The three values are filled in by one call, so a "%1" inside the view's source is not
        // taken for a placeholder.
        return QStringLiteral("CREATE VIEW %1\r\n(%2)\r\nAS\r\n%3").arg(name, columns.join(QStringLiteral(", ")), source[0]);
    });
}

QString BuildTriggerDDL(TQORIbDb &database, const QString &name)
{
    return ReadSystemTables(database, [&](TIBSQL &sql) {
        sql.SetSQL(QStringLiteral("select RDB$RELATION_NAME, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_TYPE, "
                                  "RDB$TRIGGER_SOURCE, RDB$TRIGGER_INACTIVE from RDB$TRIGGERS "
                                  "where RDB$TRIGGER_NAME = :NAME"));
        sql.ParamByName(QStringLiteral("NAME")).SetAsString(name);
        sql.ExecQuery();
        if (sql.Eof())
            throw EDatabaseError(QStringLiteral("Der Trigger %1 ist nicht vorhanden.").arg(name));
        // Indexed by RDB$TRIGGER_TYPE, with an empty entry at 0 because the types start at 1: type
        // 3 is "BEFORE UPDATE". A type outside 1 to 6 leaves the event empty.
        static const char *const types[] = {"",       "BEFORE INSERT", "AFTER INSERT", "BEFORE UPDATE",
                                            "AFTER UPDATE", "BEFORE DELETE", "AFTER DELETE"};
        const qint64 type = sql.Field(2).AsInt64();
        // The source is filled in last, after all other placeholders are gone, so percent signs in
        // the trigger's body stay as they are. The inactive flag is carried over, or a disabled
        // trigger would come back switched on.
        return QStringLiteral("CREATE TRIGGER %1 FOR %2\r\n%3 %4 POSITION %5\r\n%6")
            .arg(name, sql.Field(0).AsString().trimmed(),
                 sql.Field(4).AsInteger() == 1 ? QStringLiteral("INACTIVE") : QStringLiteral("ACTIVE"),
                 QLatin1String(type >= 1 && type <= 6 ? types[type] : ""))
            .arg(sql.Field(1).AsInteger())
            .arg(sql.Field(3).AsString());
    });
}

QString BuildProcedureDDL(TQORIbDb &database, const QString &name)
{
    const int dialect = database.DBSQLDialect();
    return ReadSystemTables(database, [&](TIBSQL &sql) {
        const QStringList source = ReadColumn(
            sql, QStringLiteral("select RDB$PROCEDURE_SOURCE from RDB$PROCEDURES where RDB$PROCEDURE_NAME = :NAME"),
            name);
        if (source.isEmpty())
            throw EDatabaseError(QStringLiteral("Die Prozedur %1 ist nicht vorhanden.").arg(name));
        QStringList inputs;
        QStringList outputs;
        // A parameter has no type of its own here; it comes from the field that RDB$FIELD_SOURCE
        // names. Parameter type 0 is an input, and the number keeps the declared order within each
        // group, on which callers of the procedure rely.
        sql.SetSQL(QStringLiteral(
            "select P.RDB$PARAMETER_NAME, P.RDB$PARAMETER_TYPE, F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH, "
            "F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION from RDB$PROCEDURE_PARAMETERS P "
            "join RDB$FIELDS F on F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
            "where P.RDB$PROCEDURE_NAME = :NAME order by P.RDB$PARAMETER_TYPE, P.RDB$PARAMETER_NUMBER"));
        sql.ParamByName(QStringLiteral("NAME")).SetAsString(name);
        for (sql.ExecQuery(); !sql.Eof(); sql.Next()) {
            const QString parameter = sql.Field(0).AsString().trimmed() + QLatin1Char(' ')
                                      + ParameterType(sql.Field(2).AsInteger(), sql.Field(3).AsInteger(),
                                                      sql.Field(4).AsInteger(), sql.Field(5).AsInteger(), dialect);
            (sql.Field(1).AsInteger() == 0 ? inputs : outputs) << parameter;
        }
        // Without parameters the parentheses are left out as well, and the line stays empty. Two
        // inputs give, for example, "(ID INTEGER, AMOUNT NUMERIC(9, 2))".
        const QString in = inputs.isEmpty() ? QString() : QLatin1Char('(') + inputs.join(QStringLiteral(", ")) + QLatin1Char(')');
        const QString out =
            outputs.isEmpty() ? QString() : QStringLiteral("RETURNS (") + outputs.join(QStringLiteral(", ")) + QLatin1Char(')');
        return QStringLiteral("CREATE PROCEDURE %1\r\n%2\r\n%3\r\nAS\r\n%4").arg(name, in, out, source[0]);
    });
}

void DeleteDependencies(TQORIbDb &database, const QString &name, QStringList &list, QStringList &log)
{
    struct Dependent
    {
        QString Name;
        int Type;
    };
    // The dependents are collected completely before the first drop, so the reading transaction
    // has ended by the time the system tables change.
    std::vector<Dependent> dependents;
    RunInShortTransaction(&database, SetReadTransactionParams, [&](TIBSQL &sql) {
        // The engine's own check-constraint triggers are not ours to drop. A
        // view's triggers go with the view, yet only those that use its
        // columns are listed as depending on it: the others are taken from
        // the view's triggers, or they would vanish with it unrecorded.
        sql.SetSQL(QStringLiteral(
            "select distinct NAME, TYP, RANG from ("
            "select RDB$DEPENDENT_NAME as NAME, RDB$DEPENDENT_TYPE as TYP, "
            "case RDB$DEPENDENT_TYPE when 5 then 0 when 1 then 1 else 2 end as RANG from RDB$DEPENDENCIES "
            "where RDB$DEPENDED_ON_NAME = :NAME and (RDB$DEPENDENT_TYPE in (1, 5) or "
            "(RDB$DEPENDENT_TYPE = 2 and RDB$DEPENDENT_NAME not starting with 'CHECK_')) "
            "union select T.RDB$TRIGGER_NAME, 2, 2 from RDB$TRIGGERS T join RDB$RELATIONS R "
            "on R.RDB$RELATION_NAME = T.RDB$RELATION_NAME where T.RDB$RELATION_NAME = :VIEW_NAME "
            "and R.RDB$VIEW_BLR is not null and coalesce(T.RDB$SYSTEM_FLAG, 0) = 0) "
            "order by 3, 1"));
        sql.ParamByName(QStringLiteral("NAME")).SetAsString(name);
        sql.ParamByName(QStringLiteral("VIEW_NAME")).SetAsString(name);
        for (sql.ExecQuery(); !sql.Eof(); sql.Next())
            dependents.push_back({sql.Field(0).AsString().trimmed(), sql.Field(1).AsInteger()});
    });

    const int dialect = database.DBSQLDialect();
    for (const Dependent &dependent : dependents) {
        // What depends on the dependent goes first, because the server refuses to drop an object
        // that is still in use. The same list is passed down, so all levels share one record of
        // what has been handled.
        DeleteDependencies(database, dependent.Name, list, log);
        // The query returns only the types 5, 1 and 2, so what is neither procedure nor view is a
        // trigger.
        const char *kind = dependent.Type == 5 ? "PROCEDURE" : dependent.Type == 1 ? "VIEW" : "TRIGGER";
        // An object that depends on two of the dropped ones was handled
        // with the first.
        const QString head = QStringLiteral("CREATE %1 %2").arg(QLatin1String(kind), dependent.Name);
        // A trigger's first line goes on with " FOR" and its table, while that of a view or
        // procedure ends after the name, hence the two comparisons. The added blank keeps ORDERS_V
        // from matching ORDERS_V2.
        if (std::any_of(list.cbegin(), list.cend(), [&](const QString &entry) { return FirstLine(entry).startsWith(head + QLatin1Char(' ')) || FirstLine(entry) == head; }))
            continue;
        QString ddl;
        try {
            ddl = dependent.Type == 5   ? BuildProcedureDDL(database, dependent.Name)
                  : dependent.Type == 1 ? BuildViewDDL(database, dependent.Name)
                                        : BuildTriggerDDL(database, dependent.Name);
        } catch (const Exception &e) {
            // Without its create statement the object could not come back.
            log << QStringLiteral("DeleteDependencies: %1").arg(dependent.Name) << e.Message() << QString();
            continue;
        }
        // The closing "!" is the mark at which RunProcScript ends and runs a statement; without it
        // the entry would flow into the next one.
        ddl += QStringLiteral("!\r\n\r\n");
        // Compared line with line: "CREATE VIEW V" is no copy of the
        // statement of a view V2.
        const QString firstLine = FirstLine(ddl);
        // Prepending reverses the order of the drops. If a procedure uses a view, the procedure is
        // dropped and listed first, then the view is put in front of it, so the view exists again
        // when the procedure is created.
        if (std::none_of(list.cbegin(), list.cend(), [&](const QString &entry) { return FirstLine(entry) == firstLine; }))
            list.prepend(ddl);

        try {
            // Each drop has its own transaction, so one that fails does not undo those before it.
            RunInShortTransaction(&database, SetWriteTransactionParams, [&](TIBSQL &sql) {
                sql.SetSQL(QStringLiteral("DROP %1 %2").arg(QLatin1String(kind), QuotedIdentifier(dependent.Name, dialect)));
                sql.ExecQuery();
            });
        } catch (const Exception &) {
            // An object that stays is re-created over itself later and
            // fails there visibly; the drop itself reports nothing.
        }
    }
}
