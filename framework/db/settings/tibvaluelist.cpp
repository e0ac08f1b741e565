/*
 * Keeps settings as text rows of the table VALUELIST, keyed by a mapped section and identifier. A
 * string longer than the DATA column is cut into numbered rows plus a row holding their count, and
 * string reads, deletes and section listings consult that count to handle the rows as one value.
 * The constructor reads the column lengths first, because mapping and splitting depend on them.
 * Work runs in the store's own transaction or in one handed in; a failed write sets a flag that
 * makes UpdateFile or the destructor roll back an own transaction instead of committing it.
 */
#include "framework/db/settings/tibvaluelist.h"

#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/messages/dbrefusal.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/ansistring.h"
#include "platform/vcl/exception.h"

#include <QHash>

#include <array>
#include <limits>
#include <optional>

// Both prefixes are shared by all stores in the process, so changing one redirects the sections of
// stores that already exist.
QString TIBValueList::SectionPrefix;
QString TIBValueList::SectionPrefix2;

namespace {

QString Lines(std::initializer_list<const char *> lines)
{
    QStringList text;
    for (const char *line : lines)
        text << QString::fromLatin1(line);
    return text.join(QStringLiteral("\r\n"));
}

// Prepare uses its TStatement value as the index here, so the order of the texts must match that
// enumeration. Callers fill parameters by position, which makes the order of the placeholders
// binding too.
const QString &StatementText(int statement)
{
    static const QString texts[] = {
        Lines({"delete from VALUELIST", "where (SECTION = :SECTION)", "and (IDENT = :IDENT)"}),
        Lines({"insert into VALUELIST", "(SECTION, IDENT, DATA)", "values", "(:SECTION, :IDENT, :DATA)"}),
        Lines({"select DATA from VALUELIST", "where (SECTION = :SECTION)", "and (IDENT = :IDENT)"}),
        Lines({"select IDENT, DATA from VALUELIST", "where (SECTION = :SECTION)", "and (IDENT in (:IDENT, :COUNT))"}),
    };
    return texts[statement];
}

const QString CountSuffix = QStringLiteral(".CNT");

// A split value FONT is stored under FONT.1, FONT.2 and so on, with the number of pieces under
// FONT.CNT.
QString PieceIdent(const QString &ident, int number)
{
    return QStringLiteral("%1.%2").arg(ident).arg(number);
}

QString CountIdent(const QString &ident)
{
    return ident + CountSuffix;
}

// A line without an equals sign is a name as a whole, so the same search serves plain identifier
// lists and name=value lists.
QString NameOfLine(const QString &line)
{
    const int equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? line : line.left(equals);
}

int IndexOfName(const QStringList &lines, const QString &name)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (NameOfLine(lines[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

TIBValueList::TIBValueList(TQORIbDb *database)
    : TIBValueList(database, nullptr)
{
}

TIBValueList::TIBValueList(TQORIbDb *database, TIBTransaction *transaction)
    : FDatabase(database)
    , FOwnTransaction(transaction ? nullptr : std::make_unique<TIBTransaction>())
    , FTransaction(transaction ? transaction : FOwnTransaction.get())
{
    // A transaction handed in is neither configured, started nor ended by this class; its owner
    // has to do that.
    if (FOwnTransaction) {
        FOwnTransaction->setObjectName(QStringLiteral("TR_ValueList"));
        FOwnTransaction->SetDefaultDatabase(database);
        SetWriteTransactionParams(*FOwnTransaction);
        FOwnTransaction->StartTransaction();
    }
    ReadColumnLengths();
}

void TIBValueList::ReadColumnLengths()
{
    // Six catalogue queries per store were most of what a short read cost.
    static QHash<quint64, std::array<int, 3>> known;
    const quint64 connection = FDatabase ? FDatabase->ConnectionNumber() : 0;
    // Lengths found once are reused by later stores on the same connection, so a column altered in
    // the meantime keeps its old length here. Connection number 0 is not looked up or remembered.
    if (const auto found = known.constFind(connection); connection != 0 && found != known.constEnd()) {
        FSectionLen = (*found)[0];
        FIdentLen = (*found)[1];
        FDataLen = (*found)[2];
        return;
    }
    ReadColumnLengthsFromCatalogue();
    // A result that leaves the store disabled is not kept, so the next store on this connection
    // asks the catalogue again.
    if (connection != 0 && Enabled())
        known.insert(connection, {FSectionLen, FIdentLen, FDataLen});
}

TIBValueList::~TIBValueList()
{
    // The statements work inside the transaction, so they are released before it ends.
    for (auto &statement : FStatements)
        statement.reset();
    FOther.reset();
    if (!FOwnTransaction || !FTransaction->InTransaction())
        return;
    try {
        if (FWriteFailed)
            FTransaction->Rollback();
        else
            FTransaction->Commit();
    } catch (const Exception &e) {
        // A destructor cannot report; the engine rolls back what did not
        // commit, so nothing half-written remains. A lost connection is
        // told by whoever uses it next; anything else is noted.
        if (DbRefusalOf(e) != TDbRefusal::ConnectionLost)
            qWarning("settings: the transaction did not end: %s", qUtf8Printable(e.Message()));
        FTransaction->Abandon();
    }
}

// Restarts an own transaction that has ended. One handed in is left as it is.
void TIBValueList::EnsureTransaction()
{
    if (FOwnTransaction && !FTransaction->InTransaction())
        FTransaction->StartTransaction();
}

TIBSQL &TIBValueList::Prepare(TStatement statement)
{
    EnsureTransaction();
    // Each kind of statement is prepared on first use and then kept, so callers set its parameters
    // again before every execution, and readers close it when done.
    std::unique_ptr<TIBSQL> &sql = FStatements[statement];
    if (!sql) {
        sql = std::make_unique<TIBSQL>();
        sql->SetDatabase(FDatabase);
        sql->SetTransaction(FTransaction);
        sql->SetSQL(StatementText(statement));
        sql->Prepare();
    }
    return *sql;
}

// There is a single statement for such texts. The next call closes it and replaces its text, so a
// caller must have finished reading its rows by then.
TIBSQL &TIBValueList::Other(const QString &sql)
{
    EnsureTransaction();
    if (!FOther) {
        FOther = std::make_unique<TIBSQL>();
        FOther->SetDatabase(FDatabase);
        FOther->SetTransaction(FTransaction);
    }
    FOther->Close();
    FOther->SetSQL(sql);
    return *FOther;
}

void TIBValueList::ReadColumnLengthsFromCatalogue()
{
    // The three columns in one catalogue query: a fresh attachment pays for
    // every statement it prepares. A column that is missing has length 0.
    TIBSQL &sql = Other(QStringLiteral("select R.RDB$FIELD_NAME, F.RDB$FIELD_LENGTH from RDB$RELATION_FIELDS R\r\n"
                                       "join RDB$FIELDS F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE\r\n"
                                       "where (R.RDB$RELATION_NAME = ")
                        + QuotedSQLStr(QStringLiteral("VALUELIST"))
                        + QStringLiteral(")\r\nand (R.RDB$FIELD_NAME in ('SECTION', 'IDENT', 'DATA'))"));
    FSectionLen = 0;
    FIdentLen = 0;
    FDataLen = 0;
    for (sql.ExecQuery(); !sql.Eof(); sql.Next()) {
        // System names can come padded with blanks, which would keep them from matching the column
        // names below.
        const QString column = sql.Field(0).AsString().trimmed();
        const int length = sql.Field(1).AsInteger();
        if (column == QLatin1String("SECTION"))
            FSectionLen = length;
        else if (column == QLatin1String("IDENT"))
            FIdentLen = length;
        else if (column == QLatin1String("DATA"))
            FDataLen = length;
    }
    sql.Close();
}

// With the prefixes "APP." and "USER.", "$$Main" becomes "MAIN", "$Main" becomes "APP.MAIN" and
// "Main" becomes "APP.USER.MAIN". The test for two dollar signs has to come first, since such a
// name also starts with one. The result is cut to the column's length.
QString TIBValueList::MapSection(const QString &section) const
{
    SectionPrefix = SectionPrefix.trimmed();
    SectionPrefix2 = SectionPrefix2.trimmed();
    const QString name = section.trimmed();
    QString stored;
    if (name.startsWith(QLatin1String("$$")))
        stored = name.mid(2);
    else if (name.startsWith(QLatin1Char('$')))
        stored = SectionPrefix + name.mid(1);
    else
        stored = SectionPrefix + SectionPrefix2 + name;
    return Ansi::UpperCase(stored.left(FSectionLen));
}

QString TIBValueList::MapIdent(const QString &ident) const
{
    return Ansi::UpperCase(ident.trimmed().left(FIdentLen));
}

// Wraps the changes to the table so that an exception leaves FWriteFailed set before it reaches
// the caller. Nested use, as when a write deletes the old key, just sets the flag again.
template <typename Work>
void TIBValueList::Writing(Work &&work)
{
    try {
        work();
    } catch (...) {
        FWriteFailed = true;
        throw;
    }
}

QString TIBValueList::ReadRaw(const QString &section, const QString &ident, const QString &defaultValue)
{
    if (!Enabled())
        return defaultValue;
    TIBSQL &sql = Prepare(stSelect);
    sql.Param(0).SetAsString(MapSection(section));
    sql.Param(1).SetAsString(MapIdent(ident));
    sql.ExecQuery();
    // The default stands in for a missing row; a row with empty data yields the empty text.
    const QString value = sql.Eof() ? defaultValue : sql.Field(0).AsString();
    sql.Close();
    return value;
}

// Goes through ReadRaw because ReadString looks for a count itself. A missing count row yields the
// default, which callers here set to 0, meaning the value is not split.
int TIBValueList::ReadCount(const QString &section, const QString &ident, int defaultValue)
{
    return CountOf(ReadRaw(section, CountIdent(ident), QString::number(defaultValue)));
}

// Text that is no number, or a number outside the range of int, raises an error instead of passing
// as 0, which would make a split value look like an unsplit one.
int TIBValueList::CountOf(const QString &text)
{
    qint64 count = 0;
    if (!TryStrToInt64(text, count) || count < std::numeric_limits<int>::min() || count > std::numeric_limits<int>::max())
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    return int(count);
}

QString TIBValueList::ReadSplit(const QString &section, const QString &ident, const QString &defaultValue)
{
    // The lower-case suffix still finds the stored row, because mapping upper-cases the
    // identifier.
    const int count = ReadInteger(section, ident + QStringLiteral(".cnt"), 0);
    if (count == 0)
        return defaultValue;
    QString value;
    // Pieces are numbered from 1 and joined in that order; a missing one adds nothing.
    for (int i = 1; i <= count; ++i)
        value += ReadString(section, PieceIdent(ident, i), QString());
    return value;
}

QString TIBValueList::ReadString(const QString &section, const QString &ident, const QString &defaultValue)
{
    // If the identifier column held 10 characters, the count of WINDOWSIZE would be cut from
    // WINDOWSIZE.CNT back to WINDOWSIZE. One query could not tell the two rows apart, so such keys
    // take the separate reads below.
    const QString storedIdent = MapIdent(ident);
    const QString storedCount = MapIdent(CountIdent(ident));
    // A key so long that its count's name is cut to its own.
    if (!Enabled() || storedIdent == storedCount) {
        if (ReadCount(section, ident, 0) != 0)
            return ReadSplit(section, ident, defaultValue);
        return ReadRaw(section, ident, defaultValue);
    }
    // The value and the count of its pieces in one read: most values were
    // never split, and every read is a wait for the server.
    TIBSQL &sql = Prepare(stSelectWithCount);
    sql.Param(0).SetAsString(MapSection(section));
    sql.Param(1).SetAsString(storedIdent);
    sql.Param(2).SetAsString(storedCount);
    std::optional<QString> value;
    std::optional<QString> count;
    // The query sets no order, so each row is assigned by its identifier: the count's name fills
    // the count, the other one the value.
    for (sql.ExecQuery(); !sql.Eof(); sql.Next())
        (sql.Field(0).AsString().trimmed().compare(storedCount, Qt::CaseInsensitive) == 0 ? count : value) =
            sql.Field(1).AsString();
    sql.Close();
    // A count other than 0 takes precedence over a plain row of the same key.
    if (count && CountOf(*count) != 0)
        return ReadSplit(section, ident, defaultValue);
    return value.value_or(defaultValue);
}

// A length equal to the limit is still accepted.
void TIBValueList::CheckLength(const QString &field, int length, int limit) const
{
    if (length > limit)
        throw EDatabaseError(QStringLiteral("Länge für Feld %1 (%2) wurde überschritten").arg(field).arg(limit));
}

void TIBValueList::WriteRaw(const QString &section, const QString &ident, const QString &value)
{
    if (!Enabled())
        return;
    // Deleting first makes the insert a replacement and also clears the pieces of an earlier split
    // value. Should a length check or the insert then fail, the Writing wrapper around the public
    // write marks the failure, so an own transaction does not commit the deletion.
    DeleteKey(section, ident);
    const QString storedSection = MapSection(section);
    const QString storedIdent = MapIdent(ident);
    CheckLength(QStringLiteral("SECTION"), storedSection.size(), FSectionLen);
    CheckLength(QStringLiteral("IDENT"), storedIdent.size(), FIdentLen);
    CheckLength(QStringLiteral("DATA"), value.size(), FDataLen);
    TIBSQL &sql = Prepare(stInsert);
    sql.Param(0).SetAsString(storedSection);
    sql.Param(1).SetAsString(storedIdent);
    sql.Param(2).SetAsString(value);
    sql.ExecQuery();
}

void TIBValueList::WriteSplit(const QString &section, const QString &ident, const QString &value)
{
    if (!Enabled())
        return;
    // Rounds up: 600 characters with a DATA length of 255 give (600 + 254) / 255 = 3 pieces of
    // 255, 255 and 90.
    const int pieces = int((value.size() + FDataLen - 1) / FDataLen);
    // Cutting a suffixed key at the column's length would merge pieces or
    // lose the count: refuse such a key before anything changes.
    const QString trimmed = ident.trimmed();
    CheckLength(QStringLiteral("IDENT"), CountIdent(trimmed).size(), FIdentLen);
    // The last number has the most digits, so if its name fits, the names of the earlier pieces
    // fit as well.
    CheckLength(QStringLiteral("IDENT"), PieceIdent(trimmed, pieces).size(), FIdentLen);
    // Removes the old value as a whole while its old count can still be read; going from five
    // pieces to three would otherwise leave two rows behind.
    DeleteKey(section, ident);
    for (int i = 1; i <= pieces; ++i)
        WriteRaw(section, PieceIdent(trimmed, i), value.mid((i - 1) * FDataLen, FDataLen));
    WriteInteger(section, CountIdent(trimmed), pieces);
}

void TIBValueList::WriteString(const QString &section, const QString &ident, const QString &value)
{
    Writing([&] {
        // A value of exactly FDataLen characters stays in one row. The test for a length above 0
        // also protects the division in WriteSplit.
        if (FDataLen > 0 && value.size() > FDataLen)
            WriteSplit(section, ident, value);
        else
            WriteRaw(section, ident, value);
    });
}

bool TIBValueList::ReadBool(const QString &section, const QString &ident, bool defaultValue)
{
    // Stored as "-1" or "0", a flag fits one row, so it is read without looking for pieces.
    return StrToBool(ReadRaw(section, ident, defaultValue ? QStringLiteral("-1") : QStringLiteral("0")));
}

void TIBValueList::WriteBool(const QString &section, const QString &ident, bool value)
{
    Writing([&] { WriteRaw(section, ident, value ? QStringLiteral("-1") : QStringLiteral("0")); });
}

qint64 TIBValueList::ReadInt64(const QString &section, const QString &ident, qint64 defaultValue)
{
    QString text = ReadString(section, ident, QString());
    // Rewrites the C form of a hexadecimal number to the Pascal form the conversion reads: "0x1F"
    // becomes "$1F", which is 31. Text that cannot be converted, like a missing value, gives the
    // default.
    if (text.size() >= 3 && text[0] == QLatin1Char('0') && (text[1] == QLatin1Char('X') || text[1] == QLatin1Char('x')))
        text = QLatin1Char('$') + text.mid(2);
    qint64 value = 0;
    return TryStrToInt64(text, value) ? value : defaultValue;
}

void TIBValueList::WriteInt64(const QString &section, const QString &ident, qint64 value)
{
    WriteString(section, ident, QString::number(value));
}

// Expects names that are already mapped. Deleting a row that does not exist is no error, so
// callers need not check first.
void TIBValueList::DeleteRow(const QString &storedSection, const QString &storedIdent)
{
    TIBSQL &sql = Prepare(stDelete);
    sql.Param(0).SetAsString(storedSection);
    sql.Param(1).SetAsString(storedIdent);
    sql.ExecQuery();
}

void TIBValueList::DeleteKey(const QString &section, const QString &ident)
{
    Writing([&] {
        // The count decides which rows go: with 3, the rows K.1, K.2, K.3 and K.CNT; with 0, just
        // the row K. It has to be read before its own row is deleted.
        const int count = ReadCount(section, ident, 0);
        const QString storedSection = MapSection(section);
        if (count != 0) {
            const QString trimmed = ident.trimmed();
            for (int i = 1; i <= count; ++i)
                DeleteRow(storedSection, MapIdent(PieceIdent(trimmed, i)));
            DeleteRow(storedSection, MapIdent(CountIdent(trimmed)));
        } else {
            DeleteRow(storedSection, MapIdent(ident));
        }
    });
}

void TIBValueList::EraseSection(const QString &section)
{
    Writing([&] {
        // Pieces and counts lie in the same section as plain values, so one statement removes them
        // without reading a count.
        TIBSQL &sql = Other(QStringLiteral("delete from VALUELIST\r\nwhere SECTION = :SECTION"));
        sql.Param(0).SetAsString(MapSection(section));
        sql.ExecQuery();
    });
}

// Turns A, B.1, B.2, B.CNT, C into A, B, C when the count of B is 2. Each round shortens one name
// ending in the count suffix, so the loop comes to an end.
void TIBValueList::FoldSection(const QString &section, QStringList &strings)
{
    for (;;) {
        int index = -1;
        for (int i = 0; i < strings.size() && index < 0; ++i) {
            if (strings[i].endsWith(CountSuffix, Qt::CaseInsensitive))
                index = i;
        }
        if (index < 0)
            return;
        const QString base = strings[index].chopped(CountSuffix.size());
        const int count = ReadCount(section, base, 0);
        // Renamed before the pieces are removed, because each removal can shift the lines and make
        // this index stale.
        strings[index] = base;
        for (int i = 1; i <= count; ++i) {
            const int piece = IndexOfName(strings, PieceIdent(base, i));
            if (piece >= 0)
                strings.removeAt(piece);
        }
    }
}

// Does the same for name=value lines: B.1=abc, B.2=de and B.CNT=2 become B=abcde. The joined line
// is appended at the end, so split values do not keep their place in the order by identifier.
void TIBValueList::FoldSectionValues(const QString &section, QStringList &strings)
{
    for (;;) {
        int index = -1;
        for (int i = 0; i < strings.size() && index < 0; ++i) {
            if (NameOfLine(strings[i]).endsWith(CountSuffix, Qt::CaseInsensitive))
                index = i;
        }
        if (index < 0)
            return;
        const QString base = NameOfLine(strings[index]).chopped(CountSuffix.size());
        const int count = ReadCount(section, base, 0);
        for (int i = 1; i <= count; ++i) {
            const int piece = IndexOfName(strings, PieceIdent(base, i));
            if (piece >= 0)
                strings.removeAt(piece);
        }
        // The removals above may have moved the count line, so it is looked up again by name.
        strings.removeAt(IndexOfName(strings, CountIdent(base)));
        const QString value = ReadSplit(section, base, QString());
        // An empty joined value adds no line, matching the treatment of plain rows in
        // ReadSectionValues.
        if (!value.isEmpty())
            strings << base + QLatin1Char('=') + value;
    }
}

void TIBValueList::ReadSection(const QString &section, QStringList &strings)
{
    strings.clear();
    TIBSQL &sql = Other(QStringLiteral("select IDENT from VALUELIST\r\nwhere SECTION = :SECTION\r\norder by IDENT"));
    sql.Param(0).SetAsString(MapSection(section));
    for (sql.ExecQuery(); !sql.Eof(); sql.Next())
        strings << sql.Field(0).AsString();
    sql.Close();
    // Folding reads counts from the database, so it starts after the list is complete and the
    // query closed.
    FoldSection(section, strings);
}

void TIBValueList::ReadSectionValues(const QString &section, QStringList &strings)
{
    strings.clear();
    TIBSQL &sql =
        Other(QStringLiteral("select IDENT, DATA from VALUELIST\r\nwhere SECTION = :SECTION\r\norder by IDENT"));
    sql.Param(0).SetAsString(MapSection(section));
    for (sql.ExecQuery(); !sql.Eof(); sql.Next()) {
        // Name-value access: an empty value adds no line.
        const QString ident = sql.Field(0).AsString();
        const QString value = sql.Field(1).AsString();
        // Names are compared without regard to case; of two rows with the same name the later one
        // decides, and an empty one removes the earlier line.
        const int existing = IndexOfName(strings, ident);
        if (value.isEmpty()) {
            if (existing >= 0)
                strings.removeAt(existing);
        } else if (existing >= 0) {
            strings[existing] = ident + QLatin1Char('=') + value;
        } else {
            strings << ident + QLatin1Char('=') + value;
        }
    }
    sql.Close();
    FoldSectionValues(section, strings);
}

void TIBValueList::ReadSections(QStringList &strings)
{
    strings.clear();
    SectionPrefix = SectionPrefix.trimmed();
    SectionPrefix2 = SectionPrefix2.trimmed();
    TIBSQL &sql = Other(QStringLiteral("select distinct SECTION from VALUELIST\r\norder by SECTION"));
    // Cuts the length of both prefixes off the front: with "APP." and "USER.", the stored
    // "APP.USER.MAIN" is listed as "MAIN".
    for (sql.ExecQuery(); !sql.Eof(); sql.Next())
        strings << sql.Field(0).AsString().mid(SectionPrefix.size()).mid(SectionPrefix2.size());
    sql.Close();
}

// Makes the writes so far permanent without closing the store. A transaction handed in is left for
// its owner to commit.
void TIBValueList::UpdateFile()
{
    if (!FOwnTransaction || !FTransaction->InTransaction())
        return;
    if (FWriteFailed) {
        // Never make a half-done write permanent; the failure was reported
        // to the writer already.
        FTransaction->RollbackRetaining();
        // Cleared once the rollback has succeeded, so later writes can be committed again. If the
        // rollback throws, the flag stays set and the destructor still will not commit.
        FWriteFailed = false;
        return;
    }
    FTransaction->CommitRetaining();
}

bool TIBValueList::ValueExists(const QString &section, const QString &ident)
{
    if (!Enabled())
        return false;
    TIBSQL &sql = Prepare(stSelect);
    sql.Param(0).SetAsString(MapSection(section));
    sql.Param(1).SetAsString(MapIdent(ident));
    sql.ExecQuery();
    // The presence of a row decides, so a key stored with empty data exists.
    const bool exists = !sql.Eof();
    sql.Close();
    return exists;
}
